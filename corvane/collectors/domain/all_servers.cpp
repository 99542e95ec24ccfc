// Every computer the domain's browser lists, handed to the report of its
// kind in the browser's order.
#include "corvane/collectors/domain/domain_info.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/handles.h"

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

        platform::NetBuffer<SERVER_INFO_101> hosts;
        DWORD read = 0, total = 0;
        m_dwLastStatus = NetServerEnum(nullptr, 101, hosts.put(), MAX_PREFERRED_LENGTH, &read, &total, SV_TYPE_ALL,
                                       m_strDomainName.c_str(), nullptr);
        m_pProgressDlg->EnableCancel(FALSE);
        if (m_dwLastStatus != 0) {
            m_errorLog.WriteError(m_dwLastStatus, OLESTR("See NSE"), OLESTR("EnumServersInDomain"), m_strSource,
                                  m_strReportType);
            return 0;
        }
        if (kind != kNoDomainReport) HandOnHostList(kind, hosts.get(), read, m_nScanOption);
        return 1;
    } catch (...) {
        SetErrorMessage(*this, 0, OLESTR("Unspecified error."), OLESTR("EnumAllServers"), 1,
                        OLESTR("Exception in EnumServersInDomain"));
        return 0;
    }
}

}  // namespace corvane
