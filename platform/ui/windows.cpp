// Window functions, the default handling of messages and the procedures of
// the built-in controls.
#include <algorithm>

#include "dialog_access.h"
#include "message_queue.h"
#include "notify.h"
#include "platform/ui/display.h"
#include "window_table.h"

using namespace winui::detail;

namespace {

// Copies at most maxCount - 1 characters, adds the terminator and answers the count without it:
// "Cancel" into a buffer of 4 gives "Can" and 3. A null buffer or a size below 1 writes nothing.
int CopyText(const WString& text, LPWSTR buffer, int maxCount)
{
    if (!buffer || maxCount <= 0) return 0;
    size_t count = std::min(text.size(), static_cast<size_t>(maxCount - 1));
    std::copy_n(text.data(), count, buffer);
    buffer[count] = u'\0';
    return static_cast<int>(count);
}

int Clamp(int position, int low, int high)
{
    if (position > high) position = high;
    if (position < low) position = low;
    return position;
}

// Setters change the bar under the lock, copy its state out and notify afterwards; getters return
// from inside the switch and so notify nobody.
LRESULT ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    int low = 0, high = 0, position = 0;
    LRESULT answer = 0;
    {
        std::lock_guard lock(TableMutex());
        Window* w = FindLocked(hwnd);
        if (!w) return 0;
        switch (message) {
            case PBM_SETRANGE:
                // The old range has to be packed before it is overwritten: low in the low word,
                // high in the high word.
                answer = MAKELPARAM(w->rangeLow, w->rangeHigh);
                w->rangeLow = LOWORD(lParam);
                w->rangeHigh = HIWORD(lParam);
                // Keeps the position inside the new range: a bar at 80 whose range shrinks to
                // 0..50 moves to 50.
                w->position = Clamp(w->position, w->rangeLow, w->rangeHigh);
                break;
            case PBM_SETPOS:
                answer = w->position;
                w->position = Clamp(static_cast<int>(wParam), w->rangeLow, w->rangeHigh);
                break;
            case PBM_GETPOS:
                return w->position;
            case PBM_GETRANGE:
                if (lParam) *reinterpret_cast<PBRANGE*>(lParam) = PBRANGE{w->rangeLow, w->rangeHigh};
                return wParam ? w->rangeLow : w->rangeHigh;
            default:
                return 0;
        }
        low = w->rangeLow;
        high = w->rangeHigh;
        position = w->position;
    }
    // Called from the copies with the lock released, so code reached from here can look windows up
    // without deadlocking on the table's mutex.
    NotifyProgress(hwnd, low, high, position);
    return answer;
}

LRESULT ControlProc(HWND hwnd, WindowKind kind, UINT message, WPARAM wParam, LPARAM lParam)
{
    bool progressMessage =
        message == PBM_SETRANGE || message == PBM_SETPOS || message == PBM_GETPOS || message == PBM_GETRANGE;
    if (kind == WindowKind::Progress && progressMessage) return ProgressProc(hwnd, message, wParam, lParam);
    if (kind == WindowKind::Button && message == BM_CLICK) {
        // A click on a disabled button is dropped. Otherwise the parent has handled WM_COMMAND by
        // the time BM_CLICK returns, because it is sent and not posted.
        if (::IsWindowEnabled(hwnd))
            ::SendMessageW(::GetParent(hwnd), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(hwnd), BN_CLICKED),
                           reinterpret_cast<LPARAM>(hwnd));
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

namespace winui::detail {

// Handles a message on the calling thread, so getting onto the owner's thread is the caller's job.
// A handle that names no window answers 0.
LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowKind kind;
    CDialog* procedure;
    {
        // Only the kind and the procedure are copied out under the lock. Handlers call window
        // functions that take the same lock, so it must be free before either procedure runs.
        std::lock_guard lock(TableMutex());
        Window* w = FindLocked(hwnd);
        if (!w) return 0;
        kind = w->kind;
        procedure = w->procedure;
    }
    if (procedure) return DialogAccess::WindowProc(*procedure, message, wParam, lParam);
    return ControlProc(hwnd, kind, message, wParam, lParam);
}

HWND CreateDialogWindow(const DialogTemplate& layout, WindowKind kind, CDialog* dialog)
{
    // The creating thread becomes the owner of the dialog and of its controls, which share this
    // one queue.
    std::shared_ptr<ThreadQueue> owner = ThreadQueue::Current();
    Window top;
    top.kind = kind;
    top.id = static_cast<int>(layout.id);
    // Hidden until the dialog runs; WS_VISIBLE in the template says it is
    // shown then.
    top.style = layout.style & ~static_cast<DWORD>(WS_VISIBLE);
    top.text = layout.caption;
    top.x = layout.x, top.y = layout.y, top.cx = layout.cx, top.cy = layout.cy;
    top.owner = owner;
    top.procedure = dialog;
    // The dialog goes in before its controls: they need its handle as parent, and Insert links a
    // child only to a parent already in the table.
    HWND handle = Insert(std::move(top));
    for (const DialogItemTemplate& item : layout.items) {
        Window control;
        control.parent = handle;
        control.kind = item.kind;
        control.id = item.id;
        control.style = item.style | WS_CHILD;
        control.text = item.text;
        control.x = item.x, control.y = item.y, control.cx = item.cx, control.cy = item.cy;
        control.iconId = item.iconId;
        control.owner = owner;
        Insert(std::move(control));
    }
    return handle;
}

}  // namespace winui::detail

