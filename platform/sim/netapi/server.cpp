// Servers: a computer's own record, and the browser's lists of domains and
// of a domain's computers.
#include <vector>

#include "paging.h"
#include "platform/sim/names.h"
#include "server_info.h"

namespace {

using namespace sim;

// SV_TYPE_ALL has all bits set, the domain bit among them. Without the first test a request for
// all computers would be taken for one for domains.
bool WantsDomains(DWORD servertype) { return servertype != SV_TYPE_ALL && (servertype & SV_TYPE_DOMAIN_ENUM); }

// The computer a domain's list names as its master browser: the primary
// controller, else the first listed computer with the master-browser bit,
// else the first listed computer.
const WString& MasterBrowser(const Network& network, const Domain& domain)
{
    // Static, since the function returns a reference that must outlive the call.
    static const WString none;
    // A negative index means that the domain has no primary controller; 0 is a valid computer.
    if (domain.primaryController >= 0) return network.computers[domain.primaryController].name;
    for (uint32_t index : domain.browser)
        if (network.computers[index].type & SV_TYPE_MASTER_BROWSER) return network.computers[index].name;
    // The emptiness test must come first, because front() may not be called on an empty list.
    return domain.browser.empty() ? none : network.computers[domain.browser.front()].name;
}

// Lists the network's domains, one record each. The page is chosen first, then only its entries
// are written, and the out values are set once the buffer exists.
template <typename Record>
NET_API_STATUS EnumerateDomains(const Target& target, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen,
                                LPDWORD entriesread, LPDWORD totalentries, LPDWORD resume)
{
    const Network& network = *target.network;
    const size_t total = network.domains.size();
    // ChoosePage passes positions in the whole list, its start already added, so i indexes the
    // domains directly here.
    Page page = ChoosePage(total, ResumeFrom(resume), prefmaxlen, target, [&](size_t i) {
        return ServerRecordBytes(level, network.domains[i].name, MasterBrowser(network, network.domains[i]));
    });
    Records<Record> records(page.count);
    for (size_t i = 0; i < page.count; ++i) {
        // Here i counts within the page and needs the start added: with a page that begins at 5,
        // record 0 describes domain 5.
        const Domain& domain = network.domains[page.first + i];
        Record& record = records[i];
        if constexpr (std::is_same_v<Record, SERVER_INFO_100>) {
            record.sv100_platform_id = PLATFORM_ID_NT;
            records.Text(record.sv100_name, domain.name);
        } else {
            record.sv101_platform_id = PLATFORM_ID_NT;
            record.sv101_version_major = 0;
            record.sv101_version_minor = 0;
            record.sv101_type = SV_TYPE_DOMAIN_ENUM | SV_TYPE_NT;
            records.Text(record.sv101_name, domain.name);
            // In a domain's record the comment field carries the name of its master browser, which
            // is why that name was measured above.
            records.Text(record.sv101_comment, MasterBrowser(network, domain));
        }
    }
    *bufptr = static_cast<LPBYTE>(records.Finish(BufferKind::Net));
    // A null buffer is a failure only when there were entries to write. An empty page goes on and
    // reports success or more data as usual.
    if (page.count && !*bufptr) return ERROR_NOT_ENOUGH_MEMORY;
    *entriesread = static_cast<DWORD>(page.count);
    *totalentries = static_cast<DWORD>(total);
    // Set only after the buffer is known to exist, so a call that runs out of memory leaves the
    // caller's position as it was and can be repeated.
    SetResume(resume, page);
    // ERROR_MORE_DATA still comes with a filled buffer and valid counts.
    return page.more ? ERROR_MORE_DATA : NERR_Success;
}

// Lists one domain's computers by type. The filter runs over the whole browser list before the
// page is chosen, so the total and the resume position count matching computers only.
template <typename Record>
NET_API_STATUS EnumerateComputers(const Target& target, const Domain& domain, DWORD level, DWORD servertype,
                                  LPBYTE* bufptr, DWORD prefmaxlen, LPDWORD entriesread, LPDWORD totalentries,
                                  LPDWORD resume)
{
    const Network& network = *target.network;
    std::vector<const Computer*> matching;
    for (uint32_t index : domain.browser) {
        const Computer& computer = network.computers[index];
        // One common bit is enough: a mask of two types keeps a computer that has either. A mask
        // of 0 matches no computer.
        if (servertype == SV_TYPE_ALL || (computer.type & servertype)) matching.push_back(&computer);
    }
    Page page = ChoosePage(matching.size(), ResumeFrom(resume), prefmaxlen, target, [&](size_t i) {
        return ServerRecordBytes(level, matching[i]->name, *matching[i]->comment);
    });
    Records<Record> records(page.count);
    // As in EnumerateDomains, the page's start is added to find the entry, while the record index
    // starts at 0.
    for (size_t i = 0; i < page.count; ++i) FillServerRecord(records, i, *matching[page.first + i]);
    *bufptr = static_cast<LPBYTE>(records.Finish(BufferKind::Net));
    if (page.count && !*bufptr) return ERROR_NOT_ENOUGH_MEMORY;
    *entriesread = static_cast<DWORD>(page.count);
    *totalentries = static_cast<DWORD>(matching.size());
    SetResume(resume, page);
    return page.more ? ERROR_MORE_DATA : NERR_Success;
}

}  // namespace

