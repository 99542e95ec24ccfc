// Worker threads in the manner of MFC's AfxBeginThread: the procedure runs
// at once, at normal priority with the default stack.  The thread object
// owns the thread: destroying it waits for the procedure to end, so
// whatever the procedure uses can safely be released after it.
#pragma once

#include <memory>
#include <thread>

#include "platform/ui/winui_export.h"
#include "platform/wintypes.h"

typedef UINT (*AFX_THREADPROC)(LPVOID);

#define THREAD_PRIORITY_NORMAL 0

class WINUI_API CWinThread {
public:
    CWinThread(AFX_THREADPROC proc, LPVOID param);
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;
    ~CWinThread();

    // Waits for the procedure to end; later calls return at once.  A call
    // from the thread itself does not wait.
    void Join();
    // The procedure's result, once it has ended (Join).
    DWORD ExitCode() const { return m_dwExitCode; }

private:
    DWORD m_dwExitCode = 0;
    std::thread m_thread;
};

// Starts `proc(param)` on a new thread.  Priority, stack size and creation
// flags are accepted for their Windows meaning; every thread here runs at
// normal priority with the default stack and starts at once.  Answers
// nullptr when no thread can be started.
WINUI_API std::unique_ptr<CWinThread> AfxBeginThread(AFX_THREADPROC proc, LPVOID param,
                                                     int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                                                     DWORD dwCreateFlags = 0);
