// The kernel family: the thread's last error, the computer name and Windows
// directory, message tables (FormatMessageW, message modules loaded as data
// files), local memory, and time with its conversions and date pictures.
#pragma once

#include "platform_api.h"
#include "winerror.h"

#ifdef _WIN32
#include <windows.h>
#else

#include <cstdarg>

// ---- Last error (kept per thread) ----
PLATFORM_API DWORD WINAPI GetLastError();
PLATFORM_API void WINAPI SetLastError(DWORD dwErrCode);

// ---- This computer ----
#define MAX_COMPUTERNAME_LENGTH 15
// nSize: in, the buffer's characters; out, the name's length (success) or the
// characters needed with the terminator (ERROR_BUFFER_OVERFLOW).
#define ERROR_BUFFER_OVERFLOW 111L
PLATFORM_API BOOL WINAPI GetComputerNameW(LPWSTR lpBuffer, LPDWORD nSize);
// The local computer's system root ("C:\WINDOWS").  Returns the length
// without the terminator, or the size needed with it when uSize is too small.
PLATFORM_API UINT WINAPI GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize);
PLATFORM_API UINT WINAPI GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize);
PLATFORM_API UINT WINAPI GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize);

// ---- Local memory ----
#define LMEM_FIXED 0x0000
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
PLATFORM_API HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes);
// NULL on success; the block itself (with ERROR_INVALID_HANDLE) when it is
// not a live local block.
PLATFORM_API HLOCAL WINAPI LocalFree(HLOCAL hMem);

// ---- Modules: message files loaded as data ----
#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE 0x00000040
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020
// Only modules that carry message tables can be loaded: "netmsg.dll" (by
// its bare name or a path into the system directory) and the message files
// the network's computers hold, by a local path of this computer or through
// a computer's administrative share ("\\NAME\ADMIN$\System32\x.dll",
// "\\NAME\C$\WINDOWS\System32\x.dll"; a bare name is looked for in the
// system directory, a name without extension gets ".dll").  Anything else
// fails with ERROR_MOD_NOT_FOUND; the computer's reachability and access
// rule apply (ERROR_BAD_NETPATH, its denial), another share answers
// ERROR_BAD_NET_NAME.
PLATFORM_API HMODULE WINAPI LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
PLATFORM_API BOOL WINAPI FreeLibrary(HMODULE hLibModule);

// ---- Messages ----
#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FF

#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_SYS_DEFAULT 0x02
#define SUBLANG_ENGLISH_US 0x01
#define MAKELANGID(primary, sub) ((((WORD)(sub)) << 10) | (WORD)(primary))
#define PRIMARYLANGID(lgid) ((WORD)(lgid)&0x3ff)
#define SUBLANGID(lgid) ((WORD)(lgid) >> 10)

// The system's table holds English (1033) texts.  Language 0 (any), the
// neutral language with the user's or the system's default sub-language
// (0x0400, 0x0800) and 1033 find them; any other language fails with
// ERROR_RESOURCE_LANG_NOT_FOUND.  A module's tables are per language: the
// one asked for, else its neutral sub-language, else the neutral language
// (0 takes the neutral table, then 1033, then any; 0x0400 and 0x0800 are
// 1033); a module without tables fails with ERROR_RESOURCE_TYPE_NOT_FOUND.
// Texts end in "\r\n" as Windows' do.
// Inserts: %1 ... %99 (with an optional !printf-format!, "s" when none),
// %n line break, %0 end without line break, %% %. %! %space %t %r literals.
// With FORMAT_MESSAGE_ARGUMENT_ARRAY, Arguments points to an array of
// DWORD_PTR values (texts as LPCWSTR pointers); otherwise to a va_list.
// Unknown message: 0 with ERROR_MR_MID_NOT_FOUND; result too long for
// nSize characters: 0 with ERROR_INSUFFICIENT_BUFFER.  With
// FORMAT_MESSAGE_ALLOCATE_BUFFER, lpBuffer is an LPWSTR* that receives a
// block to release with LocalFree.
PLATFORM_API DWORD WINAPI FormatMessageW(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId,
                                         LPWSTR lpBuffer, DWORD nSize, va_list* Arguments);

// ---- Time ----
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
typedef FILETIME* PFILETIME;
typedef FILETIME* LPFILETIME;
typedef const FILETIME* LPCFILETIME;

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;      // 1-12
    WORD wDayOfWeek;  // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
typedef SYSTEMTIME* PSYSTEMTIME;
typedef SYSTEMTIME* LPSYSTEMTIME;
typedef const SYSTEMTIME* LPCSYSTEMTIME;

// FILETIME counts 100-nanosecond intervals since 1601-01-01 UTC; local
// times follow the process's time zone (TZ), daylight saving included.
PLATFORM_API void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime);
PLATFORM_API void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime);
PLATFORM_API void WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);
PLATFORM_API BOOL WINAPI FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
PLATFORM_API BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
PLATFORM_API BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime);
PLATFORM_API BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime);
PLATFORM_API LONG WINAPI CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2);

// ---- Date and time pictures (the user's locale is English, United States) ----
#define DATE_SHORTDATE 0x00000001
#define DATE_LONGDATE 0x00000002
#define TIME_NOMINUTESORSECONDS 0x00000001
#define TIME_NOSECONDS 0x00000002
#define TIME_NOTIMEMARKER 0x00000004
#define TIME_FORCE24HOURFORMAT 0x00000008
// lpDate/lpTime null = now (local).  Pictures: d dd ddd dddd M MM MMM MMMM
// y yy yyyy, h hh H HH m mm s ss t tt, 'quoted text'.  Without a picture,
// DATE_SHORTDATE is "M/d/yyyy", DATE_LONGDATE "dddd, MMMM d, yyyy", the
// time "h:mm:ss tt".  cchDate 0 asks for the size needed (with the
// terminator); too small a buffer fails with ERROR_INSUFFICIENT_BUFFER.
PLATFORM_API int WINAPI GetDateFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCWSTR lpFormat,
                                       LPWSTR lpDateStr, int cchDate);
PLATFORM_API int WINAPI GetTimeFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCWSTR lpFormat,
                                       LPWSTR lpTimeStr, int cchTime);

#endif  // _WIN32
