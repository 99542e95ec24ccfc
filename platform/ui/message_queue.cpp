/*
 * Passes requests between threads: they are pushed to the owner's queue under its mutex, and the
 * owner takes them off in PumpOne, or in Send while it waits for an answer itself. Handle runs a
 * request, and Complete hands the result back under the lock of the sender's queue. Requests and
 * the display's idle tick run with the queue lock released, so they may use the queues again.
 * Sends are accepted only while m_receptive is above zero; when it falls back to zero, those left
 * over are answered 0.
 */
#include "message_queue.h"

#include <algorithm>
#include <thread>

#include "platform/ui/display.h"
#include "window_table.h"

namespace winui::detail {

namespace {

// The thread's queue; when the thread ends, whatever still waits in it is
// answered and nothing more is delivered.
struct CurrentQueue {
    std::shared_ptr<ThreadQueue> queue;
    ~CurrentQueue()
    {
        if (queue) queue->Shut();
    }
};
thread_local CurrentQueue t_current;

bool IsSent(const std::shared_ptr<Request>& request) { return request->sender != nullptr; }

// Looks at `ready` for a short while; true as soon as it holds.
template <class Ready>
bool SpinUntil(Ready ready)
{
    const auto until = std::chrono::steady_clock::now() + ThreadQueue::kSpinBeforeSleep;
    for (unsigned i = 0;; ++i) {
        if (ready()) return true;
        // The clock is read only on every 64th look (i = 63, 127, ...), which keeps the looks in
        // between cheap.
        if ((i & 63) == 63 && std::chrono::steady_clock::now() >= until) return false;
    }
}

}  // namespace

std::shared_ptr<ThreadQueue> ThreadQueue::Current()
{
    if (!t_current.queue) t_current.queue = std::make_shared<ThreadQueue>();
    return t_current.queue;
}

bool ThreadQueue::IsCurrent() const { return t_current.queue.get() == this; }

bool ThreadQueue::Post(std::shared_ptr<Request> request)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_alive) return false;
        m_requests.push_back(std::move(request));
        m_queued = m_requests.size();
    }
    m_wake.notify_all();
    return true;
}

LRESULT ThreadQueue::Send(std::shared_ptr<Request> request)
{
    std::shared_ptr<ThreadQueue> self = Current();
    request->sender = self;
    {
        std::lock_guard lock(m_mutex);
        // Checked under the same lock as the push, so a request is either refused here or seen by
        // whoever lowers m_receptive to zero or shuts the queue.
        if (!m_alive || m_receptive == 0) return 0;
        m_requests.push_back(request);
        m_queued = m_requests.size();
    }
    m_wake.notify_all();
    // The owner is usually quick to answer: waiting a moment for it saves
    // both threads a sleep and a wake-up.
    SpinUntil([&] { return request->done.load(std::memory_order_acquire) || self->m_queued.load() > 0; });

    // Wait for the answer, handling what other threads send to this one
    // meanwhile, so that two threads sending to each other do not stall.
    std::unique_lock lock(self->m_mutex);
    // From here this thread counts as receptive even if it runs no loop; otherwise a message sent
    // back to it by the owner would be answered 0 unhandled.
    ++self->m_receptive;
    while (!request->done) {
        // Only sent requests are taken; posted ones stay in place for the message loop.
        auto next = std::find_if(self->m_requests.begin(), self->m_requests.end(), IsSent);
        if (next != self->m_requests.end()) {
            std::shared_ptr<Request> incoming = *next;
            self->m_requests.erase(next);
            self->m_queued = self->m_requests.size();
            lock.unlock();
            self->Handle(incoming);
            lock.lock();
            continue;
        }
        self->m_wake.wait(lock);
    }
    LRESULT result = request->result;
    if (--self->m_receptive == 0) self->AnswerWaitingSends(lock);
    return result;
}

void ThreadQueue::EnterReceptive()
{
    std::lock_guard lock(m_mutex);
    ++m_receptive;
}

void ThreadQueue::LeaveReceptive()
{
    std::unique_lock lock(m_mutex);
    if (--m_receptive == 0) AnswerWaitingSends(lock);
}

bool ThreadQueue::PumpOne(const std::function<bool()>& keepGoing, HWND modalWindow)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // The tick releases the lock and runs display code that may end the dialog, so keepGoing
        // is asked after it. keepGoing runs under this queue's lock and must not post or send to
        // this queue.
        TickIfDue(lock, modalWindow);
        if (!keepGoing()) return false;
        if (!m_requests.empty()) {
            std::shared_ptr<Request> next = std::move(m_requests.front());
            m_requests.pop_front();
            m_queued = m_requests.size();
            lock.unlock();
            bool isKey = !next->sender && !next->task && modalWindow && HandleDialogKey(modalWindow, *next);
            if (!isKey) Handle(next);
            return true;
        }
        // A collector sends its progress in quick succession: look for
        // the next message a moment before sleeping.
        lock.unlock();
        const bool arrived = SpinUntil([&] { return m_queued.load() > 0; });
        lock.lock();
        // The queue is looked at again under the lock, as a request may have come in since the
        // spin gave up. The time limit brings the loop back for the next tick.
        if (!arrived && m_requests.empty()) m_wake.wait_for(lock, kIdleInterval);
    }
}

