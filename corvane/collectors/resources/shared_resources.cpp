// The shared-resources report (GetResourceDetails with any report type the
// dispatcher does not know): every share the server's registry names, then
// "IPC$" and "ADMIN$", each read at level 502 and handed to a ShareInfo for
// its rows.
//
// A share the registry names but the server no longer has is passed over.
// Any other share that cannot be read is reported: after access denied or
// a logon failure the computer is connected once and the share asked
// again, and when the computer still refuses the report ends there, since
// every further share would be refused alike.
#include "corvane/collectors/registry/remote_reg_key.h"
#include "corvane/collectors/resources/resource_info.h"
#include "corvane/collectors/shares/share_info.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/host_utils.h"
#include "corvane/framework/net_enumeration.h"
#include "corvane/framework/progress_dlg.h"
#include "corvane/server/module_settings.h"
#include "platform/handles.h"

namespace corvane {

namespace {

const WCHAR kSharesKey[] = OLESTR("System\\CurrentControlSet\\Services\\LanmanServer\\Shares");

bool IsRefusal(DWORD status) { return status == ERROR_ACCESS_DENIED || status == ERROR_LOGON_FAILURE; }

}  // namespace

bool ResourceInfo::OpenSharesKey(CRemoteRegKey& key)
{
    const WCHAR* interactive = Settings().interactive.c_str();
    const bool credentials = m_pszUserName && *m_pszUserName && m_pszPassword && *m_pszPassword;
    if (!credentials || !Settings().MayReconnect())
        return key.RConnect(m_strServerName.c_str(), HKEY_LOCAL_MACHINE, kSharesKey, *m_pProgressDlg, 1,
                            interactive) == ERROR_SUCCESS;
    // The report's credentials serve the registry's connection too: a
    // computer that wants them is connected with them and asked again.
    if (key.RConnect(m_strServerName.c_str(), HKEY_LOCAL_MACHINE, kSharesKey, *m_pProgressDlg, 0, interactive) ==
        ERROR_SUCCESS)
        return true;
    const DWORD connected =
        ConnectToComputer(m_strServerName.c_str(), m_pszUserName, m_pszPassword, m_pProgressDlg->GetSafeHwnd());
    if (connected != ERROR_SUCCESS) {
        m_dwLastStatus = connected;
        SetErrorMessage(*this, connected, OLESTR("Shares"), OLESTR("GetShares-2"), 0, WString());
        return false;
    }
    return key.RConnect(m_strServerName.c_str(), HKEY_LOCAL_MACHINE, kSharesKey, *m_pProgressDlg, 1, interactive) ==
           ERROR_SUCCESS;
}

void ResourceInfo::GetShares()
{
    try {
        m_pProgressDlg->EnableCancel(TRUE);
        m_strMessage = OLESTR("Collecting Shared resources for '") + m_strServerName + OLESTR("'...");
        m_pProgressDlg->SetStatusText(m_strMessage);

        ShareInfo shares;
        shares.SetShareContext(OLESTR(""), m_strServerName.c_str(), m_pszUserName, m_pszPassword, OLESTR("Resources"),
                               m_strDbName.c_str(), m_pProgressDlg);
        CRemoteRegKey key;
        if (!OpenSharesKey(key)) return;  // the key has reported why: no share is listed
        const DWORD named = key.CountValuesByEnumeration() - 1;
        const DWORD count = named + 2;
        m_pProgressDlg->SetRange(static_cast<LONG>(count));

        WString server = m_strServerName;  // NetShareGetInfo takes names it may write to
        for (DWORD i = 0; m_bRunning && i < count; ++i) {
            m_pProgressDlg->SetPos(static_cast<LONG>(i));
            WString name;
            if (i < named)
                key.GetValueName(i, name);
            else
                name = i == named ? OLESTR("IPC$") : OLESTR("ADMIN$");

            platform::NetBuffer<SHARE_INFO_502> share;
            DWORD status = NERR_Success;
            const auto read = [&]() -> DWORD {
                status = NetShareGetInfo(server.data(), name.data(), 502, share.put());
                // Named in the registry, gone from the server: nothing to report.
                return status == NERR_NetNameNotFound ? NERR_Success : status;
            };
            const DWORD answered =
                CallWithReconnect(*this, {name, OLESTR("GetShares-1"), OLESTR("GetShares-2"), OLESTR("GetShares-3")},
                                  m_pProgressDlg->GetSafeHwnd(), read, m_pszUserName, m_pszPassword);
            m_dwLastStatus = status;
            if (answered == ERROR_SUCCESS && status == NERR_Success && share) shares.GetShareInfo(*share.get());
            // Still refused, or the connection failed: the others would be too.
            if (answered != ERROR_SUCCESS && (IsRefusal(status) || status != answered)) break;
        }
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetShares"), OLESTR("Shares"));
    }
}

}  // namespace corvane
