/*
 * Turns a failure code into COM error information for the thread and an HRESULT, and lets no
 * exception out.
 */
#include "pellmoor/error_report.h"

#include "pellmoor/iscan_profile_helper.h"
#include "status_text/status_text.h"
#include "platform/atl.h"

namespace pellmoor {

const WCHAR* const kErrorSource = OLESTR("Pellmoor.ScanProfileHelper.1");

HRESULT ReportFailure(DWORD code, const WCHAR* text) noexcept
{
    try {
        WString description = text && *text ? WString(text) : status_text::StatusText(code);
        if (description.empty()) {
            SetErrorInfo(0, nullptr);
        } else {
            // The S_OK decides nothing, as this call's result is dropped and FailureCode below
            // gives the answer.
            comrt::ReportError(kErrorSource, IID_IScanProfileHelper, description.c_str(), S_OK);
        }
        return FailureCode(code);
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace pellmoor
