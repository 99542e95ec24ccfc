// What the display is told, on which thread, and what it can feed back.
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/ui/display.h"
#include "test_dialog.h"

using namespace winui_test;

namespace {

// Cuts each character to a char, so it suits only ASCII text such as these tests use.
std::string Narrow(const WString& text) { return std::string(text.begin(), text.end()); }

// Records every notification as a line of text, with the thread it came on.
class RecordingDisplay : public winui::Display {
public:
    // Installs itself for its own lifetime and leaves the process headless afterwards. The tests
    // declare it before their dialog, so that the dialog is gone first.
    RecordingDisplay() { winui::SetDisplay(this); }
    ~RecordingDisplay() override { winui::SetDisplay(nullptr); }

    std::vector<std::string> Events()
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    bool AllOn(std::thread::id thread)
    {
        std::lock_guard lock(m_mutex);
        // With nothing recorded this answers true, so the event list has to be checked as well.
        for (auto t : m_threads)
            if (t != thread) return false;
        return true;
    }

    void OnDialogCreated(HWND dialog, const DialogTemplate& layout) override
    {
        Add("created " + std::to_string(layout.id) + " with " + std::to_string(layout.items.size()) + " controls");
        // Message boxes are announced through OnMessageBox and never set this, so the end of a box
        // is recorded as "destroyed other".
        m_dialog = dialog;
    }
    void OnTextChanged(const winui::WindowRef& w, const WString& text) override
    {
        Add("text " + Name(w) + " " + Narrow(text));
    }
    void OnProgressChanged(const winui::WindowRef& w, int low, int high, int position) override
    {
        Add("progress " + Name(w) + " " + std::to_string(low) + ".." + std::to_string(high) + " at " +
            std::to_string(position));
    }
    void OnEnabledChanged(const winui::WindowRef& w, bool enabled) override
    {
        Add(std::string(enabled ? "enabled " : "disabled ") + Name(w));
    }
    void OnVisibleChanged(const winui::WindowRef& w, bool visible) override
    {
        Add(std::string(visible ? "shown " : "hidden ") + Name(w));
    }
    void OnDestroyed(HWND dialog) override { Add(dialog == m_dialog ? "destroyed dialog" : "destroyed other"); }

protected:
    void Add(std::string event)
    {
        std::lock_guard lock(m_mutex);
        // Both lists grow under one lock, so entry i of m_threads is the thread of entry i of
        // m_events.
        m_events.push_back(std::move(event));
        m_threads.push_back(std::this_thread::get_id());
    }
    // "dialog" or the control id; a control names the dialog it lies in.
    std::string Name(const winui::WindowRef& w) const
    {
        if (w.window == w.dialog) return "dialog";
        // The "?" makes a control reported under another dialog fail the comparison: "13" becomes
        // "13?".
        return std::to_string(w.id) + (w.dialog == m_dialog ? "" : "?");
    }

    std::mutex m_mutex;
    std::vector<std::string> m_events;
    std::vector<std::thread::id> m_threads;
    HWND m_dialog = nullptr;
};

}  // namespace

