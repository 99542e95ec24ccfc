// Every computer the domain's browser lists, handed to the report of its
// kind in the browser's order.
#include "corvane/collectors/domain/domain_info.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/progress_dlg.h"
#include "corvane/framework/server_list.h"

namespace corvane {

int DomainInfo::EnumServersInDomain(int kind)
{
    try {
        m_strMessage = OLESTR("Collecting Summary Information for '") + m_strDomainName + OLESTR("'...");
        m_errorLog.WriteLine(m_strMessage);
        m_pProgressDlg->EnableCancel(FALSE);

        WString controller;
        if (!GetDomainController(controller)) return 0;
        if (!m_bRunning) return 0;

        // The whole list (the browser may give it in batches); a failure is
        // reported, and the computers listed before it still get their rows.
        ServerList hosts;
        m_dwLastStatus = hosts.Read(m_strDomainName, SV_TYPE_ALL, [this] { return m_bRunning != 0; });
        m_pProgressDlg->EnableCancel(FALSE);
        if (m_dwLastStatus != NERR_Success) {
            SetErrorMessage(*this, m_dwLastStatus, OLESTR("See NSE"), OLESTR("EnumServersInDomain"), 0, WString());
            if (hosts.Count() == 0) return 0;
        }
        if (kind != kNoDomainReport) HandOnHostList(kind, hosts.Records(), hosts.Count(), m_nScanOption);
        return 1;
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("EnumServersInDomain"), OLESTR("EnumAllServers"));
        return 0;
    }
}

}  // namespace corvane
