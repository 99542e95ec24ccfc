// The dialog layer over the system's dialog manager: Corvane's progress
// dialog with a collector driving it from the collection thread, and a test
// dialog for the run's end, data exchange, the default commands, answers
// through the dialog procedure and a failing handler.
//
// Prints each check; ends with PASS (exit code 0) or the number of failed
// checks (exit code 1).
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "corvane/framework/base_info.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/dialog.h"
#include "platform/thread.h"
#include "platform/wtext.h"

namespace {

std::mutex g_outputMutex;
int g_failures = 0;

// Collection and worker threads check too, so the output is serialised.
bool Check(bool ok, const std::string& what)
{
    std::lock_guard lock(g_outputMutex);
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    std::fflush(stdout);
    if (!ok) ++g_failures;
    return ok;
}

std::string Utf8(const WString& text) { return ToUtf8(text); }

WString TextOf(HWND window) { return CWnd(window).GetWindowText(); }

// An event handle, closed with its owner.
class Event {
public:
    Event() : m_handle(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event()
    {
        if (m_handle) ::CloseHandle(m_handle);
    }
    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle;
};

// Answered by the dialogs below: sets the event in lParam.  Posted behind
// other posted input, its answer shows that the input before it was handled
// (a posted message keeps its order only among posted ones: the system
// handles sent messages first).
constexpr UINT kPing = WM_APP + 1;

// Posts the ping to `dialog` and waits for its answer; false when none came
// (the generous limit only keeps a broken run from hanging).
bool PingThrough(HWND dialog)
{
    Event answered;
    if (!::PostMessageW(dialog, kPing, 0, reinterpret_cast<LPARAM>(answered.Get()))) return false;
    return ::WaitForSingleObject(answered.Get(), 30000) == WAIT_OBJECT_0;
}

void PressKey(HWND window, WPARAM key)
{
    ::PostMessageW(window, WM_KEYDOWN, key, 1);
    ::PostMessageW(window, WM_KEYUP, key, 1 | (3u << 30));
}

bool AnswerPing(UINT message, LPARAM lParam)
{
    if (message != kPing) return false;
    ::SetEvent(reinterpret_cast<HANDLE>(lParam));
    return true;
}

// Runs `body` on a new thread; the thread ends with the object.
class Worker {
public:
    explicit Worker(std::function<void()> body) : m_body(std::move(body)), m_thread(AfxBeginThread(&Run, &m_body)) {}
    void Join()
    {
        if (m_thread) m_thread->Join();
    }
    bool Started() const { return m_thread != nullptr; }

private:
    static UINT Run(LPVOID body)
    {
        (*static_cast<std::function<void()>*>(body))();
        return 0;
    }
    std::function<void()> m_body;
    std::unique_ptr<CWinThread> m_thread;
};

BOOL CALLBACK CountDialogWindow(HWND window, LPARAM counter)
{
    wchar_t name[16] = {};
    ::GetClassNameW(window, name, 16);
    if (WString(name) == L"#32770") ++*reinterpret_cast<int*>(counter);
    return TRUE;
}

// Dialog windows of the calling thread that still exist.
int DialogWindowsLeft()
{
    int count = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), &CountDialogWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

// ---- the progress dialog ----

// The real progress dialog, watched: it counts the times it was shown and
// answers the ping.
class WatchedProgressDlg : public corvane::CProgressDlg {
public:
    std::atomic<int> timesShown{0};

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (message == WM_SHOWWINDOW && wParam) ++timesShown;
        if (AnswerPing(message, lParam)) {
            *pResult = 0;
            return TRUE;
        }
        return CProgressDlg::OnWndMsg(message, wParam, lParam, pResult);
    }
};

// A collector whose Prepare (on the collection thread) drives the dialog the
// way the reports do and checks what reached the controls.
class CheckingCollector : public corvane::CBaseInfo {
public:
    WatchedProgressDlg* dialog = nullptr;
    DWORD dialogThread = 0;
    std::atomic<bool> prepared{false};

