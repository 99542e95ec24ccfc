// The base of every collector: the report's arguments, the running flag that
// Cancel clears, the error-log writer and scratch texts; the run step
// Prepare with its "D"/"C" outcome; and the report's status row.
//
// The shape every derived collector follows:
//   1. its constructor gives the error-log writer its collector name;
//   2. its preparation (the entry the IMirelInfo member calls) stores the
//      arguments, sets the source text, sets the running flag to 1 and the
//      error flag to 0, runs the report under the progress dialog through
//      RunPreparation (which links the dialog to the collector's own
//      m_pProgressDlg for the run), swallows any exception and returns 1;
//   3. its Prepare override (on the collection thread) disables Cancel,
//      chooses the report by report type (ignoring letter case), runs it,
//      calls CBaseInfo::Prepare for the status row, posts the close notice
//      to the dialog and returns 1;
//   4. each step catches every exception itself and reports it, so the
//      status row is still written.
#pragma once

#include <atomic>
#include <ctime>

#include "corvane/framework/error_log.h"
#include "platform/wintypes.h"

namespace corvane {

class CProgressDlg;

class CBaseInfo {
public:
    CBaseInfo();
    virtual int Prepare();
    virtual ~CBaseInfo();

    // Writes the run's tblStatus row with the status text ("D" or "C").
    void SetStatus(const WString& status);

    // Grows or reuses a buffer: no block → a new block of newSize; old size
    // below new size → the block reallocated to newSize; otherwise the same
    // block with bytes newSize..oldSize-1 set to 0xCC.  A failed allocation
    // answers nullptr and frees the block it was given, so nothing leaks.
    // Blocks are released with FreeMemoryBlock.
    BYTE* ReinitializeMemoryBlock(BYTE* block, DWORD oldSize, DWORD newSize);
    static void FreeMemoryBlock(BYTE* block);

    // 1 while the run may go on; Cancel (on the dialog's thread) sets 0 and
    // collection loops read it.  It only ever goes from 1 to 0 during a run.
    std::atomic<LONG> m_bRunning{1};
    LONG m_bErrorFlag = 0;
    WString m_strSource;
    CErrorLog m_errorLog;
    WString m_strDbName;
    WString m_strReportType;
    WString m_strServerName;
    LPCWSTR m_pszUserName = nullptr;  // the caller's text, referenced, not copied
    LPCWSTR m_pszPassword = nullptr;  // likewise
    WString m_strDomainName;
    WString m_strCurrentHost;
    WString m_strMessage;
    DWORD m_dwLastStatus = 0;

protected:
    // The common part of every preparation: `storeArguments` stores the
    // arguments and the source text, then the running flag is set to 1, the
    // error flag to 0, and the report runs: Prepare on the collection thread
    // while the progress dialog is shown modally.  `progressDlg` is the
    // collector's own dialog reference; it names the dialog for the run and
    // is null again afterwards.  Any exception escaping this is swallowed.
    // Always answers 1.
    template <class Store>
    int RunPreparation(CProgressDlg*& progressDlg, Store&& storeArguments)
    {
        try {
            storeArguments();
            m_bRunning = 1;
            m_bErrorFlag = 0;
            RunReport(progressDlg);
        } catch (...) {
        }
        return 1;
    }

    // Stores the server name (in the form the collector keeps it) with its
    // copy as source text, the report type and the database name.
    void StoreServerReport(const WString& serverName, LPCWSTR reportType, LPCWSTR dbName);

private:
    void RunReport(CProgressDlg*& progressDlg);
};

// A caller's text as a string (a null BSTR is the empty text).
inline WString TextOf(LPCWSTR text) { return text ? WString(text) : WString(); }
// Two backslashes followed by the server name as passed.
inline WString PrefixedServerName(LPCWSTR serverName) { return OLESTR("\\\\") + TextOf(serverName); }

// "dd MMM, yyyy hh:mm:ss tt" of the given local time, as written in
// "ReportDate" of the status row.
WString FormatReportDate(const std::tm& local);

}  // namespace corvane
