// "IP Security": the IP security policies stored locally in the server's
// registry, one tblIPPolicy row each.  The same key holds the policies'
// filters, negotiation policies and the like, told apart by their class.
#include "corvane/collectors/registry/remote_reg_key.h"
#include "corvane/database/my_database.h"
#include "corvane/database/report_row.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/progress_dlg.h"
#include "corvane/server/module_settings.h"
#include "platform/wtext.h"
#include "policy_cls.h"

namespace corvane {

namespace {
const WString kIpsecItem = OLESTR("IP Security Policy");
const WString kLocalPolicies = OLESTR("SOFTWARE\\POLICIES\\MICROSOFT\\WINDOWS\\IPSEC\\POLICY\\LOCAL");
}  // namespace

void CPolicyCls::GetIPSecurityPolicy()
{
    try {
        m_strMessage = OLESTR("Collecting ipsecurity policy information for '") + m_strServerName + OLESTR("'");
        m_pProgressDlg->SetStatusText(m_strMessage);
        const LPCWSTR interactive = Settings().interactive.c_str();
        CRemoteRegKey local;
        m_dwLastStatus = static_cast<DWORD>(local.RConnect(m_strServerName.c_str(), HKEY_LOCAL_MACHINE,
                                                           kLocalPolicies.c_str(), *m_pProgressDlg, 0, interactive));
        // A computer without locally stored policies has no such key.
        if (m_dwLastStatus == ERROR_FILE_NOT_FOUND) return;
        if (m_dwLastStatus != ERROR_SUCCESS) {
            SetErrorMessage(*this, m_dwLastStatus, kIpsecItem, OLESTR("GetIPSecurityPolicy"), 0, WString());
            return;
        }
        const DWORD count = local.GetSubKeyCount();
        m_pProgressDlg->EnableCancel(TRUE);
        m_pProgressDlg->SetRange(static_cast<LONG>(count));
        for (DWORD index = 0; m_bRunning && index < count; ++index) {
            WString name;
            local.GetSubKeyName(index, name);
            if (name.empty()) {
                // A list that ends early because its keys went meanwhile is
                // no failure; any other status leaves the rest unread and
                // says so.
                const DWORD status = static_cast<DWORD>(local.GetLastCallStatus());
                if (status != ERROR_SUCCESS && status != ERROR_NO_MORE_ITEMS)
                    SetErrorMessage(*this, status, kIpsecItem, OLESTR("GetIPSecurityPolicy"), 0, WString());
                break;
            }
            m_strMessage = kLocalPolicies + OLESTR("\\") + name;
            CRemoteRegKey object;
            const LONG opened = object.RConnect(m_strServerName.c_str(), HKEY_LOCAL_MACHINE, m_strMessage.c_str(),
                                                *m_pProgressDlg, 0, interactive);
            if (opened != ERROR_SUCCESS) {
                // An object that cannot be read may be a policy: the report
                // names its key rather than read as complete without it.
                SetErrorMessage(*this, static_cast<DWORD>(opened), m_strMessage, OLESTR("GetIPSecurityPolicy"), 0,
                                WString());
                continue;
            }
            WString className;
            object.GetStringValue(OLESTR("ClassName"), className);
            if (EqualsNoCase(className.c_str(), OLESTR("ipsecPolicy"))) {
                WString policyName, description;
                object.GetStringValue(OLESTR("ipsecName"), policyName);
                object.GetStringValue(OLESTR("description"), description);
                ReportRow row;
                row.Text(OLESTR("Host Name"), m_strServerName)
                    .Text(OLESTR("Policy Name"), policyName)
                    .Text(OLESTR("Description"), description);
                // A table that does not open fails the row at Update, which
                // ends the report through the handler with its error row.
                MyDatabase table;
                table.Open(m_strDbName, OLESTR("Select * from tblIPPolicy where 1=2"), FALSE);
                if (!AddDatabaseRow(table, row))
                    ReportRefusedRow(*this, policyName, OLESTR("tblIPPolicy"), kIpsecItem);
                table.Close();
            }
            object.CloseKeys();
        }
        local.CloseKeys();
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetIPSecurityPolicy"), kIpsecItem);
    }
}

}  // namespace corvane