// Queues the message and returns without its answer. FALSE means that the handle names no window
// or that the queue did not take the request.
BOOL PostMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<ThreadQueue> owner = OwnerOf(hWnd);
    if (!owner) return FALSE;
    auto request = std::make_shared<Request>();
    request->hwnd = hWnd;
    request->message = message;
    request->wParam = wParam;
    request->lParam = lParam;
    return owner->Post(std::move(request)) ? TRUE : FALSE;
}

LRESULT SendMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<ThreadQueue> owner = OwnerOf(hWnd);
    if (!owner) return 0;
    // On the owner's own thread the message is handled in place, ahead of anything queued; waiting
    // for the queue here would be waiting for itself.
    if (owner->IsCurrent()) return Dispatch(hWnd, message, wParam, lParam);
    auto request = std::make_shared<Request>();
    request->hwnd = hWnd;
    request->message = message;
    request->wParam = wParam;
    request->lParam = lParam;
    return owner->Send(std::move(request));
}

LRESULT DefWindowProcW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_SETTEXT: {
            // A null pointer clears the text. The copy is made before locking and serves both the
            // table and the notification after the lock is released.
            WString text = lParam ? WString(reinterpret_cast<LPCWSTR>(lParam)) : WString();
            {
                std::lock_guard lock(TableMutex());
                Window* w = FindLocked(hWnd);
                if (!w) return FALSE;
                w->text = text;
            }
            NotifyText(hWnd, text);
            return TRUE;
        }
        case WM_GETTEXT: {
            std::lock_guard lock(TableMutex());
            Window* w = FindLocked(hWnd);
            return w ? CopyText(w->text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam)) : 0;
        }
        case WM_GETTEXTLENGTH: {
            std::lock_guard lock(TableMutex());
            Window* w = FindLocked(hWnd);
            return w ? static_cast<LRESULT>(w->text.size()) : 0;
        }
        default:
            return 0;
    }
}

BOOL IsWindow(HWND hWnd)
{
    std::lock_guard lock(TableMutex());
    return FindLocked(hWnd) ? TRUE : FALSE;
}

BOOL DestroyWindow(HWND hWnd)
{
    std::shared_ptr<ThreadQueue> owner = OwnerOf(hWnd);
    // Only the owner's thread may destroy a window; from another thread the call fails and changes
    // nothing.
    if (!owner || !owner->IsCurrent()) return FALSE;
    // Taken now because the entry is gone after Remove, yet the test for a top-level window below
    // still needs it.
    winui::WindowRef ref;
    RefOf(hWnd, ref);
    // Handled while the window and its controls are still in the table, so a WM_DESTROY handler
    // can use them.
    Dispatch(hWnd, WM_DESTROY, 0, 0);
    // The queue receives the handles of the controls as well as the window's own.
    owner->Abandon(Remove(hWnd));
    // Only a top-level window is its own dialog, so destroying a single control does not reach the
    // display's OnDestroyed.
    if (ref.window == ref.dialog)
        if (winui::Display* display = winui::GetDisplay()) display->OnDestroyed(hWnd);
    return TRUE;
}

