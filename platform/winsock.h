// Windows Sockets 1.1, as far as name resolution: start-up and clean-up,
// gethostbyname over the network's computers and inet_ntoa.  A file that
// includes this header must not include the C library's socket headers
// (<netdb.h>, <netinet/in.h>, <arpa/inet.h>): the names are the same.
#pragma once

#include "platform_api.h"

#ifdef _WIN32
#include <winsock2.h>
#else

#define MAKEWORD(low, high) ((WORD)(((BYTE)(low)) | ((WORD)((BYTE)(high))) << 8))
#define LOBYTE(w) ((BYTE)((w)&0xff))
#define HIBYTE(w) ((BYTE)(((w) >> 8) & 0xff))

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

// The 64-bit layout (the vendor pointer before the texts).
struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
};
typedef WSADATA* LPWSADATA;

#define SOCKET_ERROR (-1)
#define AF_INET 2

#define WSABASEERR 10000
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSASYSNOTREADY 10091
#define WSAVERNOTSUPPORTED 10092
#define WSANOTINITIALISED 10093
#define WSAHOST_NOT_FOUND 11001
#define WSATRY_AGAIN 11002
#define WSANO_RECOVERY 11003
#define WSANO_DATA 11004

// Start-ups are counted for the process; each successful one wants one
// WSACleanup.  Versions below 1.1 are refused with WSAVERNOTSUPPORTED.
PLATFORM_API int WINAPI WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
PLATFORM_API int WINAPI WSACleanup();
// The sockets' last error is the thread's last error, as on Windows.
PLATFORM_API int WINAPI WSAGetLastError();
PLATFORM_API void WINAPI WSASetLastError(int iError);

struct in_addr {
    union {
        struct {
            unsigned char s_b1, s_b2, s_b3, s_b4;
        } S_un_b;
        struct {
            unsigned short s_w1, s_w2;
        } S_un_w;
        uint32_t S_addr;  // network byte order
    } S_un;
};
#define s_addr S_un.S_addr

struct hostent {
    char* h_name;
    char** h_aliases;
    short h_addrtype;
    short h_length;
    char** h_addr_list;  // in_addr records, null-terminated list
};
#define h_addr h_addr_list[0]

// The computer's name in the system code page (bare, any letter case).  The
// entry belongs to the calling thread and stays valid until its next call.
// Null with WSAHOST_NOT_FOUND for an unknown name, WSANO_DATA for a
// computer without addresses, WSANOTINITIALISED before WSAStartup.
PLATFORM_API hostent* WINAPI gethostbyname(const char* name);
// Dotted text in a per-thread buffer.
PLATFORM_API char* WINAPI inet_ntoa(in_addr in);
// Dotted text to a network-order address; INADDR_NONE when malformed.
#define INADDR_NONE 0xffffffffu
PLATFORM_API ULONG WINAPI inet_addr(const char* cp);

#endif  // _WIN32
