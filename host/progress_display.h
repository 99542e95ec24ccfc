// What corvane-host shows of the servers' dialogs: on a terminal, one live
// progress line on stderr (the dialog's caption, then its static texts in
// the order of its template, so for a Corvane report the percentage,
// "Finished i of n" and the status text), cleared when the dialog closes.
// Message boxes are printed and answered OK at once, as nobody can click
// them here.  While a dialog is shown, Ctrl-C presses its Cancel button; at
// other times Ctrl-C keeps its usual effect.
#pragma once

#include <csignal>
#include <functional>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/display.h"

namespace host {

class ProgressDisplay : public winui::Display {
public:
    struct Options {
        std::ostream* out = nullptr;
        bool live = false;                     // draw the live line (a terminal)
        std::function<size_t()> columns;       // width of the terminal; 0 or unset: unknown
        std::function<void(HWND, int)> press;  // input for a dialog's button; default winui::PressButton
    };
    explicit ProgressDisplay(Options options);
    ~ProgressDisplay() override;

    void OnDialogCreated(HWND dialog, const DialogTemplate& layout) override;
    void OnMessageBox(HWND box, const WString& text, const WString& caption) override;
    void OnTextChanged(const winui::WindowRef& window, const WString& text) override;
    void OnVisibleChanged(const winui::WindowRef& window, bool visible) override;
    void OnDestroyed(HWND dialog) override;
    void OnIdle(HWND modalWindow) override;

private:
    struct Shown {
        WString caption;
        std::vector<std::pair<int, WString>> texts;  // static controls by id, in template order
        bool visible = false;
    };

    void Render();  // with m_mutex held
    void Clear();
    void WatchInterrupt(bool watch);

    Options m_options;
    std::mutex m_mutex;
    std::map<HWND, Shown> m_dialogs;
    HWND m_lastShown = nullptr;
    std::string m_line;  // what the live line shows now
    bool m_watching = false;
    struct sigaction m_previousInterrupt {};
};

// The line for a dialog: its non-empty texts, control characters blanked,
// joined with " | " and cut to `columns` - 1 characters (0: no limit).
std::string ProgressLine(const WString& caption, const std::vector<WString>& texts, size_t columns);

// The display on stderr, installed for the object's lifetime.
class ProgressDisplayScope {
public:
    ProgressDisplayScope();
    ~ProgressDisplayScope();
    ProgressDisplayScope(const ProgressDisplayScope&) = delete;
    ProgressDisplayScope& operator=(const ProgressDisplayScope&) = delete;

private:
    ProgressDisplay m_display;
    winui::Display* m_previous;
};

}  // namespace host
