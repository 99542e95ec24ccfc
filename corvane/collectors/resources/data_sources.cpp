// The data-sources report (GetResourceDetails "Data Sources"): the ODBC
// data sources of the server's registry, the machine's ("System") and then
// the current user's ("User"), as rows of tblDSN, always written to the
// database file.  Each row names the data source and its driver; its
// description and the driver's ODBC version are added to the same row when
// their keys can be read.
//
// A 64-bit Windows keeps the data sources and drivers of its 32-bit
// programs apart, under SOFTWARE\Wow6432Node: the machine's list there is
// read after the computer's own, so no data source goes unreported.  The
// user's data sources are shared by both kinds of program, but their
// driver may be a 32-bit one.
#include "corvane/collectors/registry/remote_reg_key.h"
#include "corvane/collectors/resources/resource_info.h"
#include "corvane/database/my_database.h"
#include "corvane/database/report_row.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/progress_dlg.h"
#include "corvane/server/module_settings.h"

namespace corvane {

namespace {

const WCHAR kTable[] = OLESTR("tblDSN");
const WCHAR kDataSourceList[] = OLESTR("\\ODBC.INI\\ODBC Data Sources");

// The branches of the ODBC keys: the computer's own view, and the 32-bit
// programs' on a 64-bit computer (a key no 32-bit computer has).
const WCHAR kMachineBranch[] = OLESTR("SOFTWARE\\ODBC");
const WCHAR kMachine32Branch[] = OLESTR("SOFTWARE\\Wow6432Node\\ODBC");
const WCHAR kUserBranch[] = OLESTR("Software\\ODBC");

// A name the registry keeps as one key below ODBC.INI or ODBCINST.INI: a
// name with a backslash would lead to some other key.
bool IsKeyName(const WString& name) { return name.find(OLESTR('\\')) == WString::npos; }

}  // namespace

// The tblDSN rows of one data-source list: the list key `root`\`branch`
// \ODBC.INI\ODBC Data Sources, each data source's own key beside it, and
// the driver's key in the first of `driverBranches` (below HKLM) that has
// it.  Answers the status of the list key's open.
LONG ResourceInfo::ListDataSources(HKEY root, const WCHAR* branch, std::initializer_list<const WCHAR*> driverBranches,
                                   const WCHAR* dsnType, const WCHAR* area, DataSourceTable& table)
{
    const LPCWSTR interactive = Settings().interactive.c_str();
    CRemoteRegKey list;
    const LONG opened = list.RConnect(m_strServerName.c_str(), root, (TextOf(branch) + kDataSourceList).c_str(),
                                      *m_pProgressDlg, 0, interactive);
    if (opened != ERROR_SUCCESS) return opened;

    m_pProgressDlg->EnableCancel(TRUE);
    const DWORD count = list.CountValuesByEnumeration() - 1;
    m_pProgressDlg->SetRange(static_cast<LONG>(count + 1));
    for (DWORD i = 0; i < count && !table.missing; ++i) {
        m_pProgressDlg->SetPos(static_cast<LONG>(i));
        WString name;
        list.GetValueName(i, name);
        if (name.empty()) continue;
        const WString driver = list.StringValue(name.c_str());
        if (driver.empty()) continue;  // a data source without a driver

        if (!table.database.IsOpen()) {
            table.database.Open(m_strDbName, OLESTR("Select * from tblDSN where 1=2"), FALSE);
            if (!table.database.IsOpen()) {
                ReportTableNotOpen(*this, kTable, area);
                table.missing = true;
                return opened;
            }
        }
        ReportRow columns;
        columns.Text(OLESTR("Host Name"), m_strServerName)
            .Text(OLESTR("DSN Type"), dsnType)
            .Text(OLESTR("DSN Name"), name)
            .Text(OLESTR("Driver Name"), driver);
        PendingRow row(table.database);
        row.SaveColumns(columns);

        // The details go to the same row, saved again.
        CRemoteRegKey source;
        if (IsKeyName(name) &&
            source.RConnect(m_strServerName.c_str(), root, (TextOf(branch) + OLESTR("\\ODBC.INI\\") + name).c_str(),
                            *m_pProgressDlg, 0, interactive) == ERROR_SUCCESS)
            row.Text(OLESTR("Description"), source.StringValue(OLESTR("Description")));
        source.CloseKeys();
        CRemoteRegKey installed;
        for (const WCHAR* driverBranch : driverBranches) {
            if (!IsKeyName(driver)) break;
            if (installed.RConnect(m_strServerName.c_str(), HKEY_LOCAL_MACHINE,
                                   (TextOf(driverBranch) + OLESTR("\\ODBCINST.INI\\") + driver).c_str(),
                                   *m_pProgressDlg, 0, interactive) == ERROR_SUCCESS) {
                row.Text(OLESTR("Driver Version"), installed.StringValue(OLESTR("DriverODBCVer")));
                break;
            }
        }
        installed.CloseKeys();
        row.Save();
        if (row.Failed()) ReportRefusedRow(*this, name, kTable, area);
    }
    list.CloseKeys();
    return opened;
}

void ResourceInfo::DataSourceStep(const WCHAR* kind, const WCHAR* operation, const WCHAR* area,
                                  const std::function<void(DataSourceTable&)>& lists)
{
    DataSourceTable table;
    try {
        m_strMessage = OLESTR("Collecting ") + TextOf(kind) + OLESTR(" DSN details for '") + m_strServerName +
                       OLESTR("'...");
        m_pProgressDlg->SetStatusText(m_strMessage);
        lists(table);
    } catch (...) {
        SetExceptionMessage(*this, operation, area);
    }
    table.database.Close();
}

void ResourceInfo::GetAllSystemDSN()
{
    const WCHAR kArea[] = OLESTR("Data sources");
    DataSourceStep(OLESTR("System"), OLESTR("GetAllSystemDSN"), kArea, [&](DataSourceTable& table) {
        // A list that cannot be opened is not reported here (the connection
        // failures are in the log); only a computer whose own list is
        // missing or read is asked for its 32-bit programs' list.
        const LONG own =
            ListDataSources(HKEY_LOCAL_MACHINE, kMachineBranch, {kMachineBranch}, OLESTR("System"), kArea, table);
        if ((own == ERROR_SUCCESS || own == ERROR_FILE_NOT_FOUND) && !table.missing)
            ListDataSources(HKEY_LOCAL_MACHINE, kMachine32Branch, {kMachine32Branch}, OLESTR("System"), kArea, table);
    });
}

void ResourceInfo::GetAllUserDSN()
{
    const WCHAR kArea[] = OLESTR("Data sources.");
    DataSourceStep(OLESTR("User"), OLESTR("GetAllUserDSN"), kArea, [&](DataSourceTable& table) {
        const LONG opened = ListDataSources(HKEY_CURRENT_USER, kUserBranch, {kMachineBranch, kMachine32Branch},
                                            OLESTR("User"), kArea, table);
        // No user data-source list at all is no failure.
        if (opened != ERROR_SUCCESS && opened != ERROR_FILE_NOT_FOUND)
            SetErrorMessage(*this, static_cast<DWORD>(opened), OLESTR("User DSN"), OLESTR("GetAllUserDSN"), 0,
                            WString());
    });
}

}  // namespace corvane
