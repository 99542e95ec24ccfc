#include "brindle/error_report.h"

#include "brindle/ibrindle.h"
#include "platform/atl.h"
#include "platform/handles.h"
#include "platform/kernel.h"
#include "platform/netapi.h"

namespace brindle {

const WCHAR* const kErrorSource = OLESTR("Brindle.JobScheduler.1");

WString FailureText(DWORD code)
{
    if (code == NERR_InvalidComputer || code == static_cast<DWORD>(HRESULT_FROM_WIN32(NERR_InvalidComputer)))
        return OLESTR("This Computer Name is Invalid");
    platform::LocalMemory<WCHAR> text;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, reinterpret_cast<LPWSTR>(text.put()), 0, nullptr);
    if (length == 0 || !text) return WString();
    WString description(text.get(), length);
    while (!description.empty() && (description.back() == OLESTR('\n') || description.back() == OLESTR('\r')))
        description.pop_back();
    return description;
}

HRESULT ReportFailure(DWORD code) noexcept
{
    try {
        WString description = FailureText(code);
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
