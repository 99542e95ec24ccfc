// Error information: the rich error a failing call leaves for its caller
// (source, description, help), one object per thread.  A server fills one in
// with CreateErrorInfo and hands it over with SetErrorInfo; the caller that
// saw the failure takes it with GetErrorInfo.
#include <atomic>
#include <new>

#include "platform/oleauto.h"

namespace {

// Holds a text that may be absent: an unset field reads back as a null BSTR.
class OptionalText {
public:
    void Set(LPCOLESTR text)
    {
        present_ = text != nullptr;
        text_.clear();
        if (present_)
            for (; *text != 0; ++text) text_.push_back(*text);
    }
    HRESULT CopyTo(BSTR* out) const
    {
        if (out == nullptr) return E_INVALIDARG;
        *out = nullptr;
        if (!present_) return S_OK;
        *out = SysAllocStringLen(text_.data(), static_cast<UINT>(text_.size()));
        return *out != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    bool present_ = false;
    WString text_;
};

class ErrorInfo final : public IErrorInfo, public ICreateErrorInfo {
public:
    STDMETHOD(QueryInterface)(REFIID riid, void** ppvObject) override
    {
        if (ppvObject == nullptr) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IErrorInfo)) {
            *ppvObject = static_cast<IErrorInfo*>(this);
        } else if (IsEqualIID(riid, IID_ICreateErrorInfo)) {
            *ppvObject = static_cast<ICreateErrorInfo*>(this);
        } else {
            *ppvObject = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++refs_; }
    STDMETHOD_(ULONG, Release)() override
    {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

    // IErrorInfo
    STDMETHOD(GetGUID)(GUID* pGUID) override
    {
        if (pGUID == nullptr) return E_INVALIDARG;
        *pGUID = guid_;
        return S_OK;
    }
    STDMETHOD(GetSource)(BSTR* pBstrSource) override { return source_.CopyTo(pBstrSource); }
    STDMETHOD(GetDescription)(BSTR* pBstrDescription) override { return description_.CopyTo(pBstrDescription); }
    STDMETHOD(GetHelpFile)(BSTR* pBstrHelpFile) override { return helpFile_.CopyTo(pBstrHelpFile); }
    STDMETHOD(GetHelpContext)(DWORD* pdwHelpContext) override
    {
        if (pdwHelpContext == nullptr) return E_INVALIDARG;
        *pdwHelpContext = helpContext_;
        return S_OK;
    }

    // ICreateErrorInfo
    STDMETHOD(SetGUID)(REFGUID rguid) override
    {
        guid_ = rguid;
        return S_OK;
    }
    STDMETHOD(SetSource)(LPOLESTR szSource) override { return Store(source_, szSource); }
    STDMETHOD(SetDescription)(LPOLESTR szDescription) override { return Store(description_, szDescription); }
    STDMETHOD(SetHelpFile)(LPOLESTR szHelpFile) override { return Store(helpFile_, szHelpFile); }
    STDMETHOD(SetHelpContext)(DWORD dwHelpContext) override
    {
        helpContext_ = dwHelpContext;
        return S_OK;
    }

private:
    ~ErrorInfo() = default;

    static HRESULT Store(OptionalText& field, LPCOLESTR text)
    {
        try {
            field.Set(text);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }

    std::atomic<ULONG> refs_{1};
    GUID guid_ = GUID_NULL;
    OptionalText source_;
    OptionalText description_;
    OptionalText helpFile_;
    DWORD helpContext_ = 0;
};

// The thread's error object.  A thread that ends with an error nobody
// collected releases it here rather than leaking it.
class ErrorSlot {
public:
    ErrorSlot() = default;
    ErrorSlot(const ErrorSlot&) = delete;
    ErrorSlot& operator=(const ErrorSlot&) = delete;
    ~ErrorSlot() { Replace(nullptr); }

    // Takes over the caller's reference on `info`.  The old object is
    // released after the slot already holds the new one, so a Release that
    // reaches back into SetErrorInfo sees a consistent slot.
    void Replace(IErrorInfo* info)
    {
        IErrorInfo* old = info_;
        info_ = info;
        if (old != nullptr) old->Release();
    }
    IErrorInfo* Take()
    {
        IErrorInfo* info = info_;
        info_ = nullptr;
        return info;
    }

private:
    IErrorInfo* info_ = nullptr;
};

thread_local ErrorSlot t_errorSlot;

}  // namespace

STDAPI CreateErrorInfo(ICreateErrorInfo** pperrinfo)
{
    if (pperrinfo == nullptr) return E_INVALIDARG;
    auto* info = new (std::nothrow) ErrorInfo();
    *pperrinfo = info;  // born with the caller's reference
    return info != nullptr ? S_OK : E_OUTOFMEMORY;
}

STDAPI SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo)
{
    if (perrinfo != nullptr) perrinfo->AddRef();
    t_errorSlot.Replace(perrinfo);
    return S_OK;
}

STDAPI GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo)
{
    if (pperrinfo == nullptr) return E_INVALIDARG;
    *pperrinfo = t_errorSlot.Take();
    return *pperrinfo != nullptr ? S_OK : S_FALSE;
}
