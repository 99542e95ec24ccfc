// Declaration conventions shared by the Windows family headers (kernel.h,
// netapi.h, registry.h ...).  The calls keep Windows' names and signatures
// but have C++ linkage here: the library that answers them (the simulated
// network, or a backend over another network library) can then call a C
// library of the same names without the two colliding, and no libc name
// (gethostbyname, inet_ntoa) is ever interposed for the rest of the process.
#pragma once

#include "wintypes.h"

#ifndef _WIN32

// The family calls are the public face of their library even when it is
// built with hidden visibility.
#define PLATFORM_API __attribute__((visibility("default")))
#define NTAPI

typedef BYTE BOOLEAN;
typedef DWORD ACCESS_MASK;
typedef ACCESS_MASK* PACCESS_MASK;
typedef WCHAR* PWSTR;
typedef const WCHAR* PCWSTR;
typedef PVOID HLOCAL;
typedef PVOID HGLOBAL;
typedef HANDLE* PHANDLE;
typedef HANDLE* LPHANDLE;
typedef DWORD* PDWORD;
typedef ULONG* PULONG;
typedef USHORT* PUSHORT;
typedef unsigned char UCHAR;
typedef UCHAR* PUCHAR;
typedef WORD* LPWORD;
typedef BYTE* PBYTE;
typedef DWORD_PTR* PDWORD_PTR;
typedef ULONG_PTR* PULONG_PTR;

#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define ANYSIZE_ARRAY 1
#define MAX_PATH 260

#endif  // _WIN32
