/*
 * Runs the values or the permissions report of one registry key, on one server or across a domain.
 * GetRegistryInfo stores the request, and two of its strings steer the run: an empty server name
 * means the whole domain, and the display type picks the collector in CollectForServer. The domain
 * run calls CollectForServer too, once for each server it visits, changing m_strServerName and
 * m_strSource as it goes. Status rows are built from m_strSource, so it must name the right target
 * whenever SetStatus is called.
 */
#include "registry_info.h"

#include "corvane/collectors/registry/registry_path.h"
#include "corvane/database/report_row.h"
#include "corvane/framework/exception_text.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/wtext.h"

namespace corvane {

int CRegistryInfo::GetRegistryInfo(LPCWSTR domainName, LPCWSTR serverName, LPCWSTR regPath, LPCWSTR dbName,
                                   LPCWSTR regDisplayType)
{
    return RunPreparation(m_pProgressDlg, [&] {
        m_strReportType = TextOf(regPath);
        m_strRegDisplayType = TextOf(regDisplayType);
        m_strDbName = TextOf(dbName);
        m_strDomainName = TextOf(domainName);
        // A null or empty name leaves the member as it is; Prepare takes an empty member as a
        // request for the whole domain.
        if (serverName && *serverName) m_strServerName = serverName;
        m_strSource = m_strDomainName + OLESTR("\\") + TextOf(serverName);
    });
}

bool CRegistryInfo::ShowsValues() const { return EqualsNoCase(m_strRegDisplayType, OLESTR("Value")); }

int CRegistryInfo::Prepare()
{
    m_pProgressDlg->EnableCancel(FALSE);
    InitRegistryElements();
    // Tested before any collecting, because the domain run itself fills m_strServerName with each
    // server in turn.
    if (m_strServerName.empty())
        CollectDomainRegistryInfo();
    else
        CollectForServer();
    // After a domain run this is one more row, for the domain itself: m_strSource is the bare
    // domain name again by then.
    SetStatus(m_bRunning ? OLESTR("D") : OLESTR("C"));
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

void CRegistryInfo::CollectForServer()
{
    if (ShowsValues())
        CollectRegKeyValue();
    else
        CollectRegKeyPerm();
}

void CRegistryInfo::InitRegistryElements()
{
    try {
        m_hRootKey = nullptr;
        m_strShortRootName.clear();
        RegistryPath path = SplitRegistryPath(m_strReportType);
        m_strRootName = std::move(path.rootName);
        m_strKeyPath = std::move(path.keyPath);
        // The permissions name the key as an object (\\SRV\MACHINE\...):
        // only the roots with an object name are this report's.
        if (path.objectRoot) {
            // Both members are set together or not at all: HKEY_CURRENT_CONFIG has no object name,
            // so its root stays null here, for the values report as well.
            m_hRootKey = path.root;
            m_strShortRootName = path.objectRoot;
        }
    } catch (...) {
        CErrorLog().WriteError(0, CurrentExceptionText(OLESTR("CRegistryInfo::InitRegistryElements")),
                               OLESTR("InitRegistryElements"), WString(), WString());
    }
}

void CRegistryInfo::SetStatus(const WString& status)
{
    try {
        ReportRow row;
        // The values of PC01 in CORP get the source "VCORP\PC01", their permissions "PCORP\PC01",
        // so the two reports have distinct rows.
        row.Text(OLESTR("Src"), (ShowsValues() ? OLESTR("V") : OLESTR("P")) + m_strSource)
            .Text(OLESTR("ReportName"), m_strReportType)
            .Text(OLESTR("ReportStatus"), status);
        WriteDatabaseRow(m_strDbName, OLESTR("Select * from tblStatus where 1=2"), row);
    } catch (...) {
        // A status row that cannot be written is only logged, so Prepare still reaches its close
        // notice.
        CErrorLog().WriteError(0, CurrentExceptionText(OLESTR("CRegistryInfo::SetStatus")), OLESTR("SetStatus"),
                               WString(), WString());
    }
}

}  // namespace corvane
