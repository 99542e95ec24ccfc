// DomainInfo: the domains of the network and the computers of a domain, and
// the domain-wide reports over a chosen host list.
//
// Its files:
//   domain_info.cpp          construction, GetDomainDetails and Prepare
//   domain_lists.cpp         the four list members
//   os_type.cpp              GetOSType
//   all_servers.cpp          EnumServersInDomain
//   selected_servers.cpp     EnumSelectedServersInDomain and the host step
//   host_list_consumers.cpp  the reports that take a host list
//   application_summary.cpp  the "Applications" report
//   domain_summary.cpp       the "Summary" report: its loop and server-type rows
//   summary_system_rows.cpp  the summary's operating-system rows and GetOSInstallDate
//   summary_service_rows.cpp the summary's service rows and CheckWorkstationForService
//   trusted_domains.cpp      the "Trust" report
//   domain_controller.cpp    GetDomainController
//   ip_address.cpp           GetIPAddress
//   is_service.cpp           IsService
//   connect_connection.cpp   the connection of the Connect member
#pragma once

#include <functional>

#include "corvane/framework/base_info.h"
#include "corvane/server/imirelinfo.h"
#include "platform/netapi.h"

namespace corvane {

class MyDatabase;

// The report a host list is handed to.
enum DomainReportKind : int {
    kNoDomainReport = 0,
    kDomainSummaryReport = 1,
    kShareReport = 2,
    kApplicationReport = 3,
};

class DomainInfo : public CBaseInfo {
public:
    // The dialog of the report being run (linked by the preparation for the
    // run; null otherwise).
    CProgressDlg* m_pProgressDlg = nullptr;

    DomainInfo();
    // The run step, on the collection thread.  Always 1.
    int Prepare() override;

    // ---- The list members: the caller's thread, no dialog ----
    void GetDomainList(LPCWSTR dbName);
    void GetDomainListx(LPCWSTR dbName);
    // The number of NT computers the browser delivered (skipped and
    // filtered ones included), 0 when the enumeration failed.
    LONG GetComputersInDomain(LPCWSTR domainName, LPCWSTR dbName, DWORD filter);
    LONG GetComputersInDomainx(LPCWSTR domainName, LPCWSTR dbName, DWORD filter);

    // The OS-type value of a computer from its version and server-type bits.
    static DWORD GetOSType(DWORD majorVersion, DWORD minorVersion, DWORD typeBits);

    // ---- The domain reports ----
    // Preparation of the domain reports (GetDomainDetails); always 1.
    int GetDomainDetails(LPCWSTR domainName, LPCWSTR userName, LPCWSTR password, LPCWSTR reportType, LPCWSTR dbName,
                         enumSCANOPTION scanOption, LPCWSTR scanProfileName);

    // Every computer the domain's browser lists.  0 when it stopped before
    // enumerating (no domain controller, cancelled, enumeration failed).
    int EnumServersInDomain(int kind);
    // The computers a selection names (the host's table, a scan profile, or
    // in host-recordset mode the rsEnumeration recordset).  0 when no domain
    // controller was found, else 1.
    int EnumSelectedServersInDomain(enumSCANOPTION scanOption, int kind);

    // The reports that take a host list: `hosts` holds `count` level-101
    // records in the order chosen.
    // The domain summary: attribute rows of every computer in
    // tblDomainSummary.  Always 1.
    int PrepareDomainSummary(const SERVER_INFO_101* hosts, DWORD count, enumSCANOPTION scanOption);
    int PrepareShareSummary(const SERVER_INFO_101* hosts, DWORD count, enumSCANOPTION scanOption);
    int PrepareApplicationSummary(const SERVER_INFO_101* hosts, DWORD count, enumSCANOPTION scanOption);

    // ---- The applications summary's passes over the scan host ----
    // Its own view (the 32-bit one of a 64-bit computer), or for a host on
    // Windows XP the 32-bit view asked for by name; then, on a 64-bit
    // computer, the 64-bit view.
    void GetApplicationSummaryX64();
    void GetApplicationSummary_XP();
    void GetApplicationSummary();

    // ---- Trusts, domain controller, addresses, services ----
    // The "Trust" report into tblTrust.  1 when both passes ran, 0 when it
    // stopped early.
    int GetTrustedDomains();
    // The domain's controller ("\\NAME") into `controller`; 1, or 0 after
    // reporting the failure.
    int GetDomainController(WString& controller);
    // The dotted IPv4 address of a computer into `address`; left unchanged
    // when the name does not resolve.
    void GetIPAddress(LPCWSTR computerName, WString& address);
    // 1 when the service can be opened on the computer; otherwise 0 with the
    // failing step's code as the thread's last error.
    int IsService(LPCWSTR computerName, LPCWSTR serviceName);

    // ---- The domain summary's steps ----
    // 0 when the service can be opened on the computer, with its row text
    // in `text`; otherwise the code of the failed check and an empty text.
    DWORD CheckWorkstationForService(const SERVER_INFO_101& host, LPCWSTR serviceName, WString& text);
    // One tblDomainSummary row into the table open in `table`; true when it
    // was stored.
    bool StoreHostAttributeInDB(MyDatabase& table, const WString& domainName, const WString& hostName,
                                const WString& attribute);
    // The computer's installation date ("MM/DD/YYYY", local time) into
    // `text`; 0, or the code of opening its CurrentVersion key.
    DWORD GetOSInstallDate(LPCWSTR computerName, WString& text);

    // The IPC$ connection to a computer with the current logon, made for the
    // Connect member; answers the connection's status, which that member
    // does not report.
    DWORD Connect(LPCWSTR serverName);

    enumSCANOPTION m_nScanOption = ALLSERVERS;
    WString m_strScanProfileName;
    int m_nReportKind = kNoDomainReport;

protected:
    // Hands a chosen host list to the report of `kind` (1 to 3).
    // Virtual so that tests can see which list reached which report.
    virtual void HandOnHostList(int kind, const SERVER_INFO_101* hosts, DWORD count, enumSCANOPTION scanOption);

private:
    // The loop of the reports over a host list: Cancel enabled, the dialog's
    // range and position follow the list, and `each` gets every computer
    // that is neither a Windows 9x computer nor a Unix server (these have
    // nothing the reports read), its name in m_strCurrentHost, while the run
    // goes on.
    void ForEachReportedHost(const SERVER_INFO_101* hosts, DWORD count,
                             const std::function<void(const SERVER_INFO_101&)>& each);
    // One pass of the applications summary (index in its table of passes).
    void ReadApplicationSummary(int pass);
    // The attribute rows of one computer, in the report's order.
    void SummarizeHost(MyDatabase& table, const SERVER_INFO_101& host);
    void StoreBrowserRow(MyDatabase& table, const SERVER_INFO_101& host);
    void StoreSystemRows(MyDatabase& table, const SERVER_INFO_101& host);
    void StoreServiceRows(MyDatabase& table, const SERVER_INFO_101& host);

    LONG ListComputers(LPCWSTR domainName, LPCWSTR dbName, DWORD filter, bool backupIsController, const WString& table,
                       const WString& step);
    void ListDomains(LPCWSTR dbName, const WString& table, const WString& itemBase);
    // A row a list member's table refused: an error-log line (those members
    // keep no error rows).
    void LogRefusedRow(const WString& item, const WString& table, const WString& step);
};

}  // namespace corvane
