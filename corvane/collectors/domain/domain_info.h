// DomainInfo: the domains of the network and the computers of a domain, and
// the domain-wide reports over a chosen host list.
#pragma once

#include "corvane/framework/base_info.h"
#include "corvane/server/imirelinfo.h"

namespace corvane {

class DomainInfo : public CBaseInfo {
public:
    DomainInfo();

    // The list members run on the caller's thread, without a dialog.
    void GetDomainList(LPCWSTR dbName);
    void GetDomainListx(LPCWSTR dbName);
    LONG GetComputersInDomain(LPCWSTR domainName, LPCWSTR dbName, DWORD filter);
    LONG GetComputersInDomainx(LPCWSTR domainName, LPCWSTR dbName, DWORD filter);

    // Preparation of the domain reports (GetDomainDetails); always 1.
    int GetDomainDetails(LPCWSTR domainName, LPCWSTR userName, LPCWSTR password, LPCWSTR reportType, LPCWSTR dbName,
                         enumSCANOPTION scanOption, LPCWSTR scanProfileName);

    // The IPC$ connection to a computer with the current logon; the result
    // is not reported.
    void Connect(LPCWSTR serverName);

    enumSCANOPTION m_nScanOption = ALLSERVERS;
    WString m_strScanProfileName;
};

}  // namespace corvane
