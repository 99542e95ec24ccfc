// Files and folders: listing a folder by pattern ("<folder>\*.*"), in UNC
// form ("\\SRV\Share\...", "\\SRV\C$\...") or in drive form on this computer.
#pragma once

#include "kernel.h"

#ifdef _WIN32
#include <windows.h>
#else

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define FILE_ATTRIBUTE_COMPRESSED 0x00000800
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAW* PWIN32_FIND_DATAW;
typedef WIN32_FIND_DATAW* LPWIN32_FIND_DATAW;

// INVALID_HANDLE_VALUE with the last error on failure: ERROR_PATH_NOT_FOUND,
// ERROR_FILE_NOT_FOUND (nothing matches), ERROR_DIRECTORY (the folder is a
// file), ERROR_BAD_NETPATH / ERROR_BAD_NET_NAME, ERROR_ACCESS_DENIED.
// Non-root folders list "." and ".." first.  The handle is closed with
// FindClose.
PLATFORM_API HANDLE WINAPI FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
PLATFORM_API BOOL WINAPI FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData);
PLATFORM_API BOOL WINAPI FindClose(HANDLE hFindFile);

#endif  // _WIN32
