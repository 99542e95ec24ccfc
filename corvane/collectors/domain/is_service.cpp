// Whether a service is installed on a computer and may be looked at: its
// manager opened for connecting, then the service for reading its security.
#include "corvane/collectors/domain/domain_info.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/exception_text.h"
#include "platform/handles.h"
#include "platform/kernel.h"

namespace corvane {

namespace {

// The last error of a step that failed; never 0, so a failure cannot read
// as an opened service.
DWORD FailedStepError()
{
    DWORD code = GetLastError();
    return code != ERROR_SUCCESS ? code : ERROR_INVALID_HANDLE;
}

// 0 when the service opens, else the last error of the step that failed.
// Both handles are closed before it returns.
DWORD OpenServiceOf(LPCWSTR computerName, LPCWSTR serviceName)
{
    platform::ServiceHandle manager(OpenSCManagerW(computerName, nullptr, SC_MANAGER_CONNECT));
    if (!manager) return FailedStepError();
    platform::ServiceHandle service(OpenServiceW(manager.handle(), serviceName, READ_CONTROL));
    return service ? ERROR_SUCCESS : FailedStepError();
}

}  // namespace

int DomainInfo::IsService(LPCWSTR computerName, LPCWSTR serviceName)
{
    DWORD failure = ERROR_SUCCESS;
    try {
        failure = OpenServiceOf(computerName, serviceName);
    } catch (...) {
        const DWORD code = ExceptionCode(std::current_exception());
        failure = code != ERROR_SUCCESS ? code : kCppExceptionCode;
        m_strMessage = ExceptionText(OLESTR("IsService"), code);
        SetErrorMessage(*this, 0, OLESTR("Unspecified error."), OLESTR("Domain Summary"), 1, m_strMessage);
    }
    if (failure == ERROR_SUCCESS) return 1;
    // Set once the handles are closed and any error recorded, so nothing
    // done on the way out replaces the code the caller reads.
    SetLastError(failure);
    return 0;
}

}  // namespace corvane