    int Prepare() override
    {
        prepared = true;
        WatchedProgressDlg& d = *dialog;
        HWND self = d.GetSafeHwnd();
        HWND cancel = ::GetDlgItem(self, IDCANCEL);
        Check(::GetCurrentThreadId() != dialogThread, "Prepare runs on a thread of its own");
        Check(d.timesShown == 1, "the collection thread started at the first WM_SHOWWINDOW");
        Check(::IsWindowVisible(self) != FALSE, "the dialog is shown while the collection runs");

        d.SetRange(20);
        d.SetPos(5);
        Check(Utf8(TextOf(self)) == " 25% Completed", "SetPos: the caption bar reads ' 25% Completed'");
        Check(Utf8(TextOf(::GetDlgItem(self, corvane::IDC_STATUS_CAPTION))) == "Finished 5 of 20",
              "SetPos: the status caption reads 'Finished 5 of 20'");
        int low = -1, high = -1;
        d.m_ctlProgress.GetRange(low, high);
        Check(low == 0 && high == 20 && d.m_ctlProgress.GetPos() == 5, "SetRange/SetPos: the bar holds 0..20 at 5");
        d.SetRange(70000);
        d.SetPos(35000);
        d.m_ctlProgress.GetRange(low, high);
        Check(high == (70000 & 0xFFFF) && d.m_ctlProgress.GetPos() == (70000 & 0xFFFF),
              "a range beyond 16 bits: the bar gets its low 16 bits and keeps the position within them");
        Check(Utf8(TextOf(self)) == " 50% Completed", "the caption still counts against the whole total");

        d.SetStatusText(L"Collecting Service Details for 'PC01'...");
        Check(Utf8(TextOf(::GetDlgItem(self, corvane::IDC_STATUS_TEXT))) == "Collecting Service Details for 'PC01'...",
              "SetStatusText reached the status text");

        HICON icon = reinterpret_cast<HICON>(::SendDlgItemMessageW(self, corvane::IDC_MODULE_ICON, STM_GETICON, 0, 0));
        Check(icon != nullptr && icon == ::LoadIconW(nullptr, IDI_APPLICATION),
              "the icon control shows the system's icon (this program has no icon resource 204)");

        // Cancel while disabled: neither the button nor Escape stops the run.
        d.EnableCancel(FALSE);
        Check(::IsWindowEnabled(cancel) == FALSE, "EnableCancel(FALSE) disabled the Cancel button");
        ::SendMessageW(cancel, BM_CLICK, 0, 0);
        Check(m_bRunning.load() == 1, "BM_CLICK on the disabled Cancel button leaves the running flag set");
        PressKey(cancel, VK_ESCAPE);
        Check(PingThrough(self), "the dialog handled the posted Escape");
        Check(m_bRunning.load() == 1, "Escape with Cancel disabled leaves the running flag set");

        // Cancel while enabled clears the flag and nothing else.
        d.EnableCancel(TRUE);
        Check(::IsWindowEnabled(cancel) != FALSE, "EnableCancel(TRUE) enabled the Cancel button");
        ::SendMessageW(cancel, BM_CLICK, 0, 0);
        Check(m_bRunning.load() == 0, "BM_CLICK on the enabled Cancel button cleared the running flag");
        m_bRunning = 1;
        PressKey(cancel, VK_ESCAPE);
        Check(PingThrough(self), "the dialog handled the posted Escape");
        Check(m_bRunning.load() == 0, "Escape with Cancel enabled cleared the running flag");
        Check(::IsWindowVisible(self) != FALSE && d.SetWindowText(L"still running") != FALSE,
              "Cancel did not end the dialog");

        d.ShowCancel(FALSE);
        Check(::IsWindowVisible(cancel) == FALSE, "ShowCancel(FALSE) hid the Cancel button");
        d.ShowCancel(TRUE);
        Check(::IsWindowVisible(cancel) != FALSE, "ShowCancel(TRUE) showed it again");

        d.PostCloseNotice();
        return 1;
    }
};

void ProgressDialogRun()
{
    CheckingCollector collector;
    HWND window = nullptr;
    {
        WatchedProgressDlg dialog;
        dialog.m_pCollector = &collector;
        collector.dialog = &dialog;
        collector.dialogThread = ::GetCurrentThreadId();
        INT_PTR result = dialog.DoModal();
        window = dialog.GetSafeHwnd();
        Check(collector.prepared, "the progress dialog ran the collector's Prepare");
        Check(result == 1, "the close notice ended DoModal with 1 (got " + std::to_string(result) + ")");
        Check(dialog.m_pCollectionThread != nullptr, "the dialog owns the collection thread");
        Check(dialog.timesShown == 1, "the dialog was shown once");
    }
    Check(window != nullptr && !::IsWindow(window), "the progress dialog's window is gone");
}

// ---- a dialog of its own ----

constexpr int kTextId = 10;
constexpr int kBarId = 11;
constexpr int kMissingId = 77;
constexpr UINT kAnswer = WM_APP + 2;
constexpr UINT kEndOnOwner = WM_APP + 3;

const DialogTemplate& TestTemplate()
{
    static const DialogTemplate layout{
        900,
        L"Test",
        WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME,
        L"MS Shell Dlg",
        8,
        0,
        0,
        100,
        60,
        {
            {WindowKind::Static, kTextId, L"text", WS_VISIBLE, 5, 5, 90, 9, 0},
            {WindowKind::Progress, kBarId, L"", WS_VISIBLE, 5, 15, 90, 9, 0},
            {WindowKind::Button, IDOK, L"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 5, 40, 40, 14, 0},
            {WindowKind::Button, IDCANCEL, L"Cancel", WS_VISIBLE | WS_TABSTOP, 50, 40, 40, 14, 0},
        },
    };
    return layout;
}

// Hands every message to the script first; binds the text control, and the
// control the template lacks when asked to.  OK and Cancel keep CDialog's
// handling.
class ScriptedDialog : public CDialog {
public:
    using Script = std::function<bool(ScriptedDialog&, UINT, WPARAM, LPARAM, LRESULT*)>;
    explicit ScriptedDialog(Script script, bool bindMissing = false)
        : CDialog(TestTemplate()), m_script(std::move(script)), m_bindMissing(bindMissing)
    {
    }

    CStatic m_text;
    CStatic m_missing;
    BOOL initExchange = -1;
    bool textBoundAtInit = false;

    // Starts `body` on a worker at the first WM_SHOWWINDOW.
    void StartWorkerWhenShown(std::function<void(HWND)> body) { m_workerBody = std::move(body); }
    void JoinWorker()
    {
        if (m_worker) m_worker->Join();
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, kTextId, m_text);
        if (m_bindMissing) DDX_Control(pDX, kMissingId, m_missing);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        initExchange = UpdateData(FALSE);
        textBoundAtInit = m_text.m_hWnd && m_text.m_hWnd == ::GetDlgItem(m_hWnd, kTextId);
        return TRUE;
    }
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (AnswerPing(message, lParam)) {
            *pResult = 0;
            return TRUE;
        }
        if (message == WM_SHOWWINDOW && wParam && m_workerBody && !m_worker)
            m_worker = std::make_unique<Worker>([this, hwnd = m_hWnd] { m_workerBody(hwnd); });
        if (m_script && m_script(*this, message, wParam, lParam, pResult)) return TRUE;
        return CDialog::OnWndMsg(message, wParam, lParam, pResult);
    }

private:
    Script m_script;
    bool m_bindMissing;
    std::function<void(HWND)> m_workerBody;
    std::unique_ptr<Worker> m_worker;
};

