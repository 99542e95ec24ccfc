/*
 * Turns a failure code into COM error information for the calling thread plus the HRESULT a member
 * returns, or clears that information when there is nothing to say.
 */
#include "brindle/error_report.h"

#include "brindle/ibrindle.h"
#include "platform/atl.h"
#include "platform/netapi.h"
#include "status_text/status_text.h"

namespace brindle {

const WCHAR* const kErrorSource = OLESTR("Brindle.JobScheduler.1");

WString FailureText(DWORD code)
{
    // 2351 is 0x92F, so its HRESULT form is 0x8007092F.
    if (code == NERR_InvalidComputer || code == static_cast<DWORD>(HRESULT_FROM_WIN32(NERR_InvalidComputer)))
        return OLESTR("This Computer Name is Invalid");
    return status_text::StatusText(code);
}

HRESULT ReportFailure(DWORD code) noexcept
{
    try {
        WString description = FailureText(code);
        // Without clearing, a client could read an earlier failure's text.
        if (description.empty())
            SetErrorInfo(0, nullptr);
        else
            comrt::ReportError(kErrorSource, IID_IJobScheduler, description.c_str(), S_OK);
        return FailureCode(code);
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT PlainFailure(HRESULT code) noexcept
{
    SetErrorInfo(0, nullptr);
    return code;
}

}  // namespace brindle
