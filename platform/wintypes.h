// Basic Windows data types, status codes and calling conventions, declared
// with the names and meanings the Windows SDK gives them, so that the
// servers' code reads the same on Linux and on Windows.  On a Windows build
// this header forwards to the SDK instead.
#pragma once

#ifdef _WIN32
// The family headers include the SDK parts they need (winsock2.h, objbase.h,
// lm.h ...) themselves; the lean windows.h keeps winsock.h out, and
// NOMINMAX keeps std::min and std::max usable.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <objbase.h>
#include <windows.h>

#include <string>
using WString = std::wstring;
#ifndef WTEXT
#define WTEXT(s) L##s
#endif
#else

#include <cstddef>
#include <cstdint>
#include <string>

// Interface methods and exported entry points use the platform calling
// convention; on 32-bit Windows that is __stdcall, here the default one.
#define STDMETHODCALLTYPE
#define STDAPICALLTYPE
#define WINAPI
#define STDAPI extern "C" HRESULT STDAPICALLTYPE
#define STDAPI_(type) extern "C" type STDAPICALLTYPE
#define STDMETHOD(name) virtual HRESULT STDMETHODCALLTYPE name
#define STDMETHOD_(type, name) virtual type STDMETHODCALLTYPE name

typedef char CHAR;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int INT;
typedef unsigned int UINT;
typedef int32_t BOOL;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef float FLOAT;
typedef double DOUBLE;
typedef uintptr_t ULONG_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef uintptr_t DWORD_PTR;
typedef size_t SIZE_T;
typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef BOOL* LPBOOL;
typedef BYTE* LPBYTE;

// Windows' wide character is 16 bits (UTF-16 code units).
typedef char16_t WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
// Wide literals: L"..." on Windows, u"..." here.
#define OLESTR(s) u##s
#define WTEXT(s) u##s

typedef LONG HRESULT;
typedef LONG SCODE;
typedef DWORD LCID;
typedef void* HANDLE;
typedef void* HMODULE;
typedef void* HINSTANCE;
typedef struct HWND__* HWND;

using WString = std::basic_string<WCHAR>;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define MAKELCID(lang, sort) ((DWORD)((WORD)(lang)) | ((DWORD)((WORD)(sort)) << 16))
#define LOCALE_USER_DEFAULT ((LCID)0x0400)
#define LOCALE_SYSTEM_DEFAULT ((LCID)0x0800)
#define LOCALE_NEUTRAL ((LCID)0)

// ---- GUIDs ----
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef IID* LPIID;
typedef CLSID* LPCLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

inline bool IsEqualGUID(REFGUID a, REFGUID b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) { return !IsEqualGUID(a, b); }

// ---- HRESULT helpers and codes ----
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
#define HRESULT_CODE(hr) ((hr)&0xFFFF)
#define HRESULT_FACILITY(hr) (((hr) >> 16) & 0x1FFF)
#define SEVERITY_ERROR 1
#define FACILITY_WIN32 7
#define FACILITY_ITF 4
#define FACILITY_DISPATCH 2
#define MAKE_HRESULT(sev, fac, code) ((HRESULT)(((uint32_t)(sev) << 31) | ((uint32_t)(fac) << 16) | ((uint32_t)(code))))
inline constexpr HRESULT HRESULT_FROM_WIN32(uint32_t x)
{
    return (HRESULT)(x) <= 0 ? (HRESULT)(x) : (HRESULT)(((x)&0x0000FFFFu) | (FACILITY_WIN32 << 16) | 0x80000000u);
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = (HRESULT)0x80004001u;
constexpr HRESULT E_NOINTERFACE = (HRESULT)0x80004002u;
constexpr HRESULT E_POINTER = (HRESULT)0x80004003u;
constexpr HRESULT E_ABORT = (HRESULT)0x80004004u;
constexpr HRESULT E_FAIL = (HRESULT)0x80004005u;
constexpr HRESULT E_UNEXPECTED = (HRESULT)0x8000FFFFu;
constexpr HRESULT E_ACCESSDENIED = (HRESULT)0x80070005u;
constexpr HRESULT E_HANDLE = (HRESULT)0x80070006u;
constexpr HRESULT E_OUTOFMEMORY = (HRESULT)0x8007000Eu;
constexpr HRESULT E_INVALIDARG = (HRESULT)0x80070057u;

constexpr HRESULT CLASS_E_NOAGGREGATION = (HRESULT)0x80040110u;
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = (HRESULT)0x80040111u;
constexpr HRESULT REGDB_E_READREGDB = (HRESULT)0x80040150u;
constexpr HRESULT REGDB_E_WRITEREGDB = (HRESULT)0x80040151u;
constexpr HRESULT REGDB_E_KEYMISSING = (HRESULT)0x80040152u;
constexpr HRESULT REGDB_E_CLASSNOTREG = (HRESULT)0x80040154u;
constexpr HRESULT REGDB_E_IIDNOTREG = (HRESULT)0x80040155u;
constexpr HRESULT CO_E_NOTINITIALIZED = (HRESULT)0x800401F0u;
constexpr HRESULT CO_E_CLASSSTRING = (HRESULT)0x800401F3u;
constexpr HRESULT CO_E_DLLNOTFOUND = (HRESULT)0x800401F8u;
constexpr HRESULT CO_E_ERRORINDLL = (HRESULT)0x800401F9u;
constexpr HRESULT SELFREG_E_TYPELIB = (HRESULT)0x80040200u;
constexpr HRESULT SELFREG_E_CLASS = (HRESULT)0x80040201u;
constexpr HRESULT RPC_E_CHANGED_MODE = (HRESULT)0x80010106u;

// Win32 status codes the runtime itself produces.
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_DATA 13L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_BAD_FORMAT 11L

#endif  // _WIN32