NET_API_STATUS NetServerEnum(LPCWSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen, LPDWORD entriesread,
                             LPDWORD totalentries, DWORD servertype, LPCWSTR domain, LPDWORD resume_handle)
{
    // All three pointers are tested before any of them is written, so a refused call changes
    // nothing.
    if (!bufptr || !entriesread || !totalentries) return ERROR_INVALID_PARAMETER;
    *bufptr = nullptr;
    *entriesread = 0;
    *totalentries = 0;
    if (level != 100 && level != 101) return ERROR_INVALID_LEVEL;
    Target target;
    if (DWORD status = Reach(servername, "NetServerEnum", target, true)) return status;
    // Handled before the domain name is looked at; for a list of domains that argument has no
    // effect.
    if (WantsDomains(servertype)) {
        return level == 100 ? EnumerateDomains<SERVER_INFO_100>(target, level, bufptr, prefmaxlen, entriesread,
                                                                totalentries, resume_handle)
                            : EnumerateDomains<SERVER_INFO_101>(target, level, bufptr, prefmaxlen, entriesread,
                                                                totalentries, resume_handle);
    }
    // A null or empty name means the domain of the computer reached, which need not be the
    // caller's own.
    const Domain* listed =
        domain && *domain ? target.network->FindDomain(domain) : &target.network->domains[target.computer->domain];
    if (!listed) return ERROR_NO_BROWSER_SERVERS_FOUND;
    return level == 100 ? EnumerateComputers<SERVER_INFO_100>(target, *listed, level, servertype, bufptr, prefmaxlen,
                                                              entriesread, totalentries, resume_handle)
                        : EnumerateComputers<SERVER_INFO_101>(target, *listed, level, servertype, bufptr, prefmaxlen,
                                                              entriesread, totalentries, resume_handle);
}

// Describes one computer, so there is no paging: a single record, filled by the same
// FillServerRecord that the computer list uses.
NET_API_STATUS NetServerGetInfo(LMSTR servername, DWORD level, LPBYTE* bufptr)
{
    if (!bufptr) return ERROR_INVALID_PARAMETER;
    *bufptr = nullptr;
    if (level != 100 && level != 101) return ERROR_INVALID_LEVEL;
    Target target;
    if (DWORD status = Reach(servername, "NetServerGetInfo", target)) return status;
    if (level == 100) {
        // Each level needs its own Records object, as the record type is part of its type.
        Records<SERVER_INFO_100> records(1);
        FillServerRecord(records, 0, *target.computer);
        *bufptr = static_cast<LPBYTE>(records.Finish(BufferKind::Net));
    } else {
        Records<SERVER_INFO_101> records(1);
        FillServerRecord(records, 0, *target.computer);
        *bufptr = static_cast<LPBYTE>(records.Finish(BufferKind::Net));
    }
    // One record was asked for in either case, so a null buffer here can only mean that building
    // it failed.
    return *bufptr ? NERR_Success : ERROR_NOT_ENOUGH_MEMORY;
}