HWND GetParent(HWND hWnd)
{
    std::lock_guard lock(TableMutex());
    Window* w = FindLocked(hWnd);
    return w ? w->parent : nullptr;
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem)
{
    std::lock_guard lock(TableMutex());
    Window* dialog = FindLocked(hDlg);
    if (!dialog) return nullptr;
    // Searches direct children only, in the order they were inserted; with duplicate ids the first
    // one wins.
    for (HWND child : dialog->children) {
        Window* w = FindLocked(child);
        if (w && w->id == nIDDlgItem) return child;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hWnd)
{
    std::lock_guard lock(TableMutex());
    Window* w = FindLocked(hWnd);
    return w ? w->id : 0;
}

BOOL SetWindowTextW(HWND hWnd, LPCWSTR text)
{
    // Sent and not posted: the caller's text pointer has to stay valid until the owner's thread
    // has handled the message.
    return SendMessageW(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND hWnd, LPWSTR buffer, int maxCount)
{
    // Reads the table directly instead of sending WM_GETTEXT, so it does not wait for the owner's
    // thread and a dialog's handler does not see it.
    std::lock_guard lock(TableMutex());
    Window* w = FindLocked(hWnd);
    if (!w) {
        // Leaves an empty, terminated string in the buffer even when the window is gone.
        CopyText(WString(), buffer, maxCount);
        return 0;
    }
    return CopyText(w->text, buffer, maxCount);
}

int GetWindowTextLengthW(HWND hWnd)
{
    std::lock_guard lock(TableMutex());
    Window* w = FindLocked(hWnd);
    return w ? static_cast<int>(w->text.size()) : 0;
}

// Runs on the owner's thread and answers whether the window was disabled before the call, not
// whether the call succeeded.
BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    bool enable = bEnable != FALSE;
    return static_cast<BOOL>(RunOnOwner(hWnd, [hWnd, enable]() -> LRESULT {
        bool wasDisabled;
        {
            std::lock_guard lock(TableMutex());
            Window* w = FindLocked(hWnd);
            if (!w) return FALSE;
            wasDisabled = (w->style & WS_DISABLED) != 0;
            if (enable)
                w->style &= ~static_cast<DWORD>(WS_DISABLED);
            else
                w->style |= WS_DISABLED;
        }
        // Equal values mean a change: a disabled window being enabled, or an enabled one being
        // disabled. Repeating the current state sends no WM_ENABLE and no notification.
        if (wasDisabled == enable) {
            Dispatch(hWnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
            NotifyEnabled(hWnd, enable);
        }
        return wasDisabled ? TRUE : FALSE;
    }));
}

BOOL IsWindowEnabled(HWND hWnd)
{
    std::lock_guard lock(TableMutex());
    Window* w = FindLocked(hWnd);
    // A missing window counts as disabled. Unlike visibility, the parent's state is not
    // considered.
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// Answers the previous visibility. Any command other than SW_HIDE just shows the window.
BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    bool show = nCmdShow != SW_HIDE;
    return static_cast<BOOL>(RunOnOwner(hWnd, [hWnd, show]() -> LRESULT {
        bool wasVisible;
        {
            std::lock_guard lock(TableMutex());
            Window* w = FindLocked(hWnd);
            if (!w) return FALSE;
            wasVisible = (w->style & WS_VISIBLE) != 0;
            if (show)
                w->style |= WS_VISIBLE;
            else
                w->style &= ~static_cast<DWORD>(WS_VISIBLE);
        }
        if (wasVisible != show) {
            // The notification goes out before WM_SHOWWINDOW, so a handler that starts work on
            // that message does so after the change has been announced.
            NotifyVisible(hWnd, show);
            Dispatch(hWnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        }
        return wasVisible ? TRUE : FALSE;
    }));
}

BOOL IsWindowVisible(HWND hWnd)
{
    std::lock_guard lock(TableMutex());
    Window* w = FindLocked(hWnd);
    if (!w) return FALSE;
    // A window is visible only if its ancestors are too: a WS_VISIBLE button in a hidden dialog
    // answers FALSE. The walk ends at the top-level window, whose null parent finds nothing.
    for (; w; w = FindLocked(w->parent))
        if (!(w->style & WS_VISIBLE)) return FALSE;
    return TRUE;
}
