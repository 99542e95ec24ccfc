// Owning wrappers for the COM resources the host juggles: interface
// pointers, BSTRs, VARIANTs, EXCEPINFO and the descriptions an ITypeInfo
// lends out.  Every path out of a command, including exceptions, must give
// these back, or the server module would see objects that never die.
#pragma once

#include <string>
#include <utility>

#include "platform/com_ptr.h"
#include "platform/oleauto.h"
#include "platform/wtext.h"

namespace host {

template <class T>
using ComPtr = comrt::ComPtr<T>;

class Bstr {
public:
    Bstr() = default;
    explicit Bstr(const std::string& utf8) : b_(SysAllocString(FromUtf8(utf8).c_str())) {}
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    Bstr(Bstr&& other) noexcept : b_(std::exchange(other.b_, nullptr)) {}
    ~Bstr() { SysFreeString(b_); }

    BSTR Get() const { return b_; }
    BSTR* Put()
    {
        SysFreeString(std::exchange(b_, nullptr));
        return &b_;
    }
    std::string Utf8() const { return b_ ? ToUtf8(b_, SysStringLen(b_)) : std::string(); }

private:
    BSTR b_ = nullptr;
};

// A VARIANT that is cleared when it goes away.  Moving hands the contents
// over bit for bit, so an address taken into the union must be taken after
// the value has reached its final home.
class Variant {
public:
    Variant() { VariantInit(&v_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    Variant(Variant&& other) noexcept : v_(other.v_) { VariantInit(&other.v_); }
    ~Variant() { VariantClear(&v_); }

    VARIANT* Get() { return &v_; }
    const VARIANT* Get() const { return &v_; }
    VARIANT* operator->() { return &v_; }
    const VARIANT* operator->() const { return &v_; }
    void Clear() { VariantClear(&v_); }

private:
    VARIANT v_;
};

struct ExcepInfo : EXCEPINFO {
    ExcepInfo() : EXCEPINFO{} {}
    ExcepInfo(const ExcepInfo&) = delete;
    ExcepInfo& operator=(const ExcepInfo&) = delete;
    ~ExcepInfo()
    {
        SysFreeString(bstrSource);
        SysFreeString(bstrDescription);
        SysFreeString(bstrHelpFile);
    }
    // Servers may leave the texts to be filled in only when someone asks.
    void FillIn()
    {
        if (pfnDeferredFillIn) {
            auto fill = std::exchange(pfnDeferredFillIn, nullptr);
            fill(this);
        }
    }
};

// The TYPEATTR and FUNCDESC an ITypeInfo lends until they are handed back.
class TypeAttrRef {
public:
    TypeAttrRef(ITypeInfo* info, TYPEATTR* attr) : info_(info), attr_(attr) {}
    TypeAttrRef(const TypeAttrRef&) = delete;
    TypeAttrRef& operator=(const TypeAttrRef&) = delete;
    ~TypeAttrRef()
    {
        if (attr_) info_->ReleaseTypeAttr(attr_);
    }
    const TYPEATTR* operator->() const { return attr_; }

private:
    ITypeInfo* info_;
    TYPEATTR* attr_;
};

class FuncDescRef {
public:
    FuncDescRef(ITypeInfo* info, FUNCDESC* desc) : info_(info), desc_(desc) {}
    FuncDescRef(const FuncDescRef&) = delete;
    FuncDescRef& operator=(const FuncDescRef&) = delete;
    ~FuncDescRef()
    {
        if (desc_) info_->ReleaseFuncDesc(desc_);
    }
    const FUNCDESC* operator->() const { return desc_; }

private:
    ITypeInfo* info_;
    FUNCDESC* desc_;
};

class VarDescRef {
public:
    VarDescRef(ITypeInfo* info, VARDESC* desc) : info_(info), desc_(desc) {}
    VarDescRef(const VarDescRef&) = delete;
    VarDescRef& operator=(const VarDescRef&) = delete;
    ~VarDescRef()
    {
        if (desc_) info_->ReleaseVarDesc(desc_);
    }
    const VARDESC* operator->() const { return desc_; }

private:
    ITypeInfo* info_;
    VARDESC* desc_;
};

}  // namespace host
