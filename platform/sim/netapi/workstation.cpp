// The workstation record and the domain controllers.
#include "platform/netapi.h"
#include "platform/sim/gate.h"
#include "platform/sim/records.h"

using namespace sim;

NET_API_STATUS NetWkstaGetInfo(LMSTR servername, DWORD level, LPBYTE* bufptr)
{
    if (!bufptr) return ERROR_INVALID_PARAMETER;
    *bufptr = nullptr;
    // Only level 100 is answered, and others are refused before the server is reached.
    if (level != 100) return ERROR_INVALID_LEVEL;
    Target target;
    if (DWORD status = Reach(servername, "NetWkstaGetInfo", target)) return status;
    const Computer& computer = *target.computer;
    Records<WKSTA_INFO_100> records(1);
    records[0].wki100_platform_id = computer.platformId;
    records[0].wki100_ver_major = computer.major;
    records[0].wki100_ver_minor = computer.minor;
    records.Text(records[0].wki100_computername, computer.name);
    // The computer holds its domain as an index into the network's domains, and that domain's name
    // fills the langroup field.
    records.Text(records[0].wki100_langroup, target.network->domains[computer.domain].name);
    *bufptr = static_cast<LPBYTE>(records.Finish(BufferKind::Net));
    return *bufptr ? NERR_Success : ERROR_NOT_ENOUGH_MEMORY;
}

NET_API_STATUS NetGetDCName(LPCWSTR servername, LPCWSTR domainname, LPBYTE* bufptr)
{
    if (!bufptr) return ERROR_INVALID_PARAMETER;
    *bufptr = nullptr;
    Target target;
    if (DWORD status = Reach(servername, "NetGetDCName", target)) return status;
    const Network& network = *target.network;
    // A null or empty domain name means the domain of the computer reached. A name the network
    // does not know gives a null domain.
    const Domain* domain =
        domainname && *domainname ? network.FindDomain(domainname) : &network.domains[target.computer->domain];
    // A negative index marks a domain without a primary controller, and it must be caught before
    // it is used to index the computers.
    if (!domain || domain->primaryController < 0) return NERR_DCNotFound;
    WString name = u"\\\\" + network.computers[domain->primaryController].name;
    // The answer is a bare text such as \\DC01 and not a record, so the block is allocated
    // directly.
    void* block = AllocateBuffer(BufferKind::Net, TextBytes(name));
    if (!block) return ERROR_NOT_ENOUGH_MEMORY;
    std::memcpy(block, name.c_str(), TextBytes(name));
    *bufptr = static_cast<LPBYTE>(block);
    return NERR_Success;
}
