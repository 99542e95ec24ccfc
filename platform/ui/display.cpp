/*
 * Holds the one display pointer of the process and connects it to the windows in both directions.
 * Outward, the Notify functions go through Tell, which looks up the window and calls the display,
 * or does nothing when none is installed. Inward, PressButton and PressKey only queue input for
 * the window, so their answer does not say that it had any effect.
 */
#include "platform/ui/display.h"

#include <atomic>

#include "message_queue.h"
#include "notify.h"
#include "window_table.h"

namespace winui {

namespace {

std::atomic<Display*> g_display{nullptr};

template <class Call>
void Tell(HWND window, Call call)
{
    Display* display = g_display.load();
    if (!display) return;
    WindowRef ref;
    if (detail::RefOf(window, ref)) call(*display, ref);
}

}  // namespace

Display* SetDisplay(Display* display) { return g_display.exchange(display); }

Display* GetDisplay() { return g_display.load(); }

BOOL PressButton(HWND dialog, int buttonId)
{
    HWND button = ::GetDlgItem(dialog, buttonId);
    WindowRef ref;
    // A control that is not a button answers FALSE here, before anything is queued.
    if (!button || !detail::RefOf(button, ref) || ref.kind != WindowKind::Button) return FALSE;
    // Like a click: it reaches only a button that can be seen and used when
    // the press is handled.
    return detail::PostToOwner(button, [button]() -> LRESULT {
        if (::IsWindowVisible(button) && ::IsWindowEnabled(button)) ::SendMessageW(button, BM_CLICK, 0, 0);
        return 0;
    });
}

// Posted, not sent: PumpOne offers only posted messages to HandleDialogKey, so a sent Enter would
// bypass the dialog keys.
BOOL PressKey(HWND window, UINT virtualKey) { return ::PostMessageW(window, WM_KEYDOWN, virtualKey, 0); }

namespace detail {

void NotifyText(HWND window, const WString& text)
{
    Tell(window, [&](Display& d, const WindowRef& ref) { d.OnTextChanged(ref, text); });
}

void NotifyProgress(HWND window, int low, int high, int position)
{
    Tell(window, [&](Display& d, const WindowRef& ref) { d.OnProgressChanged(ref, low, high, position); });
}

void NotifyEnabled(HWND window, bool enabled)
{
    Tell(window, [&](Display& d, const WindowRef& ref) { d.OnEnabledChanged(ref, enabled); });
}

void NotifyVisible(HWND window, bool visible)
{
    Tell(window, [&](Display& d, const WindowRef& ref) { d.OnVisibleChanged(ref, visible); });
}

}  // namespace detail

}  // namespace winui
