// The connection the session and open-file lists make when the server
// refuses them: only access denied calls for one (a logon failure is
// reported as it is), with the current logon rather than the report's
// credentials.
#include "corvane/collectors/resources/resource_info.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/host_utils.h"
#include "corvane/framework/progress_dlg.h"
#include "corvane/server/module_settings.h"

namespace corvane {

std::optional<DWORD> ResourceInfo::ConnectAfterDenial(DWORD status, const WString& item, const WString& step,
                                                      const std::function<DWORD()>& call)
{
    if (!Settings().MayReconnect()) {
        SetErrorMessage(*this, status, item, step + OLESTR("-1"), 0, WString());
        return std::nullopt;
    }
    const DWORD connected = ConnectToComputer(m_strServerName.c_str(), nullptr, nullptr, m_pProgressDlg->GetSafeHwnd());
    if (connected != ERROR_SUCCESS) {
        m_dwLastStatus = connected;
        SetErrorMessage(*this, connected, item, step + OLESTR("-2"), 0, WString());
        return std::nullopt;
    }
    m_dwLastStatus = call();
    return m_dwLastStatus;
}

}  // namespace corvane
