// The registry family (ADVAPI32), local and remote: predefined roots,
// RegConnectRegistryW for another computer's roots, key opening in the
// 32- and 64-bit views, queries and enumeration of keys and values, and a
// key's security.  Every call returns a Windows status (LONG).
#pragma once

#include "kernel.h"
#include "security.h"

#ifdef _WIN32
#include <windows.h>
#else

typedef struct HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef ACCESS_MASK REGSAM;
typedef LONG LSTATUS;

// The predefined roots: 0x80000000 ... sign-extended to the pointer's width.
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))
#define HKEY_PERFORMANCE_DATA ((HKEY)(ULONG_PTR)((LONG)0x80000004))
#define HKEY_CURRENT_CONFIG ((HKEY)(ULONG_PTR)((LONG)0x80000005))
#define HKEY_DYN_DATA ((HKEY)(ULONG_PTR)((LONG)0x80000006))

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_WOW64_RES 0x0300
#define KEY_READ ((STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY) & ~SYNCHRONIZE)
#define KEY_WRITE ((STANDARD_RIGHTS_WRITE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY) & ~SYNCHRONIZE)
#define KEY_EXECUTE (KEY_READ & ~SYNCHRONIZE)
#define KEY_ALL_ACCESS                                                                                      \
    ((STANDARD_RIGHTS_ALL | KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS | \
      KEY_NOTIFY | KEY_CREATE_LINK) &                                                                       \
     ~SYNCHRONIZE)

#define REG_OPTION_RESERVED 0x00000000L
#define REG_OPTION_OPEN_LINK 0x00000008L

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_RESOURCE_LIST 8
#define REG_FULL_RESOURCE_DESCRIPTOR 9
#define REG_RESOURCE_REQUIREMENTS_LIST 10
#define REG_QWORD 11
#define REG_QWORD_LITTLE_ENDIAN 11

// lpMachineName null, empty or this computer's name: the local root.
// Another computer offers HKEY_LOCAL_MACHINE and HKEY_USERS, and the other
// roots its description holds (ERROR_INVALID_HANDLE otherwise, and for an
// unknown root).  The result is closed with RegCloseKey.
PLATFORM_API LSTATUS WINAPI RegConnectRegistryW(LPCWSTR lpMachineName, HKEY hKey, PHKEY phkResult);
// lpSubKey null or empty: a new handle to hKey's own key.  Names compare
// without regard to letter case.  On a 64-bit computer KEY_WOW64_32KEY
// shows HKLM\SOFTWARE through its Wow6432Node branch; without a view flag
// the 64-bit view is used (this is a 64-bit process); a 32-bit computer has
// one view and ignores the flags.  ERROR_FILE_NOT_FOUND for a missing key,
// ERROR_ACCESS_DENIED for a key that refuses the reader.
PLATFORM_API LSTATUS WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                                          PHKEY phkResult);
// Lengths of names in characters without the terminator; value data in bytes.
PLATFORM_API LSTATUS WINAPI RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                                             LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                                             LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                                             LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime);
// Subkeys come in name order.  lpcchName: in, the buffer's characters with
// the terminator; out, the name's length.  ERROR_MORE_DATA when the name
// does not fit, ERROR_NO_MORE_ITEMS past the last subkey.
PLATFORM_API LSTATUS WINAPI RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName,
                                          LPDWORD lpReserved, LPWSTR lpClass, LPDWORD lpcchClass,
                                          PFILETIME lpftLastWriteTime);
// Values come in the order they were written.  Name as RegEnumKeyExW;
// lpData null with lpcbData: the size only; too small a buffer:
// ERROR_MORE_DATA with the size needed.
PLATFORM_API LSTATUS WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                                          LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
// lpValueName null or "": the default value.  Texts are stored with their
// terminator (and a multi-string with its final empty string), so the size
// counts them.  ERROR_FILE_NOT_FOUND for a missing value.
PLATFORM_API LSTATUS WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                             LPBYTE lpData, LPDWORD lpcbData);
// A self-relative descriptor copied into the caller's buffer;
// ERROR_INSUFFICIENT_BUFFER with the size needed when it does not fit.
PLATFORM_API LSTATUS WINAPI RegGetKeySecurity(HKEY hKey, SECURITY_INFORMATION SecurityInformation,
                                              PSECURITY_DESCRIPTOR pSecurityDescriptor, LPDWORD lpcbSecurityDescriptor);
// Also for the remote roots of RegConnectRegistryW; the predefined roots
// need no closing (closing one is harmless).
PLATFORM_API LSTATUS WINAPI RegCloseKey(HKEY hKey);

#endif  // _WIN32
