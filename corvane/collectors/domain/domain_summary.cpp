// The "Summary" report: short attribute texts of every computer of the host
// list (from its server-type bits, registry, address and services), one
// tblDomainSummary row each.  The table is opened for one computer's rows
// and closed again, so no table stays open between computers.
#include <new>

#include "corvane/collectors/domain/domain_info.h"
#include "corvane/database/my_database.h"
#include "corvane/database/report_row.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/ado.h"
#include "platform/com_error.h"

namespace corvane {

namespace {

const WString kSummaryTable = OLESTR("tblDomainSummary");
const WString kSummaryQuery = OLESTR("Select * from tblDomainSummary where 1=2");
const WString kSummaryArea = OLESTR("Domain summary");
const WString kAttribute = OLESTR("Attribute");

// The rows the server-type bits alone give, before the operating-system rows.
struct TypeRow {
    DWORD bit;
    const WCHAR* text;
};
constexpr TypeRow kRolesBeforeSystem[] = {
    {SV_TYPE_SQLSERVER, OLESTR("Running with : Microsoft SQL Server")},
    {SV_TYPE_DOMAIN_CTRL, OLESTR("Server Type : Primary domain controller")},
    {SV_TYPE_DOMAIN_BAKCTRL, OLESTR("Server Type : Backup domain controller")},
    {SV_TYPE_AFP, OLESTR("Server Type : Apple File Protocol server")},
    {SV_TYPE_NOVELL, OLESTR("Server Type : Novell server")},
    {SV_TYPE_DOMAIN_MEMBER, OLESTR("Server Type : LAN Manager 2.x Domain Member")},
    {SV_TYPE_LOCAL_LIST_ONLY, OLESTR("Server Type : Server maintained by the browser")},
};

// The browser roles, in the order the browser row names them.
constexpr TypeRow kBrowserRoles[] = {
    {SV_TYPE_POTENTIAL_BROWSER, OLESTR("Potential Browser")},
    {SV_TYPE_MASTER_BROWSER, OLESTR("Master Browser")},
    {SV_TYPE_BACKUP_BROWSER, OLESTR("Backup Browser")},
    {SV_TYPE_DOMAIN_MASTER, OLESTR("Server running the domain master Browser")},
};

}  // namespace

int DomainInfo::PrepareDomainSummary(const SERVER_INFO_101* hosts, DWORD count, enumSCANOPTION)
{
    MyDatabase table;
    try {
        m_strMessage = OLESTR("Collecting Domain Summary Information for '") + m_strDomainName + OLESTR("'...");
        m_pProgressDlg->SetStatusText(m_strMessage);
        m_pProgressDlg->EnableCancel(FALSE);
        ForEachReportedHost(hosts, count, [&](const SERVER_INFO_101& host) {
            table.Open(m_strDbName, kSummaryQuery, FALSE);
            // Without its table the summary cannot store any computer's
            // rows: it ends here with its error row rather than read as done.
            if (!table.IsOpen()) comrt::RaiseComError(E_POINTER, IID__Recordset);
            SummarizeHost(table, host);
            table.Close();
        });

        m_strMessage = OLESTR("Completed Domain Summary Information for '") + m_strDomainName + OLESTR("'.");
        m_errorLog.WriteLine(m_strMessage);
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("PrepareDomainSummary"), kSummaryArea);
    }
    table.Close();
    return 1;
}

void DomainInfo::SummarizeHost(MyDatabase& table, const SERVER_INFO_101& host)
{
    const DWORD type = host.sv101_type;
    for (const TypeRow& row : kRolesBeforeSystem)
        if (type & row.bit) StoreHostAttributeInDB(table, m_strDomainName, m_strCurrentHost, row.text);
    if (type & SV_TYPE_NT) StoreSystemRows(table, host);
    if (type & SV_TYPE_WFW)
        StoreHostAttributeInDB(table, m_strDomainName, m_strCurrentHost,
                               OLESTR("Server Type : Server running Windows for Workgroup"));
    StoreBrowserRow(table, host);

    WString address;
    GetIPAddress(m_strCurrentHost.c_str(), address);
    if (!address.empty())
        StoreHostAttributeInDB(table, m_strDomainName, m_strCurrentHost, OLESTR("IP Address : ") + address);

    StoreServiceRows(table, host);
    if (!(type & (SV_TYPE_DOMAIN_CTRL | SV_TYPE_DOMAIN_BAKCTRL)))
        StoreHostAttributeInDB(table, m_strDomainName, m_strCurrentHost, OLESTR("Server Type : Domain member"));
}

// One row names every browser role of the computer: the first role adds the
// row, each further one lengthens its text and saves the same row again.
void DomainInfo::StoreBrowserRow(MyDatabase& table, const SERVER_INFO_101& host)
{
    WString text = OLESTR("Browser : ");
    bool begun = false;
    bool stored = false;
    for (const TypeRow& role : kBrowserRoles) {
        if (!(host.sv101_type & role.bit)) continue;
        if (!begun) {
            text += role.text;
            stored = StoreHostAttributeInDB(table, m_strDomainName, m_strCurrentHost, text);
            begun = true;
        } else if (stored) {
            // Only the row this step stored is lengthened; when it could not
            // be stored, the current row is another attribute's.
            text += OLESTR(", ");
            text += role.text;
            SetTextColumn(table, kAttribute, text);
            stored = table.Update() == 1;
            if (!stored) ReportRefusedRow(*this, text, kSummaryTable, kSummaryArea);
        }
    }
}

bool DomainInfo::StoreHostAttributeInDB(MyDatabase& table, const WString& domainName, const WString& hostName,
                                        const WString& attribute)
{
    try {
        ReportRow row;
        row.Text(OLESTR("Domain Name"), domainName).Text(OLESTR("Host Name"), hostName).Text(kAttribute, attribute);
        if (AddDatabaseRow(table, row)) return true;
        ReportRefusedRow(*this, attribute, kSummaryTable, kSummaryArea);
    } catch (const std::bad_alloc&) {
        // No room for a column value ends the summary, as any exception of
        // the report's own loop does.
        throw;
    } catch (...) {
        m_errorLog.WriteLine(OLESTR("Exception in StoreHostAttributeInDB"));
    }
    return false;
}

}  // namespace corvane
