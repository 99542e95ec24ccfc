// DomainInfo: the domains of the network and the computers of a domain, and
// the domain-wide reports over a chosen host list.
#pragma once

#include "corvane/framework/base_info.h"
#include "corvane/server/imirelinfo.h"

namespace corvane {

class DomainInfo : public CBaseInfo {
public:
    // The dialog of the report being run (linked by the preparation for the
    // run; null otherwise).
    CProgressDlg* m_pProgressDlg = nullptr;

    DomainInfo();
    // The run step, on the collection thread.  Always 1.
    int Prepare() override;

    // The list members run on the caller's thread, without a dialog.
    void GetDomainList(LPCWSTR dbName);
    void GetDomainListx(LPCWSTR dbName);
    LONG GetComputersInDomain(LPCWSTR domainName, LPCWSTR dbName, DWORD filter);
    LONG GetComputersInDomainx(LPCWSTR domainName, LPCWSTR dbName, DWORD filter);

    // Preparation of the domain reports (GetDomainDetails); always 1.
    int GetDomainDetails(LPCWSTR domainName, LPCWSTR userName, LPCWSTR password, LPCWSTR reportType, LPCWSTR dbName,
                         enumSCANOPTION scanOption, LPCWSTR scanProfileName);

    // The IPC$ connection to a computer with the current logon, made for the
    // Connect member; answers the connection's status, which that member
    // does not report.
    DWORD Connect(LPCWSTR serverName);

    enumSCANOPTION m_nScanOption = ALLSERVERS;
    WString m_strScanProfileName;
};

}  // namespace corvane
