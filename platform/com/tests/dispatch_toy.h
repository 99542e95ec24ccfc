// A toy dual interface served by the generic dispatch, and the small helpers
// the dispatch tests share.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/atl.h"
#include "platform/wtext.h"

namespace toy {

enum ToyColor { ToyRed = 0, ToyGreen = 1, ToyBlue = 7 };

extern const IID IID_IToy;
extern const CLSID CLSID_Toy;

namespace dispid {
constexpr DISPID Diff = 1, Count = 2, Split = 3, Name = 4, Target = 5, Paint = 6, Touch = 7, Fail = 8, Reset = 9;
}

struct IToy : IDispatch {
    STDMETHOD(Diff)(LONG a, LONG b, LONG* result) = 0;                 // a - b
    STDMETHOD(Count)(BSTR filter, ULONG flags, LONG* count) = 0;       // answers flags
    STDMETHOD(Split)(BSTR text, BSTR* head, BSTR* tail, LONG* parts) = 0;  // at the first ','
    STDMETHOD(get_Name)(BSTR* value) = 0;
    STDMETHOD(put_Name)(BSTR value) = 0;
    STDMETHOD(putref_Target)(VARIANT value) = 0;
    STDMETHOD(Paint)(ToyColor color, VARIANT extra) = 0;
    STDMETHOD(Touch)(VARIANT* slot, BSTR* text) = 0;                  // [in] by reference
    STDMETHOD(Fail)(BSTR why) = 0;  // fails; with error information when `why` is given
    STDMETHOD(Reset)() = 0;         // answers S_FALSE
};

const comrt::TypeLibDesc& ToyLib();
const comrt::InterfaceDesc& ToyInterface();
const comrt::EnumDesc& ToyColorEnum();

// The failure Fail answers.
constexpr HRESULT kToyFailure = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x0201);

// A toy on the stack: counted references, but nothing deletes it; each call
// leaves a line in `log`.
class Toy final : public comrt::DispatchImpl<IToy, &ToyLib, &ToyInterface> {
public:
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
    STDMETHOD_(ULONG, Release)() override { return --refs; }

    STDMETHOD(Diff)(LONG a, LONG b, LONG* result) override;
    STDMETHOD(Count)(BSTR filter, ULONG flags, LONG* count) override;
    STDMETHOD(Split)(BSTR text, BSTR* head, BSTR* tail, LONG* parts) override;
    STDMETHOD(get_Name)(BSTR* value) override;
    STDMETHOD(put_Name)(BSTR value) override;
    STDMETHOD(putref_Target)(VARIANT value) override;
    STDMETHOD(Paint)(ToyColor color, VARIANT extra) override;
    STDMETHOD(Touch)(VARIANT* slot, BSTR* text) override;
    STDMETHOD(Fail)(BSTR why) override;
    STDMETHOD(Reset)() override;

    ULONG refs = 1;
    std::string log;
    WString name;
    VARIANT target{};         // what putref_Target received, bit for bit (not owned)
    VARIANT* slot = nullptr;  // what Touch received
    BSTR* text = nullptr;
};

// ---- helpers ----

// A VARIANT that clears itself.
struct Var : VARIANT {
    Var() { VariantInit(this); }
    ~Var() { VariantClear(this); }
    Var(const Var&) = delete;
    Var& operator=(const Var&) = delete;
};

// An interface pointer that releases itself.
template <class T>
class Ptr {
public:
    Ptr() = default;
    ~Ptr() { Reset(); }
    Ptr(const Ptr&) = delete;
    Ptr& operator=(const Ptr&) = delete;
    T** Put()
    {
        Reset();
        return &p_;
    }
    T* operator->() const { return p_; }
    T* Get() const { return p_; }
    void Reset()
    {
        if (p_) p_->Release();
        p_ = nullptr;
    }

private:
    T* p_ = nullptr;
};

// A BSTR that frees itself.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(const char16_t* text) : b_(SysAllocString(text)) {}
    ~Bstr() { SysFreeString(b_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR* Put()
    {
        SysFreeString(b_);
        b_ = nullptr;
        return &b_;
    }
    BSTR Get() const { return b_; }
    std::string Utf8() const { return b_ ? ToUtf8(b_, SysStringLen(b_)) : std::string("(null)"); }

private:
    BSTR b_ = nullptr;
};

// An argument as a table writes it; made into a VARIANT for the call.
struct Arg {
    VARTYPE vt = VT_EMPTY;
    LONG number = 0;
    const char16_t* text = nullptr;
};
inline Arg I4(LONG v) { return {VT_I4, v, nullptr}; }
inline Arg Text(const char16_t* t) { return {VT_BSTR, 0, t}; }
inline Arg Missing() { return {VT_ERROR, DISP_E_PARAMNOTFOUND, nullptr}; }

// "7", "'text'", "empty", "vt=N" -- how the tests compare results.
std::string Show(const VARIANT& v);

struct Outcome {
    HRESULT hr = S_OK;
    UINT argErr = kUnset;
    std::string result;
    static constexpr UINT kUnset = 0xFFFF;
};

// Invokes through IDispatch with positional arguments in their natural order
// (reversed here, as COM passes them) after the named ones.
Outcome Call(IDispatch* object, DISPID dispid, WORD flags, const std::vector<Arg>& positional,
             const std::vector<std::pair<DISPID, Arg>>& named = {});

}  // namespace toy
