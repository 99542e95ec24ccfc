// What the samba backend offers the dispatch of the network family.  Calls
// left null answer ERROR_NOT_SUPPORTED: directory replication.  What libnetapi refuses against an AD controller or does
// not export goes another way: NetLocalGroupGetMembers over SAMR, shares
// with their security and sessions over srvsvc, NetServerEnum from the
// domain's computer accounts.  The
// connections (connections.cpp) are offered whole, and the folder listings
// and file security of UNC paths (folder_listing.cpp, object_security.cpp)
// and other computers' registries and service managers (registry_calls.cpp,
// service_calls.cpp), and their security authorities (lsa_calls.cpp),
// named event logs (eventlog_calls.cpp) and printers (printer_calls.cpp).
#include "eventlog_calls.h"
#include "file_calls.h"
#include "lsa_calls.h"
#include "net_calls.h"
#include "printer_calls.h"
#include "registry_calls.h"
#include "service_calls.h"
#include "platform/sim/backend/calls.h"

namespace {

const sim::backend::NetapiCalls kCalls = [] {
    sim::backend::NetapiCalls calls{};
    calls.NetServerEnum = samba::ServerEnum;
    calls.NetServerGetInfo = samba::ServerGetInfo;
    calls.NetWkstaGetInfo = samba::WkstaGetInfo;
    calls.NetGetDCName = samba::GetDCName;
    calls.NetUserEnum = samba::UserEnum;
    calls.NetUserGetInfo = samba::UserGetInfo;
    calls.NetUserModalsGet = samba::UserModalsGet;
    calls.NetLocalGroupEnum = samba::LocalGroupEnum;
    calls.NetGroupEnum = samba::GroupEnum;
    calls.NetGroupGetUsers = samba::GroupGetUsers;
    calls.NetLocalGroupGetMembers = samba::LocalGroupGetMembers;
    calls.NetShareEnum = samba::ShareEnum;
    calls.NetShareGetInfo = samba::ShareGetInfo;
    calls.NetSessionEnum = samba::SessionEnum;
    calls.NetFileEnum = samba::FileEnum;
    return calls;
}();

const sim::backend::MprCalls kConnections{samba::AddConnection3, samba::AddConnection2, samba::CancelConnection2};

const sim::backend::RegistryCalls kRegistry{samba::ConnectRegistry, samba::OpenKey,     samba::QueryInfoKey,
                                            samba::EnumKey,         samba::EnumValue,   samba::QueryValue,
                                            samba::GetKeySecurity,  samba::CloseKey};

const sim::backend::ServiceCalls kServices{samba::OpenManager, samba::OpenOneService, samba::EnumServices,
                                           samba::QueryConfiguration, samba::CloseHandleOfService};

const sim::backend::FilesCalls kFiles{samba::FindFirst,         samba::FindNext,     samba::FindEnd,
                                      samba::NamedSecurityInfo, samba::AccountOfSid, samba::AccountOfName};

const sim::backend::LsaCalls kLsa{samba::OpenPolicy,
                                  samba::ClosePolicy,
                                  samba::FreeLsaMemory,
                                  samba::QueryInformationPolicy,
                                  samba::EnumerateTrustedDomains,
                                  samba::EnumerateAccountsWithUserRight};

const sim::backend::EventLogCalls kEventLogs{samba::OpenEventLogOf, samba::NumberOfRecordsOf,
                                             samba::ReadEventLogOf, samba::CloseEventLogOf};

const sim::backend::PrintingCalls kPrinting{samba::EnumPrintersOf};

}  // namespace

extern "C" __attribute__((visibility("default"))) const sim::backend::PrintingCalls* CorvaneBackendPrintingCalls()
{
    return &kPrinting;
}

extern "C" __attribute__((visibility("default"))) const sim::backend::EventLogCalls* CorvaneBackendEventLogCalls()
{
    return &kEventLogs;
}

extern "C" __attribute__((visibility("default"))) const sim::backend::LsaCalls* CorvaneBackendLsaCalls()
{
    return &kLsa;
}

extern "C" __attribute__((visibility("default"))) const sim::backend::ServiceCalls* CorvaneBackendServiceCalls()
{
    return &kServices;
}

extern "C" __attribute__((visibility("default"))) const sim::backend::RegistryCalls* CorvaneBackendRegistryCalls()
{
    return &kRegistry;
}

extern "C" __attribute__((visibility("default"))) const sim::backend::FilesCalls* CorvaneBackendFilesCalls()
{
    return &kFiles;
}

extern "C" __attribute__((visibility("default"))) const sim::backend::MprCalls* CorvaneBackendMprCalls()
{
    return &kConnections;
}

extern "C" __attribute__((visibility("default"))) const sim::backend::NetapiCalls* CorvaneBackendNetapiCalls()
{
    return &kCalls;
}
