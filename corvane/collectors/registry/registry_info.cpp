#include "registry_info.h"

#include "corvane/database/report_row.h"
#include "corvane/framework/exception_text.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/wtext.h"

namespace corvane {

namespace {

struct RootName {
    const WCHAR* name;
    HKEY key;
    const WCHAR* shortName;
};

// The roots this report knows; the configuration and dynamic-data roots are
// not among them.
const RootName kRoots[] = {
    {OLESTR("HKEY_LOCAL_MACHINE"), HKEY_LOCAL_MACHINE, OLESTR("MACHINE")},
    {OLESTR("HKEY_CLASSES_ROOT"), HKEY_CLASSES_ROOT, OLESTR("CLASSES_ROOT")},
    {OLESTR("HKEY_CURRENT_USER"), HKEY_CURRENT_USER, OLESTR("CURRENT_USER")},
    {OLESTR("HKEY_USERS"), HKEY_USERS, OLESTR("USERS")},
};

}  // namespace

int CRegistryInfo::GetRegistryInfo(LPCWSTR domainName, LPCWSTR serverName, LPCWSTR regPath, LPCWSTR dbName,
                                   LPCWSTR regDisplayType)
{
    return RunPreparation(m_pProgressDlg, [&] {
        m_strReportType = TextOf(regPath);
        m_strRegDisplayType = TextOf(regDisplayType);
        m_strDbName = TextOf(dbName);
        m_strDomainName = TextOf(domainName);
        if (serverName && *serverName) m_strServerName = serverName;
        m_strSource = m_strDomainName + OLESTR("\\") + TextOf(serverName);
    });
}

bool CRegistryInfo::ShowsValues() const { return EqualsNoCase(m_strRegDisplayType, OLESTR("Value")); }

int CRegistryInfo::Prepare()
{
    m_pProgressDlg->EnableCancel(FALSE);
    InitRegistryElements();
    if (m_strServerName.empty())
        CollectDomainRegistryInfo();
    else
        CollectForServer();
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
        const size_t slash = m_strReportType.find(OLESTR('\\'));
        m_strRootName = slash == WString::npos ? WString() : m_strReportType.substr(0, slash);
        m_strKeyPath = slash == WString::npos ? WString() : m_strReportType.substr(slash + 1);
        m_hRootKey = nullptr;
        m_strShortRootName.clear();
        for (const RootName& root : kRoots) {
            if (EqualsNoCase(m_strRootName.c_str(), root.name)) {
                m_hRootKey = root.key;
                m_strShortRootName = root.shortName;
            }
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
        row.Text(OLESTR("Src"), (ShowsValues() ? OLESTR("V") : OLESTR("P")) + m_strSource)
            .Text(OLESTR("ReportName"), m_strReportType)
            .Text(OLESTR("ReportStatus"), status);
        WriteDatabaseRow(m_strDbName, OLESTR("Select * from tblStatus where 1=2"), row);
    } catch (...) {
        CErrorLog().WriteError(0, CurrentExceptionText(OLESTR("CRegistryInfo::SetStatus")), OLESTR("SetStatus"),
                               WString(), WString());
    }
}

}  // namespace corvane
