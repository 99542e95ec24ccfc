// Presses the progress dialog's Cancel the moment its status text shows a
// given text: the press is handled on the dialog's thread while the report
// waits for its text to be shown, so the report meets the cleared running
// flag at its next check.  Install it with winui::SetDisplay before the run
// and remove it after.
#pragma once

#include "corvane/framework/progress_dlg.h"
#include "platform/ui/display.h"

namespace corvane_test {

class CancelOnStatus : public winui::Display {
public:
    explicit CancelOnStatus(WString text) : m_text(std::move(text)) {}
    void OnTextChanged(const winui::WindowRef& window, const WString& text) override
    {
        if (window.id != corvane::IDC_STATUS_TEXT || text.find(m_text) == WString::npos) return;
        ::SendMessageW(window.dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(window.dialog, IDCANCEL)));
    }

private:
    WString m_text;
};

}  // namespace corvane_test
