/*
 * Runs a procedure on a std::thread started in the constructor, keeps its return value as the exit
 * code, and waits for it on request or at destruction.
 */
#include "platform/thread.h"

#include <system_error>

CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID param)
    : m_thread([this, proc, param] { m_dwExitCode = proc(param); })
{
}

CWinThread::~CWinThread()
{
    Join();
    if (m_thread.joinable()) m_thread.detach();  // destroyed by its own procedure
}

void CWinThread::Join()
{
    // A thread joining itself could never finish, so that call does nothing.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

std::unique_ptr<CWinThread> AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int, UINT, DWORD)
{
    try {
        return std::make_unique<CWinThread>(proc, param);
    } catch (const std::system_error&) {
        return nullptr;
    }
}
