// Servers and the workstation: a computer's own records, its domain's
// controller, and the browser's lists.  An Active Directory controller keeps
// no browse list and NetServerEnum has no public client, so the lists are
// made from what the domain knows: the domain list is the domain of the
// computer asked (CORVANE_SAMBA_SERVER when the call names none), and a
// domain's computers are its computer accounts, with server-type bits from
// the kind of account (controller or workstation trust).  Only the
// computer asked gives its version; the others list as version 0.0.
#include <algorithm>

#include "net_calls.h"
#include "net_records.h"
#include "netapi_client.h"

namespace samba {

namespace {

// Answers the server, workstation and domain-controller calls in Windows' record layouts, from
// plain UTF-8 records fetched through libnetapi. The entry points check their outputs first, turn
// the computer's name into a server with ServerOf, fetch, translate a failed status with
// WindowsStatus, and copy the result into a block the caller can free. ServerEnum draws on two
// sources, a single domain entry or a list built from machine accounts; both give ServerRecord, so
// they share the paging. No state is kept between calls: each page of an enumeration gathers its
// list again, and the resume handle is an index into it.
constexpr DWORD kControllerBits =
    SV_TYPE_WORKSTATION | SV_TYPE_SERVER | SV_TYPE_DOMAIN_CTRL | SV_TYPE_TIME_SOURCE | SV_TYPE_NT;
// Lacks the controller and time-source bits, so a filter on either of those finds controllers
// alone, while one on SV_TYPE_SERVER finds both kinds.
constexpr DWORD kMemberBits = SV_TYPE_WORKSTATION | SV_TYPE_SERVER | SV_TYPE_NT;

bool SameName(const std::string& a, const std::string& b) { return EqualsNoCase(FromUtf8(a), FromUtf8(b)); }

// Estimates what one entry takes in the block, so that HandOut can stop before the preferred
// length is passed. It has to count the same texts that Fill places for that level.
size_t ServerBytes(DWORD level, const ServerRecord& server)
{
    if (level == 100) return sizeof(SERVER_INFO_100) + TextBytes(server.name);
    return sizeof(SERVER_INFO_101) + TextBytes(server.name) + TextBytes(server.comment);
}

void Fill(RecordBlock<SERVER_INFO_100>& block, SERVER_INFO_100& record, const ServerRecord& server)
{
    record.sv100_platform_id = server.platformId;
    block.Text(record.sv100_name, server.name);
}

void Fill(RecordBlock<SERVER_INFO_101>& block, SERVER_INFO_101& record, const ServerRecord& server)
{
    record.sv101_platform_id = server.platformId;
    record.sv101_version_major = server.major;
    record.sv101_version_minor = server.minor;
    record.sv101_type = server.type;
    block.Text(record.sv101_name, server.name);
    block.Text(record.sv101_comment, server.comment);
}

// The level must be the one Record stands for: it picks the size estimate, while Record picks the
// Fill overload. The two are not checked against each other.
template <typename Record>
NET_API_STATUS HandOutServers(const std::vector<ServerRecord>& servers, DWORD level, DWORD prefmaxlen, LPBYTE* bufptr,
                              LPDWORD entriesread, LPDWORD totalentries, LPDWORD resume)
{
    return HandOut<Record, ServerRecord, DWORD>(
        servers, prefmaxlen, bufptr, entriesread, totalentries, resume,
        [level](const ServerRecord& server) { return ServerBytes(level, server); },
        [](RecordBlock<Record>& block, Record& record, const ServerRecord& server) { Fill(block, record, server); });
}

// The domain of the computer asked, with that computer as its browser.
uint32_t DomainsOf(const std::string& server, std::vector<ServerRecord>& domains)
{
    // The domain's name is not asked for directly; it is the group the computer says it belongs
    // to, so this costs one workstation request.
    WorkstationRecord workstation;
    if (uint32_t status = GetWorkstation(server, workstation)) return status;
    ServerRecord domain;
    domain.platformId = PLATFORM_ID_NT;
    domain.name = workstation.langroup;
    domain.type = SV_TYPE_DOMAIN_ENUM | SV_TYPE_NT;
    domain.comment = workstation.computer;
    domains.push_back(std::move(domain));
    return 0;
}

std::string WithoutDollar(std::string name)
{
    // Machine accounts end in a dollar sign that is no part of the computer's name: DC1$ gives
    // DC1. A name without one stays as it is.
    if (!name.empty() && name.back() == '$') name.pop_back();
    return name;
}

// Joins three account lists into browser entries. Any request that fails ends the whole list, so a
// caller never gets a partial one with a success status.
uint32_t ComputersOf(const std::string& server, const std::string& domain, DWORD servertype,
                     std::vector<ServerRecord>& computers)
{
    WorkstationRecord workstation;
    if (uint32_t status = GetWorkstation(server, workstation)) return status;
    // Only the domain of the computer asked can be listed. An empty name means that domain;
    // another one is answered as a domain without a browser.
    if (!domain.empty() && !SameName(domain, workstation.langroup)) return ERROR_NO_BROWSER_SERVERS_FOUND;
    // Level 101 is needed whatever level the caller wants, because level 100 brings no version.
    // The name in this record is also what finds the computer's own entry below.
    ServerRecord asked;
    if (uint32_t status = GetServer(server, 101, asked)) return status;
    // The kind of account comes from the account filters (the display
    // information's flags do not tell controllers from workstations), the
    // description from the display information.
    std::vector<AccountRecord> controllers, members, described;
    if (uint32_t status = ListUsers(server, FILTER_SERVER_TRUST_ACCOUNT, controllers)) return status;
    if (uint32_t status = ListUsers(server, FILTER_WORKSTATION_TRUST_ACCOUNT, members)) return status;
    if (uint32_t status = ListMachines(server, described)) return status;
    const auto add = [&](const AccountRecord& account, DWORD type) {
        ServerRecord computer;
        computer.platformId = PLATFORM_ID_NT;
        computer.name = WithoutDollar(account.name);
        computer.type = type;
        // Both names still carry the dollar sign here, so they are compared as accounts. An
        // account without display information keeps its comment empty.
        for (const AccountRecord& machine : described)
            if (SameName(machine.name, account.name)) computer.comment = machine.comment;
        // This comparison uses the stripped name, since a server reports itself without the dollar
        // sign.
        if (SameName(computer.name, asked.name)) {
            computer.major = asked.major;
            computer.minor = asked.minor;
        }
        // One shared bit is enough: SV_TYPE_DOMAIN_CTRL keeps controllers only, and a filter of 0
        // keeps nothing. SV_TYPE_ALL is let through without the bit test.
        if (servertype == SV_TYPE_ALL || (computer.type & servertype)) computers.push_back(std::move(computer));
    };
    for (const AccountRecord& account : controllers) add(account, kControllerBits);
    for (const AccountRecord& account : members) add(account, kMemberBits);
    // The browser lists its computers by name.
    std::sort(computers.begin(), computers.end(), [](const ServerRecord& a, const ServerRecord& b) {
        // Ignoring case keeps dc2 next to DC1. The sort also gives successive calls a common
        // order, which the resume index relies on.
        return CompareNoCase(FromUtf8(a.name).c_str(), FromUtf8(b.name).c_str()) < 0;
    });
    return 0;
}

}  // namespace

NET_API_STATUS ServerEnum(LPCWSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen, LPDWORD entriesread,
                          LPDWORD totalentries, DWORD servertype, LPCWSTR domain, LPDWORD resume_handle)
{
    // StartList accepts a null total, so this call has to refuse it itself.
    if (!totalentries) return ERROR_INVALID_PARAMETER;
    if (NET_API_STATUS status = StartList(bufptr, entriesread, totalentries)) return status;
    if (level != 100 && level != 101) return ERROR_INVALID_LEVEL;
    std::string server;
    if (NET_API_STATUS status = ServerOf(servername, server)) return status;
    std::vector<ServerRecord> servers;
    // SV_TYPE_ALL has every bit set, the domain bit included. Without the first test a request for
    // all computers would be answered with the domain.
    const bool domains = servertype != SV_TYPE_ALL && (servertype & SV_TYPE_DOMAIN_ENUM);
    // The domain argument and the other type bits play no part when domains are listed.
    const uint32_t status =
        domains ? DomainsOf(server, servers) : ComputersOf(server, ToUtf8(domain), servertype, servers);
    if (status != 0) return WindowsStatus(status);
    if (level == 100)
        return HandOutServers<SERVER_INFO_100>(servers, level, prefmaxlen, bufptr, entriesread, totalentries,
                                               resume_handle);
    return HandOutServers<SERVER_INFO_101>(servers, level, prefmaxlen, bufptr, entriesread, totalentries,
                                           resume_handle);
}

NET_API_STATUS ServerGetInfo(LMSTR servername, DWORD level, LPBYTE* bufptr)
{
    if (!bufptr) return ERROR_INVALID_PARAMETER;
    *bufptr = nullptr;
    // The output is already null by now, so a caller that frees it after an error frees nothing.
    if (level != 100 && level != 101) return ERROR_INVALID_LEVEL;
    std::string server;
    if (NET_API_STATUS status = ServerOf(servername, server)) return status;
    ServerRecord record;
    // The level goes along because at 100 GetServer fills only the platform and the name, which is
    // all that SERVER_INFO_100 takes.
    if (uint32_t status = GetServer(server, level, record)) return WindowsStatus(status);
    if (level == 100)
        return OneRecord<SERVER_INFO_100>(bufptr, [&](auto& block, SERVER_INFO_100& info) { Fill(block, info, record); });
    return OneRecord<SERVER_INFO_101>(bufptr, [&](auto& block, SERVER_INFO_101& info) { Fill(block, info, record); });
}

NET_API_STATUS WkstaGetInfo(LMSTR servername, DWORD level, LPBYTE* bufptr)
{
    if (!bufptr) return ERROR_INVALID_PARAMETER;
    *bufptr = nullptr;
    if (level != 100) return ERROR_INVALID_LEVEL;
    std::string server;
    if (NET_API_STATUS status = ServerOf(servername, server)) return status;
    WorkstationRecord record;
    if (uint32_t status = GetWorkstation(server, record)) return WindowsStatus(status);
    // OneRecord runs this before it returns, so capturing the local record by reference holds.
    return OneRecord<WKSTA_INFO_100>(bufptr, [&](auto& block, WKSTA_INFO_100& info) {
        info.wki100_platform_id = record.platformId;
        info.wki100_ver_major = record.major;
        info.wki100_ver_minor = record.minor;
        block.Text(info.wki100_computername, record.computer);
        block.Text(info.wki100_langroup, record.langroup);
    });
}

NET_API_STATUS GetDCName(LPCWSTR servername, LPCWSTR domainname, LPBYTE* bufptr)
{
    if (!bufptr) return ERROR_INVALID_PARAMETER;
    *bufptr = nullptr;
    std::string server;
    if (NET_API_STATUS status = ServerOf(servername, server)) return status;
    std::string name;
    if (uint32_t status = GetDcName(server, ToUtf8(domainname), name)) return WindowsStatus(status);
    // Windows gives the controller's name with two leading backslashes. DC1 becomes \\DC1, and a
    // name that already starts with them is left alone.
    if (name.rfind("\\\\", 0) != 0) name = "\\\\" + name;
    const WString wide = FromUtf8(name);
    LPVOID block = nullptr;
    // The answer is a bare string and not a record, so RecordBlock is not used. The extra
    // character is the terminator: \\DC1 takes 5 + 1 = 6 WCHARs.
    if (NetApiBufferAllocate(static_cast<DWORD>((wide.size() + 1) * sizeof(WCHAR)), &block) != NERR_Success)
        return ERROR_NOT_ENOUGH_MEMORY;
    std::memcpy(block, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
    *bufptr = static_cast<LPBYTE>(block);
    return NERR_Success;
}

}  // namespace samba
