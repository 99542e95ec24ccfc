// The "Shares" report of a domain: the shares of every computer of the host
// list, each computer's through one ShareInfo working under this run's
// dialog (tblDisk, tblDiskSecurity, tblOther).  A computer that cannot be
// read leaves its error rows and the summary goes on with the next.
#include "corvane/collectors/domain/domain_info.h"
#include "corvane/collectors/shares/share_info.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/progress_dlg.h"

namespace corvane {

int DomainInfo::PrepareShareSummary(const SERVER_INFO_101* hosts, DWORD count, enumSCANOPTION)
{
    try {
        m_strMessage = OLESTR("Collecting Shares for '") + m_strDomainName + OLESTR("'...");
        m_pProgressDlg->SetStatusText(m_strMessage);
        ShareInfo shares;
        shares.SetShareContext(m_strDomainName.c_str(), OLESTR(""), m_pszUserName, m_pszPassword, OLESTR("Domains"),
                               m_strDbName.c_str(), m_pProgressDlg);
        // Windows 9x computers and Unix servers have no shares to read this
        // way: the loop passes them over.
        ForEachReportedHost(hosts, count, [&](const SERVER_INFO_101& host) {
            shares.SetShareServer(host.sv101_name);
            shares.GetSharesForDomains();
        });
    } catch (...) {
        m_strMessage = OLESTR("Exception in PrepareShareSummary");
        SetErrorMessage(*this, 0, OLESTR("Unspecified error."), OLESTR("Shares"), 1, m_strMessage);
        return 0;
    }
    return 1;
}

}  // namespace corvane
