// A domain-wide run: the key of every Windows NT server the domain's browser
// lists, with a status row per server.
#include "corvane/collectors/registry/registry_info.h"
#include "corvane/framework/exception_text.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/handles.h"
#include "platform/netapi.h"

namespace corvane {

void CRegistryInfo::CollectDomainRegistryInfo()
{
    try {
        platform::NetBuffer<SERVER_INFO_101> servers;
        DWORD read = 0, total = 0;
        m_dwLastStatus = NetServerEnum(nullptr, 101, servers.put(), MAX_PREFERRED_LENGTH, &read, &total, SV_TYPE_NT,
                                       m_strDomainName.c_str(), nullptr);
        if (m_dwLastStatus != NERR_Success) {
            CErrorLog().WriteError(m_dwLastStatus, OLESTR("See NSE"), OLESTR("CollectDomainRegistryInfo"), m_strSource,
                                   m_strReportType);
            return;
        }
        m_pProgressDlg->EnableCancel(TRUE);
        m_pProgressDlg->SetRange(static_cast<LONG>(read));
        for (DWORD index = 0; m_bRunning && index < read; ++index) {
            m_pProgressDlg->SetPos(static_cast<LONG>(index));
            const SERVER_INFO_101& server = servers.get()[index];
            if (server.sv101_type & SV_TYPE_SERVER_UNIX) continue;
            m_strServerName = TextOf(server.sv101_name);
            m_strSource = m_strDomainName + OLESTR("\\") + m_strServerName;
            CollectForServer();
            SetStatus(OLESTR("D"));
        }
        m_strSource = m_strDomainName;
    } catch (...) {
        CErrorLog().WriteError(0, CurrentExceptionText(OLESTR("CollectDomainRegistryInfo")),
                               OLESTR("CollectDomainRegistryInfo"), WString(), WString());
    }
}

}  // namespace corvane
