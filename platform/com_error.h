// Raised COM errors: a failed HRESULT carried as a C++ exception together
// with the interface that failed and the error information's description,
// the way a client's smart-pointer wrappers raise it.  Code that calls
// interfaces directly turns a failed status into one with ThrowIfFailed.
#pragma once

#include <exception>
#include <string>

#include "oleauto.h"

namespace comrt {

class ComError : public std::exception {
public:
    ComError(HRESULT hr, const IID& iid, WString description = WString())
        : m_hr(hr), m_iid(iid), m_description(std::move(description))
    {
    }

    HRESULT Error() const noexcept { return m_hr; }
    const IID& Interface() const noexcept { return m_iid; }
    // The description the failing object left in the thread's error
    // information, or empty when it left none.
    const WString& Description() const noexcept { return m_description; }
    const char* what() const noexcept override { return "COM error"; }

private:
    HRESULT m_hr;
    IID m_iid;
    WString m_description;
};

// Raises `hr` with the interface `iid`, taking (and clearing) the thread's
// error information for its description.
[[noreturn]] inline void RaiseComError(HRESULT hr, const IID& iid)
{
    WString description;
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) == S_OK && info) {
        BSTR text = nullptr;
        if (SUCCEEDED(info->GetDescription(&text)) && text) description.assign(text, SysStringLen(text));
        SysFreeString(text);
        info->Release();
    }
    throw ComError(hr, iid, std::move(description));
}

// Passes a successful status through; raises a failed one.
inline HRESULT ThrowIfFailed(HRESULT hr, const IID& iid)
{
    if (FAILED(hr)) RaiseComError(hr, iid);
    return hr;
}

}  // namespace comrt
