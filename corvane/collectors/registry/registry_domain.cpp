// A domain-wide run: the key of every Windows NT server the domain's browser
// lists, with a status row per server.
#include "corvane/collectors/registry/registry_info.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/progress_dlg.h"
#include "corvane/framework/server_list.h"

namespace corvane {

void CRegistryInfo::CollectDomainRegistryInfo()
{
    try {
        // The whole list first (the browser may give it in batches); a list
        // that could not be read to its end is reported, so the run does
        // not read as done over the servers it never saw.
        ServerList servers;
        m_dwLastStatus = servers.Read(m_strDomainName, SV_TYPE_NT, [this] { return m_bRunning != 0; });
        if (m_dwLastStatus != NERR_Success)
            SetErrorMessage(*this, m_dwLastStatus, OLESTR("See NSE"), OLESTR("CollectDomainRegistryInfo"), 0,
                            WString());
        m_pProgressDlg->EnableCancel(TRUE);
        m_pProgressDlg->SetRange(static_cast<LONG>(servers.Count()));
        for (DWORD index = 0; m_bRunning && index < servers.Count(); ++index) {
            m_pProgressDlg->SetPos(static_cast<LONG>(index));
            const SERVER_INFO_101& server = servers.Records()[index];
            if (server.sv101_type & SV_TYPE_SERVER_UNIX) continue;
            m_strServerName = TextOf(server.sv101_name);
            m_strSource = m_strDomainName + OLESTR("\\") + m_strServerName;
            CollectForServer();
            // A server whose key was cut short by Cancel does not read as done.
            SetStatus(m_bRunning ? OLESTR("D") : OLESTR("C"));
        }
        m_strSource = m_strDomainName;
    } catch (...) {
        m_strSource = m_strDomainName;
        SetExceptionMessage(*this, OLESTR("CollectDomainRegistryInfo"), OLESTR("Registry"));
    }
}

}  // namespace corvane