TEST(Display, IsToldOfEveryChangeOnTheDialogsThread)
{
    RecordingDisplay display;
    std::optional<Worker> worker;
    std::string textSeenByWorker;
    ScriptedDialog dialog([&](ScriptedDialog& d, UINT message, WPARAM wParam, LPARAM, LRESULT*) {
        // wParam is zero when the window is being hidden; without this test the hide at the end of
        // DoModal would start a second worker.
        if (message == WM_SHOWWINDOW && wParam) {
            // The handle is copied on the dialog's thread, so the worker need not read the dialog
            // object while that thread is using it.
            worker.emplace([&, hwnd = d.m_hWnd] {
                CWnd text = CWnd(hwnd).GetDlgItem(kTextId);
                text.SetWindowText(u"hello");
                textSeenByWorker = Narrow(text.GetWindowText());
                CProgressCtrl bar;
                bar.m_hWnd = ::GetDlgItem(hwnd, kBarId);
                bar.SetRange(0, 20);
                bar.SetPos(5);
                bar.SetPos(50);  // kept within the range
                ::EnableWindow(::GetDlgItem(hwnd, kDisabledButtonId), TRUE);
                ::EnableWindow(::GetDlgItem(hwnd, kDisabledButtonId), TRUE);  // no change, nothing to tell
                ::ShowWindow(::GetDlgItem(hwnd, IDCANCEL), SW_HIDE);
                ::SetWindowText(hwnd, u" 25% Completed");
                ::PostMessage(hwnd, WM_APP, 0, 0);
            });
            return true;
        }
        // Posted as the worker's last step, so the run ends only after its changes.
        if (message == WM_APP) {
            d.EndDialog(0);
            return true;
        }
        return false;
    });
    dialog.DoModal();
    worker->Join();

    // SetRange reports the position too, hence "at 0"; position 50 arrives as 20, and the second
    // EnableWindow adds no line. The caption itself begins with a blank, so two blanks stand
    // before 25%. The last two lines come from the end of DoModal, which hides the window before
    // destroying it.
    const std::vector<std::string> expected = {
        "created 900 with 6 controls",
        "shown dialog",
        "text 10 hello",
        "progress 11 0..20 at 0",
        "progress 11 0..20 at 5",
        "progress 11 0..20 at 20",
        "enabled 13",
        "hidden 2",
        "text dialog  25% Completed",
        "hidden dialog",
        "destroyed dialog",
    };
    EXPECT_EQ(display.Events(), expected);
    EXPECT_TRUE(display.AllOn(std::this_thread::get_id()));
    EXPECT_EQ(textSeenByWorker, "hello");
}

TEST(Display, IdleTicksComeOnTheLoopsThreadAndMayPressButtons)
{
    struct PressOnIdle : RecordingDisplay {
        void OnIdle(HWND modalWindow) override
        {
            idleThread = std::this_thread::get_id();
            // The tick comes with the queue lock released, so posting is possible here. The press
            // is queued, and the same PumpOne call can take it up next, leading to the WM_COMMAND
            // handled below.
            winui::PressButton(modalWindow, IDCANCEL);
        }
        std::thread::id idleThread;
    } display;
    ScriptedDialog dialog([&](ScriptedDialog& d, UINT message, WPARAM wParam, LPARAM, LRESULT*) {
        if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
            d.EndDialog(IDCANCEL);
            return true;
        }
        return false;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(display.idleThread, std::this_thread::get_id());
}

TEST(MessageBox, AnswersAtOnceWithoutADisplay)
{
    // With a display installed the box would wait for input, so this has to hold before the call.
    ASSERT_EQ(winui::GetDisplay(), nullptr);
    EXPECT_EQ(::MessageBox(nullptr, u"Ras Connections Failed", u"RAS", MB_OK), IDOK);
}

TEST(MessageBox, WaitsOnAWorkerThreadUntilTheDisplayDismissesIt)
{
    struct DismissingDisplay : RecordingDisplay {
        void OnMessageBox(HWND box, const WString& text, const WString& caption) override
        {
            Add("box " + Narrow(caption) + ": " + Narrow(text));
            // The box's loop has not started yet: the key waits in the queue until the box has
            // been shown, then becomes the command of its default button, IDOK.
            winui::PressKey(box, VK_RETURN);
        }
    } display;
    int answer = 0;
    std::thread::id boxThread;
    Worker worker([&] {
        boxThread = std::this_thread::get_id();
        answer = ::MessageBox(nullptr, u"Connections are active", u"RAS", MB_OK);
    });
    worker.Join();
    EXPECT_EQ(answer, IDOK);
    // There is no "created" line, because TellCreated calls OnMessageBox instead of
    // OnDialogCreated for a box.
    const std::vector<std::string> expected = {"box RAS: Connections are active", "shown dialog", "hidden dialog",
                                               "destroyed other"};
    EXPECT_EQ(display.Events(), expected);
    EXPECT_TRUE(display.AllOn(boxThread));
}
