// A dialog whose messages a test scripts, the template it runs on, and a
// way to run test code on a worker thread.
#pragma once

#include <functional>
#include <vector>

#include "platform/dialog.h"
#include "platform/thread.h"

namespace winui_test {

constexpr UINT kTemplateId = 900;
constexpr int kTextId = 10;
constexpr int kBarId = 11;
constexpr int kHiddenButtonId = 12;
constexpr int kDisabledButtonId = 13;

// Visible dialog: a static text, a progress bar, OK (the default button)
// and Cancel, a hidden and a disabled button.
inline const DialogTemplate& TestTemplate()
{
    static const DialogTemplate layout{
        kTemplateId,
        u"Test",
        WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME,
        u"MS Sans Serif",
        8,
        0,
        0,
        100,
        60,
        {
            {WindowKind::Static, kTextId, u"text", WS_VISIBLE, 5, 5, 90, 9, 0},
            {WindowKind::Progress, kBarId, u"", WS_VISIBLE, 5, 15, 90, 9, 0},
            {WindowKind::Button, IDOK, u"OK", WS_VISIBLE | BS_DEFPUSHBUTTON, 5, 40, 40, 14, 0},
            {WindowKind::Button, IDCANCEL, u"Cancel", WS_VISIBLE, 50, 40, 40, 14, 0},
            {WindowKind::Button, kHiddenButtonId, u"Hidden", 0, 5, 25, 40, 14, 0},
            {WindowKind::Button, kDisabledButtonId, u"Disabled", WS_VISIBLE | WS_DISABLED, 50, 25, 40, 14, 0},
        },
    };
    return layout;
}

// Hands every message to the script first; records the command ids it
// receives; OK and Cancel end nothing by themselves.
class ScriptedDialog : public CDialog {
public:
    using Script = std::function<bool(ScriptedDialog&, UINT, WPARAM, LPARAM, LRESULT*)>;
    explicit ScriptedDialog(Script script, const DialogTemplate& layout = TestTemplate())
        : CDialog(layout), m_script(std::move(script))
    {
    }
    std::vector<int> commands;

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
        if (m_script && m_script(*this, message, wParam, lParam, pResult)) return TRUE;
        return CDialog::OnWndMsg(message, wParam, lParam, pResult);
    }
    void OnOK() override {}
    void OnCancel() override {}

private:
    Script m_script;
};

// Runs `body` on a new thread; the thread ends with the object.
class Worker {
public:
    explicit Worker(std::function<void()> body) : m_body(std::move(body)), m_thread(AfxBeginThread(&Run, &m_body)) {}
    void Join() { m_thread->Join(); }

private:
    static UINT Run(LPVOID body)
    {
        (*static_cast<std::function<void()>*>(body))();
        return 0;
    }
    std::function<void()> m_body;
    std::unique_ptr<CWinThread> m_thread;
};

}  // namespace winui_test
