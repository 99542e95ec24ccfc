// The four list members: the domains the browser knows, and the NT
// computers of one domain filtered by OS type, into report tables in either
// output mode.  They run on the caller's thread without a dialog.
#include "corvane/collectors/domain/domain_info.h"
#include "corvane/database/host_recordset.h"
#include "corvane/database/my_database.h"
#include "corvane/database/report_row.h"
#include "corvane/framework/exception_text.h"
#include "corvane/framework/server_list.h"
#include "corvane/server/module_settings.h"

namespace corvane {

namespace {

const WString kSeeNse = OLESTR("See NSE");

// Where the rows of one list go: the table (database-file mode, opened by
// the caller) or the host's rsSQLConnct recordset, taken afresh per row.
class ListOutput {
public:
    ListOutput(WString table, WString itemBase)
        : m_table(table),
          m_query(OLESTR("Select * from ") + table + OLESTR(" where 1=2")),
          m_items(PatternItems::Numbered(itemBase)),
          m_fileMode(Settings().isMDB != 0)
    {
    }
    bool FileMode() const { return m_fileMode; }
    void Open(const WString& dbName, BOOL logVersion) { m_database.Open(dbName, m_query, logVersion); }
    bool IsOpen() const { return m_database.IsOpen(); }

    // False when the table refused the row (the list members keep no error
    // rows: the caller logs it).
    bool Write(const ReportRow& row)
    {
        if (m_fileMode) return AddDatabaseRow(m_database, row);
        WriteHostRow(Settings().rsSQLConnct, m_items, row);
        return true;
    }
    const WString& Table() const { return m_table; }
    void Close()
    {
        if (m_fileMode && m_database.IsOpen()) m_database.Close();
    }

private:
    WString m_table;
    WString m_query;
    PatternItems m_items;
    bool m_fileMode;
    MyDatabase m_database;
};

}  // namespace

void DomainInfo::LogRefusedRow(const WString& item, const WString& table, const WString& step)
{
    m_errorLog.WriteError(0, OLESTR("Couldn't write ") + item + OLESTR(" to ") + table, step, m_strSource,
                          m_strReportType);
}

void DomainInfo::GetDomainList(LPCWSTR dbName) { ListDomains(dbName, OLESTR("tblDomains"), OLESTR("GetDomainList")); }

void DomainInfo::GetDomainListx(LPCWSTR dbName)
{
    ListDomains(dbName, OLESTR("tblDomains1"), OLESTR("GetDomainListx"));
}

void DomainInfo::ListDomains(LPCWSTR dbName, const WString& table, const WString& itemBase)
{
    const WString step = OLESTR("GetDomainList");  // both members log under this step
    try {
        m_strDbName = TextOf(dbName);
        ListOutput output(table, itemBase);
        if (output.FileMode()) {
            output.Open(m_strDbName, TRUE);
            if (!output.IsOpen()) return;  // nothing is enumerated without a table
        }

        // The whole list (the browser may give it in batches); a failure is
        // logged, and the domains listed before it still get their rows.
        ServerList domains;
        m_dwLastStatus = domains.Read(WString(), SV_TYPE_DOMAIN_ENUM, [] { return true; });
        if (m_dwLastStatus != 0) {
            m_errorLog.WriteError(m_dwLastStatus, kSeeNse, step, m_strSource, m_strReportType);
            if (domains.Count() == 0) return;
        }
        for (DWORD i = 0; i < domains.Count(); ++i) {
            ReportRow row;
            const WString name = TextOf(domains.Records()[i].sv101_name);
            row.Text(OLESTR("Domain Name"), name);
            if (!output.Write(row)) LogRefusedRow(name, output.Table(), step);
        }
        output.Close();
    } catch (...) {
        // A row the output could not take (no host recordset, a refused
        // value) ends the list; the log says why.
        m_errorLog.WriteError(0, CurrentExceptionText(itemBase), step, m_strSource, m_strReportType);
    }
}

LONG DomainInfo::GetComputersInDomain(LPCWSTR domainName, LPCWSTR dbName, DWORD filter)
{
    return ListComputers(domainName, dbName, filter, true, OLESTR("tblServers"), OLESTR("GetComputersInDomain"));
}

LONG DomainInfo::GetComputersInDomainx(LPCWSTR domainName, LPCWSTR dbName, DWORD filter)
{
    return ListComputers(domainName, dbName, filter, false, OLESTR("tblServers1"), OLESTR("GetComputersInDomainx"));
}

LONG DomainInfo::ListComputers(LPCWSTR domainName, LPCWSTR dbName, DWORD filter, bool backupIsController,
                               const WString& table, const WString& step)
{
    DWORD read = 0;
    try {
        m_strDomainName = TextOf(domainName);
        m_strDbName = TextOf(dbName);

        // The whole list (the browser may give it in batches); a failure is
        // logged, and the computers listed before it still get their rows.
        ServerList computers;
        m_dwLastStatus = computers.Read(m_strDomainName, SV_TYPE_NT, [] { return true; });
        if (m_dwLastStatus != 0) {
            m_errorLog.WriteError(m_dwLastStatus, kSeeNse, step, m_strSource, m_strReportType);
            if (computers.Count() == 0) return 0;
        }
        read = computers.Count();

        // Both computer lists give their host-recordset lines the same items.
        ListOutput output(table, OLESTR("GetComputersInDomain"));
        const DWORD controllerBits =
            backupIsController ? (SV_TYPE_DOMAIN_CTRL | SV_TYPE_DOMAIN_BAKCTRL) : DWORD{SV_TYPE_DOMAIN_CTRL};
        for (DWORD i = 0; i < read; ++i) {
            if (i == 0 && output.FileMode()) output.Open(m_strDbName, FALSE);
            const SERVER_INFO_101& computer = computers.Records()[i];
            if (computer.sv101_type & SV_TYPE_SERVER_UNIX) continue;
            const DWORD osType =
                GetOSType(computer.sv101_version_major, computer.sv101_version_minor, computer.sv101_type);
            if (filter != 0 && (filter & osType) == 0) continue;

            ReportRow row;
            const WString name = TextOf(computer.sv101_name);
            row.Text(OLESTR("Domain Name"), m_strDomainName)
                .Text(OLESTR("Host Name"), name)
                .Text(OLESTR("Server Type"), (computer.sv101_type & controllerBits) ? OLESTR("DC") : OLESTR("Member"));
            if (!output.Write(row)) LogRefusedRow(name, output.Table(), step);
        }
        output.Close();
    } catch (...) {
        m_errorLog.WriteError(0, CurrentExceptionText(step), step, m_strSource, m_strReportType);
    }
    return static_cast<LONG>(read);
}

}  // namespace corvane
