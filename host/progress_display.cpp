/*
 * Draws the state of the dialogs as a single terminal line and turns Ctrl-C into a press of a
 * Cancel button. The callbacks record caption, static texts and visibility per dialog in m_dialogs
 * under m_mutex, and those that may change the picture then call Render, which draws the dialog in
 * m_lastShown. A signal handler cannot take that mutex, so a first Ctrl-C just sets g_interrupted,
 * and OnIdle later turns the flag into the button press. WatchInterrupt installs the handler when
 * a dialog becomes visible and restores the previous one when none is.
 */
#include "progress_display.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <iostream>

#include "platform/wtext.h"

namespace host {

namespace {

// Set by Ctrl-C, taken up by the next idle tick of the dialog's loop.
std::atomic<bool> g_interrupted{false};
// A signal handler may touch a lock-free atomic; one built on a lock could deadlock with the code
// it interrupted.
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnInterrupt(int)
{
    // A second Ctrl-C before the first was taken up means the dialog's loop
    // is stuck: let it end the process as usual.
    if (g_interrupted.exchange(true)) {
        std::signal(SIGINT, SIG_DFL);
        // SIGINT is blocked while its own handler runs, so the raised signal stays pending and
        // ends the process once this handler returns.
        std::raise(SIGINT);
    }
}

// Blanks for control characters (a text may carry terminal sequences),
// without the blanks around it.
std::string Printable(const WString& text)
{
    std::string narrow = ToUtf8(text);
    // Bytes from 0x80 up are kept, so multi-byte UTF-8 characters survive. Without the cast they
    // would be negative where char is signed, and count as below 0x20.
    for (char& c : narrow)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    size_t first = narrow.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return narrow.substr(first, narrow.find_last_not_of(' ') - first + 1);
}

// Cuts UTF-8 text to `count` characters.
std::string FirstCharacters(const std::string& text, size_t count)
{
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
        // Cuts where character number count + 1 starts, so no character is split: for "añb" and 2,
        // the "b" at byte 3 finds seen == 2 and the first 3 bytes are returned.
        if (seen++ == count) return text.substr(0, i);
    }
    return text;
}

size_t TerminalColumns()
{
    winsize size{};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

}  // namespace

std::string ProgressLine(const WString& caption, const std::vector<WString>& texts, size_t columns)
{
    std::string line = Printable(caption);
    for (const WString& text : texts) {
        std::string part = Printable(text);
        if (part.empty()) continue;
        if (!line.empty()) line += " | ";
        line += part;
    }
    // Leaving the last column free keeps the cursor from wrapping, so that "\r" gets back to the
    // start of the same line: 80 columns give at most 79 characters.
    return columns > 1 ? FirstCharacters(line, columns - 1) : line;
}

ProgressDisplay::ProgressDisplay(Options options) : m_options(std::move(options))
{
    if (!m_options.press) m_options.press = [](HWND dialog, int id) { winui::PressButton(dialog, id); };
}

ProgressDisplay::~ProgressDisplay() { WatchInterrupt(false); }

void ProgressDisplay::OnDialogCreated(HWND dialog, const DialogTemplate& layout)
{
    std::lock_guard lock(m_mutex);
    Shown shown;
    shown.caption = layout.caption;
    for (const DialogItemTemplate& item : layout.items)
        if (item.kind == WindowKind::Static) shown.texts.emplace_back(item.id, item.text);
    // The entry starts with visible false, so there is nothing to draw before OnVisibleChanged
    // reports the dialog.
    m_dialogs[dialog] = std::move(shown);
}

void ProgressDisplay::OnMessageBox(HWND box, const WString& text, const WString& caption)
{
    {
        std::lock_guard lock(m_mutex);
        // The message takes the place of the live line; Clear also empties m_line, so Render draws
        // the line anew below the message.
        Clear();
        if (m_options.out) *m_options.out << Printable(caption) << ": " << Printable(text) << "\n" << std::flush;
        Render();
    }
    // Pressed after the lock is released: m_mutex is not recursive, so a press that led back into
    // one of these callbacks on this thread would deadlock. OnIdle does the same.
    m_options.press(box, IDOK);
}

void ProgressDisplay::OnTextChanged(const winui::WindowRef& window, const WString& text)
{
    std::lock_guard lock(m_mutex);
    auto dialog = m_dialogs.find(window.dialog);
    if (dialog == m_dialogs.end()) return;
    if (window.window == window.dialog) {
        dialog->second.caption = text;
    } else if (window.kind == WindowKind::Static) {
        for (auto& [id, current] : dialog->second.texts)
            if (id == window.id) current = text;
    }
    Render();
}

void ProgressDisplay::OnVisibleChanged(const winui::WindowRef& window, bool visible)
{
    if (window.window != window.dialog) return;
    std::lock_guard lock(m_mutex);
    auto dialog = m_dialogs.find(window.dialog);
    if (dialog == m_dialogs.end()) return;
    dialog->second.visible = visible;
    if (visible) m_lastShown = window.dialog;
    bool anyShown = false;
    for (const auto& [handle, shown] : m_dialogs) anyShown = anyShown || shown.visible;
    WatchInterrupt(anyShown);
    Render();
}

void ProgressDisplay::OnDestroyed(HWND dialog)
{
    std::lock_guard lock(m_mutex);
    if (!m_dialogs.erase(dialog)) return;
    if (m_lastShown == dialog) m_lastShown = nullptr;
    bool anyShown = false;
    for (const auto& [handle, shown] : m_dialogs) anyShown = anyShown || shown.visible;
    WatchInterrupt(anyShown);
    Render();
}

void ProgressDisplay::OnIdle(HWND)
{
    HWND target;
    {
        std::lock_guard lock(m_mutex);
        target = m_lastShown;
        // The exchange takes the flag back, so one Ctrl-C gives one Cancel.
        if (!target || !g_interrupted.exchange(false)) return;
    }
    m_options.press(target, IDCANCEL);
}

void ProgressDisplay::Render()
{
    if (!m_options.live || !m_options.out) return;
    std::string line;
    auto shown = m_dialogs.find(m_lastShown);
    if (shown != m_dialogs.end() && shown->second.visible) {
        std::vector<WString> texts;
        for (const auto& [id, text] : shown->second.texts) texts.push_back(text);
        line = ProgressLine(shown->second.caption, texts, m_options.columns ? m_options.columns() : 0);
    }
    // Repeated events with the same text write nothing. When a line is written, the erase sequence
    // after it removes what a longer predecessor left behind.
    if (line == m_line) return;
    m_line = line;
    *m_options.out << "\r" << line << "\x1b[K" << std::flush;
}

void ProgressDisplay::Clear()
{
    if (!m_options.live || !m_options.out || m_line.empty()) return;
    m_line.clear();
    *m_options.out << "\r\x1b[K" << std::flush;
}

void ProgressDisplay::WatchInterrupt(bool watch)
{
    // Without this check a second call with true would save OnInterrupt itself as the previous
    // action, and the original could no longer be restored.
    if (watch == m_watching) return;
    m_watching = watch;
    // Drops a Ctrl-C that was not taken up, so it cannot cancel a dialog shown later.
    g_interrupted = false;
    if (watch) {
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_previousInterrupt);
    } else {
        sigaction(SIGINT, &m_previousInterrupt, nullptr);
    }
}

// m_display is declared before m_previous, so it is fully built when SetDisplay receives its
// address.
ProgressDisplayScope::ProgressDisplayScope()
    : m_display(ProgressDisplay::Options{&std::cerr, isatty(STDERR_FILENO) != 0, TerminalColumns, nullptr}),
      m_previous(winui::SetDisplay(&m_display))
{
}

// This body runs before the members are destroyed, so the display is uninstalled while it still
// exists.
ProgressDisplayScope::~ProgressDisplayScope() { winui::SetDisplay(m_previous); }

}  // namespace host
