// The process-wide display: what a host shows of the windows of this layer
// and how it feeds input back.  Without a display (headless) everything
// works the same; nobody is told, and message boxes answer at once.
//
// A display is called on the thread that owns the window concerned (the
// thread that runs the dialog or the message box), never with a lock of the
// layer held, so it may call back into the layer.  Several threads may call
// it at once; it guards its own state.
#pragma once

#include "platform/dialog.h"

namespace winui {

// The window a notification is about.  `dialog` is the top-level window it
// belongs to (the window itself for a dialog or message box); `id` is its
// control id (the template id for a dialog).
struct WindowRef {
    HWND window = nullptr;
    HWND dialog = nullptr;
    int id = 0;
    WindowKind kind = WindowKind::Dialog;
};

class Display {
public:
    virtual ~Display() = default;

    // A dialog and all its controls exist; it is not shown yet.
    virtual void OnDialogCreated(HWND dialog, const DialogTemplate& layout) {}
    // A message box is about to wait for its OK button (IDOK, Enter or Escape).
    virtual void OnMessageBox(HWND box, const WString& text, const WString& caption) {}
    // A caption or control text was set.
    virtual void OnTextChanged(const WindowRef& window, const WString& text) {}
    virtual void OnProgressChanged(const WindowRef& control, int low, int high, int position) {}
    virtual void OnEnabledChanged(const WindowRef& window, bool enabled) {}
    virtual void OnVisibleChanged(const WindowRef& window, bool visible) {}
    // A dialog or message box is gone, with its controls.
    virtual void OnDestroyed(HWND dialog) {}
    // A modal loop is running `modalWindow`; called on the loop's thread
    // about every tenth of a second, whether messages come or not.
    virtual void OnIdle(HWND modalWindow) {}
};

// Installs the display (nullptr: headless) and answers the previous one.  Set
// it before windows exist and remove it after they are gone.
WINUI_API Display* SetDisplay(Display* display);
WINUI_API Display* GetDisplay();

// Input, from any thread, delivered through the window's queue as real
// input is: a press on a button of a dialog reaches it only if the button is
// visible and enabled then; a key goes through the dialog's key handling
// (Enter, Escape).  Answer FALSE when there is no such window.
WINUI_API BOOL PressButton(HWND dialog, int buttonId);
WINUI_API BOOL PressKey(HWND window, UINT virtualKey);

}  // namespace winui