void EndDialogOnItsOwnThread()
{
    int run = 0;
    INT_PTR nested = 0;
    ScriptedDialog dialog([&](ScriptedDialog& d, UINT message, WPARAM wParam, LPARAM, LRESULT*) {
        if (message != WM_SHOWWINDOW || !wParam) return false;
        if (++run == 1) {
            nested = d.DoModal();
            d.EndDialog(5);
            d.EndDialog(9);  // the run is ending already
        } else {
            d.EndDialog(6);
        }
        return true;
    });
    INT_PTR first = dialog.DoModal();
    Check(nested == -1, "DoModal while the dialog runs answers -1");
    Check(first == 5,
          "EndDialog on the dialog's thread: the first call's 5 ends the run (got " + std::to_string(first) + ")");
    Check(dialog.m_hWnd && !::IsWindow(dialog.m_hWnd), "the window is gone once DoModal returned");
    dialog.EndDialog(3);  // no loop runs: nothing to end, and the next run is not ended beforehand
    INT_PTR second = dialog.DoModal();
    Check(second == 6 && run == 2, "EndDialog outside a run has no effect: the next run ends with its own 6");
}

void EndDialogFromAnotherThread()
{
    LRESULT answer = 0;
    std::string caption;
    bool endedOnOwner = false;
    ScriptedDialog dialog([&](ScriptedDialog& d, UINT message, WPARAM, LPARAM, LRESULT* pResult) {
        if (message == kAnswer) {
            *pResult = 42;
            return true;
        }
        if (message == kEndOnOwner) {
            // Another thread ends the run and is waited for here, so its end
            // is still on its way when this thread calls EndDialog too.
            Worker ender([&d] {
                d.EndDialog(7);
                d.EndDialog(9);
            });
            ender.Join();
            d.EndDialog(8);
            endedOnOwner = ender.Started();
            *pResult = 0;
            return true;
        }
        return false;
    });
    dialog.StartWorkerWhenShown([&](HWND self) {
        answer = ::SendMessageW(self, kAnswer, 0, 0);
        caption = Utf8(TextOf(self));
        ::PostMessageW(self, kEndOnOwner, 0, 0);
    });
    INT_PTR result = dialog.DoModal();
    dialog.JoinWorker();
    Check(answer == 42, "a handler's answer reaches the sender through the dialog procedure");
    Check(caption == "Test", "a message left to DefWindowProc gets the dialog manager's handling (the caption)");
    Check(endedOnOwner, "EndDialog(7) and (9) came from another thread, then (8) from the dialog's own");
    Check(result == 7,
          "only the first EndDialog of the run counts: it ended with 7 (got " + std::to_string(result) + ")");
    Check(!::IsWindow(dialog.m_hWnd), "the window is gone");
}

