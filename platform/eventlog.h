// Event logs of a computer: opening a named log or a saved log file,
// counting and reading its records.  Message texts of the records come from
// the sources' message files (LoadLibraryExW + FormatMessageW, kernel.h).
#pragma once

#include "kernel.h"

#ifdef _WIN32
#include <windows.h>
#else

#define EVENTLOG_SEQUENTIAL_READ 0x0001
#define EVENTLOG_SEEK_READ 0x0002
#define EVENTLOG_FORWARDS_READ 0x0004
#define EVENTLOG_BACKWARDS_READ 0x0008

#define EVENTLOG_SUCCESS 0x0000
#define EVENTLOG_ERROR_TYPE 0x0001
#define EVENTLOG_WARNING_TYPE 0x0002
#define EVENTLOG_INFORMATION_TYPE 0x0004
#define EVENTLOG_AUDIT_SUCCESS 0x0008
#define EVENTLOG_AUDIT_FAILURE 0x0010

// A log file that is not a well-formed event log (or a damaged record in it).
#define ERROR_EVENTLOG_FILE_CORRUPT 1500L

// The fixed part of a record (56 bytes); the source name and the computer
// name follow as terminated texts, then the user SID, the insertion
// strings and the data at the offsets given (from the record's start).
struct EVENTLOGRECORD {
    DWORD Length;
    DWORD Reserved;
    DWORD RecordNumber;
    DWORD TimeGenerated;  // seconds since 1970 UTC
    DWORD TimeWritten;
    DWORD EventID;
    WORD EventType;
    WORD NumStrings;
    WORD EventCategory;
    WORD ReservedFlags;
    DWORD ClosingRecordNumber;
    DWORD StringOffset;
    DWORD UserSidLength;
    DWORD UserSidOffset;
    DWORD DataLength;
    DWORD DataOffset;
};
typedef EVENTLOGRECORD* PEVENTLOGRECORD;

// Null with the last error (ERROR_ACCESS_DENIED for the computer's denial
// or a log whose security refuses the reader, ERROR_BAD_NETPATH ...).  An
// unknown log name opens the Application log, as Windows does.
PLATFORM_API HANDLE WINAPI OpenEventLogW(LPCWSTR lpUNCServerName, LPCWSTR lpSourceName);
// The saved log file at lpFileName, a path on the server (or through its
// administrative share).  ERROR_FILE_NOT_FOUND when the computer holds no
// such saved log, ERROR_EVENTLOG_FILE_CORRUPT when its file is damaged.
PLATFORM_API HANDLE WINAPI OpenBackupEventLogW(LPCWSTR lpUNCServerName, LPCWSTR lpFileName);
// The records the handle can see now (those written while it reads join
// once it has reached the end).
PLATFORM_API BOOL WINAPI GetNumberOfEventLogRecords(HANDLE hEventLog, PDWORD NumberOfRecords);
// EVENTLOG_SEQUENTIAL_READ | EVENTLOG_FORWARDS_READ: as many whole records
// as fit, oldest first; *pnBytesRead their bytes.  FALSE with
// ERROR_INSUFFICIENT_BUFFER and *pnMinNumberOfBytesNeeded the next record's
// size when it does not fit (the position stays), ERROR_HANDLE_EOF at the
// end, ERROR_EVENTLOG_FILE_CORRUPT at a damaged record of a log file,
// ERROR_INVALID_PARAMETER for flags that are not one way and one direction
// or a buffer over 0x7FFFF bytes; seek and backwards reads answer
// ERROR_CALL_NOT_IMPLEMENTED.
PLATFORM_API BOOL WINAPI ReadEventLogW(HANDLE hEventLog, DWORD dwReadFlags, DWORD dwRecordOffset, LPVOID lpBuffer,
                                       DWORD nNumberOfBytesToRead, DWORD* pnBytesRead, DWORD* pnMinNumberOfBytesNeeded);
PLATFORM_API BOOL WINAPI CloseEventLog(HANDLE hEventLog);

#endif  // _WIN32
