// Per-thread message queues.  A thread's queue holds the messages posted to
// its windows and the messages other threads send to them, in the order they
// came; its message loops take them one at a time.  A sender from another
// thread waits, handling messages sent to its own windows meanwhile, until
// the owner has handled its message.  A thread that runs no loop and waits
// in no send is not receptive: what is sent to it then is answered 0 at
// once, and what was still waiting when it stopped being receptive is
// answered 0, so no sender ever waits for a loop that will not come.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/dialog.h"

namespace winui::detail {

class ThreadQueue;

// A posted or sent message, or a piece of work to be done on the owner
// thread on behalf of a window (`task` set).
struct Request {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::function<LRESULT()> task;
    std::shared_ptr<ThreadQueue> sender;  // null for posted requests
    // Set under the sender's queue lock; `done` may also be read without it
    // by a sender that waits a moment before it sleeps.
    LRESULT result = 0;
    std::atomic<bool> done{false};
};

class ThreadQueue : public std::enable_shared_from_this<ThreadQueue> {
public:
    // The calling thread's queue, made on first use.
    static std::shared_ptr<ThreadQueue> Current();
    bool IsCurrent() const;

    // Posts the request; false when the owner thread has ended.
    bool Post(std::shared_ptr<Request> request);
    // From another thread: delivers the request and waits for its result
    // (0 when it cannot be handled).
    LRESULT Send(std::shared_ptr<Request> request);

    // Owner side.  A loop is receptive for as long as it runs.
    void EnterReceptive();
    void LeaveReceptive();
    // Handles the next request, waiting for one; answers false, without
    // handling anything, as soon as `keepGoing` answers false.  Posted key
    // messages for `modalWindow` go through its dialog keys first.  Calls the
    // display's idle tick about every kIdleInterval.
    bool PumpOne(const std::function<bool()>& keepGoing, HWND modalWindow);
    // Makes a waiting loop look at `keepGoing` again.
    void Wake();
    // Drops what is queued for these windows (destroyed); sent requests
    // among them are answered 0.
    void Abandon(const std::vector<HWND>& windows);
    // The owner thread is ending: nothing more is delivered.
    void Shut();

    static constexpr std::chrono::milliseconds kIdleInterval{100};
    // How long a thread that expects an answer or a message soon keeps
    // looking before it sleeps: a cross-thread send is a round trip, and
    // waking a sleeping thread costs far more than the message itself.
    static constexpr std::chrono::microseconds kSpinBeforeSleep{50};

private:
    void Handle(const std::shared_ptr<Request>& request);
    static void Complete(Request& request, LRESULT result);
    void AnswerWaitingSends(std::unique_lock<std::mutex>& lock);
    void TickIfDue(std::unique_lock<std::mutex>& lock, HWND modalWindow);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Request>> m_requests;
    std::atomic<size_t> m_queued{0};  // m_requests.size(), readable without the lock
    int m_receptive = 0;
    bool m_alive = true;
    std::chrono::steady_clock::time_point m_lastTick{};
};

// The owner thread handles a request: the layer's own work, or the window's
// procedure.
LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Enter and Escape for a dialog; true when the message was one of them.
bool HandleDialogKey(HWND dialog, const Request& message);

// Runs `work` on the window's owner thread: directly on that thread, else
// sent there and waited for.  Answers its result, or 0.
LRESULT RunOnOwner(HWND hwnd, std::function<LRESULT()> work);
// Queues `work` for the window's owner thread; dropped if the window goes.
bool PostToOwner(HWND hwnd, std::function<LRESULT()> work);

}  // namespace winui::detail