void DataExchangeAndDefaultCommands()
{
    // Every control the data exchange binds is there: Enter is the default
    // button's IDOK, OnOK exchanges and ends with IDOK.
    {
        ScriptedDialog dialog(nullptr);
        dialog.StartWorkerWhenShown([](HWND self) { PressKey(self, VK_RETURN); });
        INT_PTR result = dialog.DoModal();
        dialog.JoinWorker();
        Check(dialog.initExchange == TRUE && dialog.textBoundAtInit,
              "OnInitDialog bound the template's control through DoDataExchange");
        Check(result == IDOK, "Enter: OnOK ended the run with IDOK (got " + std::to_string(result) + ")");
        Check(!::IsWindow(dialog.m_hWnd), "the window is gone");
    }
    // The data exchange needs a control the template lacks: the dialog still
    // runs, UpdateData fails, OK ends nothing, Cancel ends with IDCANCEL.
    {
        bool visibleAfterOk = false;
        ScriptedDialog dialog(nullptr, true);
        dialog.StartWorkerWhenShown([&](HWND self) {
            ::SendMessageW(::GetDlgItem(self, IDOK), BM_CLICK, 0, 0);
            visibleAfterOk = ::IsWindowVisible(self) != FALSE;
            ::SendMessageW(::GetDlgItem(self, IDCANCEL), BM_CLICK, 0, 0);
        });
        INT_PTR result = dialog.DoModal();
        dialog.JoinWorker();
        Check(dialog.initExchange == FALSE, "UpdateData fails when the template lacks a bound control");
        Check(dialog.textBoundAtInit && dialog.m_missing.m_hWnd == nullptr,
              "the control that exists was bound, the missing one stays unbound");
        Check(visibleAfterOk, "OK with a failing data exchange does not end the dialog");
        Check(result == IDCANCEL, "Cancel ended the run with IDCANCEL (got " + std::to_string(result) + ")");
        Check(!::IsWindow(dialog.m_hWnd), "the window is gone");
    }
}

void HandlerFailure()
{
    ScriptedDialog dialog([](ScriptedDialog&, UINT message, WPARAM wParam, LPARAM, LRESULT*) -> bool {
        if (message == WM_SHOWWINDOW && wParam) throw std::runtime_error("handler failed");
        return false;
    });
    std::string caught;
    try {
        dialog.DoModal();
    } catch (const std::runtime_error& failure) {
        caught = failure.what();
    }
    Check(caught == "handler failed", "a handler's exception ends the run and comes out of DoModal");
    Check(dialog.m_hWnd && !::IsWindow(dialog.m_hWnd), "the window is gone");
}

}  // namespace

int main()
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    ProgressDialogRun();
    EndDialogOnItsOwnThread();
    EndDialogFromAnotherThread();
    DataExchangeAndDefaultCommands();
    HandlerFailure();
    Check(DialogWindowsLeft() == 0, "no dialog window of this thread is left");
    if (g_failures) {
        std::printf("%d check(s) FAILED\n", g_failures);
        return 1;
    }
    std::printf("PASS\n");
    return 0;
}
