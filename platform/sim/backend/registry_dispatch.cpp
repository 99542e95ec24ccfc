// The public registry calls: each goes to the backend in use when it offers
// the registry (which hands on what it does not reach), else to the
// simulated network's own.  Built with SIM_BACKEND_DISPATCH, so the names
// here are the public ones.
#include "calls.h"
#include "dispatch.h"

// Registry() is null for the simulated network and for a backend library without the registry
// table, and the sim_ function is there for both cases. Unlike netapi_dispatch.cpp, no sim_
// prototypes are declared here; they come with the includes.
#define DISPATCH(name, ...) \
    sim::backend::DispatchOrSimulate<&sim::backend::RegistryCalls::name>(sim::backend::Registry(), sim_##name, __VA_ARGS__)

// The key put in *phkResult belongs to whoever answered. Later calls with it take the same route,
// because the backend choice is fixed once made.
LSTATUS WINAPI RegConnectRegistryW(LPCWSTR lpMachineName, HKEY hKey, PHKEY phkResult)
{
    return DISPATCH(RegConnectRegistryW, lpMachineName, hKey, phkResult);
}

LSTATUS WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult)
{
    return DISPATCH(RegOpenKeyExW, hKey, lpSubKey, ulOptions, samDesired, phkResult);
}

// Nine neighbouring arguments are LPDWORD, so an exchanged pair would compile and put counts and
// lengths in the wrong places.
LSTATUS WINAPI RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                                LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                                LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                                PFILETIME lpftLastWriteTime)
{
    return DISPATCH(RegQueryInfoKeyW, hKey, lpClass, lpcchClass, lpReserved, lpcSubKeys, lpcbMaxSubKeyLen,
                    lpcbMaxClassLen, lpcValues, lpcbMaxValueNameLen, lpcbMaxValueLen, lpcbSecurityDescriptor,
                    lpftLastWriteTime);
}

LSTATUS WINAPI RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                             LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime)
{
    return DISPATCH(RegEnumKeyExW, hKey, dwIndex, lpName, lpcchName, lpReserved, lpClass, lpcchClass,
                    lpftLastWriteTime);
}

// lpcchValueName counts characters and lpcbData bytes. Both carry the buffer's size in and the
// length out, so the caller's own pointers are forwarded.
LSTATUS WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                             LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    return DISPATCH(RegEnumValueW, hKey, dwIndex, lpValueName, lpcchValueName, lpReserved, lpType, lpData, lpcbData);
}

LSTATUS WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                                LPDWORD lpcbData)
{
    return DISPATCH(RegQueryValueExW, hKey, lpValueName, lpReserved, lpType, lpData, lpcbData);
}

LSTATUS WINAPI RegGetKeySecurity(HKEY hKey, SECURITY_INFORMATION SecurityInformation,
                                 PSECURITY_DESCRIPTOR pSecurityDescriptor, LPDWORD lpcbSecurityDescriptor)
{
    return DISPATCH(RegGetKeySecurity, hKey, SecurityInformation, pSecurityDescriptor, lpcbSecurityDescriptor);
}

// Closing takes the same route as opening, so a key goes back to the side that handed it out.
LSTATUS WINAPI RegCloseKey(HKEY hKey) { return DISPATCH(RegCloseKey, hKey); }
