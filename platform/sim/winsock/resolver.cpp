// Windows Sockets start-up and the resolution of computer names to the
// addresses the network description gives them.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sim/gate.h"
#include "platform/sim/names.h"
#include "platform/winsock.h"
#include "platform/wtext.h"

namespace {

// WSAStartup calls not yet matched by a WSACleanup. One count serves the whole process, so it is
// atomic; gethostbyname refuses to work while it is zero.
std::atomic<int> g_startups{0};

// The host entry of the calling thread, valid until its next lookup.
struct ThreadEntry {
    hostent entry{};
    std::string name;
    std::vector<in_addr> addresses;
    // Points into `addresses` and ends with a null pointer, so it has to be rebuilt whenever that
    // vector changes.
    std::vector<char*> addressList;
    char* noAliases[1] = {nullptr};
    char dotted[16] = {};
};

ThreadEntry& Entry()
{
    thread_local ThreadEntry entry;
    return entry;
}

// Rebuilds the calling thread's entry and returns a pointer into it. The caller must not free it,
// and the thread's next lookup overwrites it.
hostent* Fill(const std::string& name, const std::vector<uint32_t>& addresses)
{
    ThreadEntry& t = Entry();
    t.name = name;
    t.addresses.clear();
    for (uint32_t address : addresses) {
        in_addr value{};
        value.s_addr = address;
        t.addresses.push_back(value);
    }
    t.addressList.clear();
    // Element addresses are taken only after the vector has stopped growing, since push_back may
    // move its elements.
    for (in_addr& address : t.addresses) t.addressList.push_back(reinterpret_cast<char*>(&address));
    t.addressList.push_back(nullptr);
    t.entry.h_name = t.name.data();
    t.entry.h_aliases = t.noAliases;
    t.entry.h_addrtype = AF_INET;
    t.entry.h_length = 4;
    t.entry.h_addr_list = t.addressList.data();
    return &t.entry;
}

}  // namespace

int WINAPI WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData)
{
    if (!lpWSAData) return WSAEFAULT;
    BYTE major = LOBYTE(wVersionRequested), minor = HIBYTE(wVersionRequested);
    // The low byte is the major version: 0x0101 asks for 1.1, the lowest accepted.
    if (major < 1 || (major == 1 && minor < 1)) return WSAVERNOTSUPPORTED;
    std::memset(lpWSAData, 0, sizeof *lpWSAData);
    // A request above 2.2 is answered with 2.2; a lower one, such as 1.1, is given back unchanged.
    lpWSAData->wVersion = major > 2 || (major == 2 && minor > 2) ? MAKEWORD(2, 2) : wVersionRequested;
    lpWSAData->wHighVersion = MAKEWORD(2, 2);
    std::snprintf(lpWSAData->szDescription, sizeof lpWSAData->szDescription, "WinSock 2.0");
    std::snprintf(lpWSAData->szSystemStatus, sizeof lpWSAData->szSystemStatus, "Running");
    ++g_startups;
    return 0;
}

int WINAPI WSACleanup()
{
    // Lowers the count without letting it fall below zero when threads race. A failed exchange
    // reloads `current`; a successful one leaves the old, positive value there, so the check below
    // fails only when nothing was left to match.
    int current = g_startups.load();
    while (current > 0 && !g_startups.compare_exchange_weak(current, current - 1)) {
    }
    if (current <= 0) {
        SetLastError(WSANOTINITIALISED);
        return SOCKET_ERROR;
    }
    return 0;
}

int WINAPI WSAGetLastError() { return static_cast<int>(GetLastError()); }

void WINAPI WSASetLastError(int iError) { SetLastError(static_cast<DWORD>(iError)); }

ULONG WINAPI inet_addr(const char* cp)
{
    if (!cp) return INADDR_NONE;
    unsigned parts[4];
    char tail = 0;
    if (std::sscanf(cp, "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4) return INADDR_NONE;
    for (unsigned part : parts)
        if (part > 255) return INADDR_NONE;
    return parts[0] | (parts[1] << 8) | (parts[2] << 16) | (parts[3] << 24);
}

char* WINAPI inet_ntoa(in_addr in)
{
    ThreadEntry& t = Entry();
    std::snprintf(t.dotted, sizeof t.dotted, "%u.%u.%u.%u", in.S_un.S_un_b.s_b1, in.S_un.S_un_b.s_b2,
                  in.S_un.S_un_b.s_b3, in.S_un.S_un_b.s_b4);
    return t.dotted;
}

hostent* WINAPI gethostbyname(const char* name)
{
    if (g_startups.load() <= 0) {
        SetLastError(WSANOTINITIALISED);
        return nullptr;
    }
    if (!name) {
        SetLastError(WSAEFAULT);
        return nullptr;
    }
    uint32_t literal = inet_addr(name);
    // Numeric addresses and localhost are answered before the network is consulted, so no injected
    // fault applies to them.
    if (literal != INADDR_NONE) return Fill(name, {literal});
    if (sim::SameName(FromUtf8(name), u"localhost")) return Fill("localhost", {0x0100007F});

    auto installation = sim::CurrentInstallation();
    const sim::Network& network = *installation->network();
    const sim::Computer* computer = network.FindComputer(FromUtf8(name));
    if (!computer) {
        SetLastError(WSAHOST_NOT_FOUND);
        return nullptr;
    }
    if (DWORD status = sim::InjectedFault(*computer, "gethostbyname")) {
        SetLastError(status);
        return nullptr;
    }
    // A copy, so that the loopback address can be added without touching the network description.
    std::vector<uint32_t> addresses = computer->addresses;
    // A computer always resolves its own name.
    if (addresses.empty() && computer == &network.Local()) addresses.push_back(0x0100007F);
    if (addresses.empty()) {
        SetLastError(WSANO_DATA);
        return nullptr;
    }
    return Fill(ToUtf8(computer->name), addresses);
}
