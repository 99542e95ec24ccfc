// The connection the Connect member makes: a lighter ConnectToComputer that
// leaves an existing connection in place and never passes credentials, so
// the current logon is tried and the system may prompt the user.
#include "corvane/collectors/domain/domain_info.h"
#include "corvane/framework/exception_text.h"
#include "corvane/framework/host_utils.h"
#include "platform/kernel.h"
#include "platform/mpr.h"

namespace corvane {

DWORD DomainInfo::Connect(LPCWSTR serverName)
{
    try {
        m_strServerName = TextOf(serverName);
        WString remoteName = IpcShareName(serverName);

        NETRESOURCEW resource = IpcShareResource(remoteName);
        return WNetAddConnection3W(nullptr, &resource, nullptr, nullptr, CONNECT_INTERACTIVE | CONNECT_UPDATE_PROFILE);
    } catch (...) {
        DWORD lastError = GetLastError();
        DWORD code = ExceptionCode(std::current_exception());
        m_strMessage = ExceptionText(OLESTR("ConnectToComputer"), code);
        m_errorLog.WriteError(0, m_strMessage, OLESTR("ConnectToComputer"), WString(), WString());
        // Never 0 after a failure, so it cannot read as connected.
        return lastError != 0 ? lastError : code;
    }
}

}  // namespace corvane
