// Posting and sending across threads, and worker threads.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "test_dialog.h"

using namespace winui_test;

namespace {

// Script-private messages: starting at WM_APP keeps them clear of the system's own numbers, so the
// scripts below cannot mistake one for the other.
constexpr UINT kDouble = WM_APP + 1;  // answers wParam * 2
constexpr UINT kEnd = WM_APP + 2;     // ends the dialog with 7
constexpr UINT kLate = WM_APP + 3;    // answers 99 if it is ever handled

}  // namespace

TEST(Messages, SendFromAWorkerWaitsForTheOwnersLoopAndEndsWithIt)
{
    const std::thread::id owner = std::this_thread::get_id();
    std::thread::id handledOn;
    std::atomic<bool> sendReturned{false};
    bool returnedBeforeHandled = true;
    LRESULT doubled = -1, late = -1;
    // Empty until the dialog is shown, since the worker needs a window handle to send to.
    std::optional<Worker> worker;

    ScriptedDialog dialog([&](ScriptedDialog& d, UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
        switch (message) {
            case WM_SHOWWINDOW:
                if (!wParam) return false;
                // The handle is copied on the owner's thread, so the worker never touches the
                // dialog object. The other captures are locals of the test and outlive the worker
                // because it is joined below.
                worker.emplace([&, hwnd = d.m_hWnd] {
                    doubled = ::SendMessage(hwnd, kDouble, 21, 0);
                    sendReturned = true;
                    ::PostMessage(hwnd, kEnd, 0, 0);
                    // Queued behind the end, or sent when the loop is over:
                    // either way nobody will handle it, and it must not wait.
                    late = ::SendMessage(hwnd, kLate, 0, 0);
                });
                return true;
            case kDouble:
                handledOn = std::this_thread::get_id();
                // Sampled while the worker should still be blocked in its first send; true would
                // mean SendMessage returned before the owner had answered.
                returnedBeforeHandled = sendReturned;
                *result = static_cast<LRESULT>(wParam * 2);
                return true;
            case kEnd:
                d.EndDialog(7);
                return true;
            case kLate:
                *result = 99;
                return true;
        }
        return false;
    });

    EXPECT_EQ(dialog.DoModal(), 7);
    // The worker may still be in its last send when DoModal returns. Joining it first also makes
    // its plain writes to doubled and late visible here.
    worker->Join();
    EXPECT_EQ(doubled, 42);
    EXPECT_EQ(handledOn, owner);
    EXPECT_FALSE(returnedBeforeHandled);
    // The initial -1 would mean the send never returned, and 99 that the script handled it; 0 is
    // the answer of an abandoned send.
    EXPECT_EQ(late, 0);

    // The window is gone: sending answers 0 from any thread, posting fails.
    HWND gone = dialog.m_hWnd;
    EXPECT_FALSE(::IsWindow(gone));
    EXPECT_EQ(::SendMessage(gone, kDouble, 1, 0), 0);
    EXPECT_FALSE(::PostMessage(gone, kDouble, 1, 0));
    LRESULT fromWorker = -1;
    Worker([&] { fromWorker = ::SendMessage(gone, kDouble, 1, 0); }).Join();
    EXPECT_EQ(fromWorker, 0);
}

TEST(Messages, SendOnTheOwnersThreadIsADirectCall)
{
    LRESULT direct = -1;
    ScriptedDialog dialog([&](ScriptedDialog& d, UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
        if (message == WM_SHOWWINDOW && wParam) {
            // The script is re-entered with kDouble before this call returns, turning 4 into 8.
            // Waiting on the queue instead would hang, as this very thread has to serve it.
            direct = ::SendMessage(d.m_hWnd, kDouble, 4, 0);
            d.EndDialog(1);
            return true;
        }
        if (message == kDouble) {
            *result = static_cast<LRESULT>(wParam * 2);
            return true;
        }
        return false;
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(direct, 8);
}

TEST(Threads, RunAtOnceAndHandBackTheirExitCode)
{
    std::atomic<int> runs{0};
    auto thread = AfxBeginThread(
        [](LPVOID counter) -> UINT {
            ++*static_cast<std::atomic<int>*>(counter);
            return 17;
        },
        &runs);
    ASSERT_NE(thread, nullptr);
    // The exit code is stored by the thread as its last step, so it is read only after a join.
    thread->Join();
    thread->Join();  // a second join returns at once
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(thread->ExitCode(), 17u);
}