void ThreadQueue::Wake()
{
    {
        std::lock_guard lock(m_mutex);
    }
    m_wake.notify_all();
}

void ThreadQueue::Abandon(const std::vector<HWND>& windows)
{
    std::vector<std::shared_ptr<Request>> dropped;
    {
        std::lock_guard lock(m_mutex);
        auto gone = [&](const std::shared_ptr<Request>& r) {
            return std::find(windows.begin(), windows.end(), r->hwnd) != windows.end();
        };
        // Copied out before remove_if, which leaves moved-from entries at the tail of the deque.
        for (auto& r : m_requests)
            if (gone(r)) dropped.push_back(r);
        m_requests.erase(std::remove_if(m_requests.begin(), m_requests.end(), gone), m_requests.end());
        m_queued = m_requests.size();
    }
    // Answered without the lock: Complete takes the lock of the sender's queue, and two queues
    // answering each other while holding their own could deadlock.
    for (auto& r : dropped)
        if (r->sender) Complete(*r, 0);
}

void ThreadQueue::Shut()
{
    std::deque<std::shared_ptr<Request>> left;
    {
        std::lock_guard lock(m_mutex);
        m_alive = false;
        left.swap(m_requests);
        m_queued = 0;
    }
    for (auto& r : left)
        if (r->sender) Complete(*r, 0);
}

void ThreadQueue::Handle(const std::shared_ptr<Request>& request)
{
    LRESULT result = 0;
    try {
        result = request->task ? request->task()
                               : Dispatch(request->hwnd, request->message, request->wParam, request->lParam);
    } catch (...) {
        // Without this answer the sender would go on waiting; the exception itself continues on
        // the owner thread.
        if (request->sender) Complete(*request, 0);
        throw;
    }
    if (request->sender) Complete(*request, result);
}

void ThreadQueue::Complete(Request& request, LRESULT result)
{
    ThreadQueue& sender = *request.sender;
    {
        // Changing done under the sender's lock closes the gap between its test of done and its
        // wait, so the wake-up cannot be lost.
        std::lock_guard lock(sender.m_mutex);
        request.result = result;
        request.done = true;
    }
    sender.m_wake.notify_all();
}

// Expects the lock held and returns with it held, but releases it while answering, so the queue
// may have changed by then.
void ThreadQueue::AnswerWaitingSends(std::unique_lock<std::mutex>& lock)
{
    std::vector<std::shared_ptr<Request>> waiting;
    for (auto& r : m_requests)
        if (IsSent(r)) waiting.push_back(r);
    if (waiting.empty()) return;
    m_requests.erase(std::remove_if(m_requests.begin(), m_requests.end(), IsSent), m_requests.end());
    m_queued = m_requests.size();
    lock.unlock();
    for (auto& r : waiting) Complete(*r, 0);
    lock.lock();
}

void ThreadQueue::TickIfDue(std::unique_lock<std::mutex>& lock, HWND modalWindow)
{
    Display* display = GetDisplay();
    if (!display) return;
    auto now = std::chrono::steady_clock::now();
    if (now - m_lastTick < kIdleInterval) return;
    // Set before the call, so a modal loop started inside OnIdle does not tick again at once.
    m_lastTick = now;
    lock.unlock();
    display->OnIdle(modalWindow);
    lock.lock();
}

LRESULT RunOnOwner(HWND hwnd, std::function<LRESULT()> work)
{
    std::shared_ptr<ThreadQueue> owner = OwnerOf(hwnd);
    if (!owner) return 0;
    // Going through Send on the own thread would answer 0 without running the work whenever that
    // thread is not receptive.
    if (owner->IsCurrent()) return work();
    auto request = std::make_shared<Request>();
    request->hwnd = hwnd;
    request->task = std::move(work);
    return owner->Send(std::move(request));
}

bool PostToOwner(HWND hwnd, std::function<LRESULT()> work)
{
    std::shared_ptr<ThreadQueue> owner = OwnerOf(hwnd);
    if (!owner) return false;
    auto request = std::make_shared<Request>();
    // Lets Abandon find and drop the work when the window is destroyed.
    request->hwnd = hwnd;
    request->task = std::move(work);
    return owner->Post(std::move(request));
}

}  // namespace winui::detail
