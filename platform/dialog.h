// Windows, dialogs and their controls, with the names and meanings of the
// Win32 and MFC calls the servers use: window handles, per-thread message
// queues, PostMessage and SendMessage across threads, modal dialogs built
// from templates described in code, static texts, push buttons, progress
// bars and icons, and the modal message box.
//
// Threads: a window belongs to the thread that created it and its window
// procedure only ever runs there.  Any thread may post or send to it; a
// message sent from another thread waits until the owner's message loop
// handles it, and is answered 0 when the window is destroyed or the owner
// runs no loop any more.  Messages from one thread reach a window in the
// order they were sent or posted.  Handles are never reused, so a handle
// kept past its window's end merely names nothing.
//
// The text setters, EnableWindow and ShowWindow change a window on its own
// thread (a call from another thread is sent there); the getters read the
// current state from any thread.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/ui/winui_export.h"
#include "platform/wintypes.h"

#ifdef _WIN32
// The SDK declares the window calls, messages and styles; the classes
// below are this layer's own on both sides (no MFC).
#include <commctrl.h>

#include <exception>
#else

typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;

#ifndef LOWORD
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#endif
#ifndef MAKELPARAM
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)(((WORD)(l)) | (((DWORD)(WORD)(h)) << 16)))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)(((WORD)(l)) | (((DWORD)(WORD)(h)) << 16)))
#endif

// ---- messages ----
#define WM_NULL 0x0000
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_SHOWWINDOW 0x0018
#define WM_NOTIFY 0x004E
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_USER 0x0400
#define WM_APP 0x8000

// Buttons.
#define BM_CLICK 0x00F5
#define BN_CLICKED 0

// Progress bars: a 16-bit range (PBM_SETRANGE) and a position within it.
#define PBM_SETRANGE (WM_USER + 1)
#define PBM_SETPOS (WM_USER + 2)
#define PBM_GETRANGE (WM_USER + 7)
#define PBM_GETPOS (WM_USER + 8)
struct PBRANGE {
    int iLow;
    int iHigh;
};

// Notifications (WM_NOTIFY): lParam points to the header.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
#define NM_OUTOFMEMORY ((UINT)-1)

// ---- command ids, keys, show commands ----
#define IDOK 1
#define IDCANCEL 2
#define VK_RETURN 0x0D
#define VK_ESCAPE 0x1B
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
// WM_SHOWWINDOW's lParam when the system hides an owned window.
#define SW_PARENTCLOSING 1

// ---- styles ----
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_SYSMENU 0x00080000L
#define WS_TABSTOP 0x00010000L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define BS_PUSHBUTTON 0x0L
#define BS_DEFPUSHBUTTON 0x1L
#define SS_LEFT 0x0L
#define SS_ICON 0x3L

// ---- message box ----
#define MB_OK 0x0L

// ---- windows ----
WINUI_API BOOL PostMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
WINUI_API LRESULT SendMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// The default handling of a message: the window texts; 0 for anything else.
WINUI_API LRESULT DefWindowProcW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
WINUI_API BOOL IsWindow(HWND hWnd);
// Only the thread that owns the window may destroy it.
WINUI_API BOOL DestroyWindow(HWND hWnd);
WINUI_API HWND GetParent(HWND hWnd);
WINUI_API HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
WINUI_API int GetDlgCtrlID(HWND hWnd);
WINUI_API BOOL SetWindowTextW(HWND hWnd, LPCWSTR text);
WINUI_API int GetWindowTextW(HWND hWnd, LPWSTR buffer, int maxCount);
WINUI_API int GetWindowTextLengthW(HWND hWnd);
// Answers non-zero when the window was disabled before.
WINUI_API BOOL EnableWindow(HWND hWnd, BOOL bEnable);
WINUI_API BOOL IsWindowEnabled(HWND hWnd);
// Answers non-zero when the window was visible before.  The window gets
// WM_SHOWWINDOW when its visibility changes.
WINUI_API BOOL ShowWindow(HWND hWnd, int nCmdShow);
// Visible: the window and every window it lies in have WS_VISIBLE.
WINUI_API BOOL IsWindowVisible(HWND hWnd);

// A modal box with the text, the caption and an OK button, on the calling
// thread (worker threads included); answers IDOK when it is dismissed.  Only
// the OK button is offered, whatever `type` asks for.  Without a display
// nobody could dismiss it, so it answers IDOK at once.
WINUI_API int MessageBoxW(HWND hWndOwner, LPCWSTR text, LPCWSTR caption, UINT type);

inline BOOL PostMessage(HWND h, UINT m, WPARAM w, LPARAM l) { return PostMessageW(h, m, w, l); }
inline LRESULT SendMessage(HWND h, UINT m, WPARAM w, LPARAM l) { return SendMessageW(h, m, w, l); }
inline BOOL SetWindowText(HWND h, LPCWSTR text) { return SetWindowTextW(h, text); }
inline int GetWindowText(HWND h, LPWSTR buffer, int maxCount) { return GetWindowTextW(h, buffer, maxCount); }
inline int GetWindowTextLength(HWND h) { return GetWindowTextLengthW(h); }
inline int MessageBox(HWND h, LPCWSTR text, LPCWSTR caption, UINT type) { return MessageBoxW(h, text, caption, type); }

#endif  // _WIN32

// ---- dialog templates ----

enum class WindowKind { Dialog, MessageBox, Static, Button, Progress, Icon };

// One control of a template; position and size in dialog units.  Visible
// and enabled by WS_VISIBLE and WS_DISABLED in `style`.
struct DialogItemTemplate {
    WindowKind kind = WindowKind::Static;
    int id = 0;
    WString text;
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    int iconId = 0;  // the icon an icon control shows
};

struct DialogTemplate {
    UINT id = 0;
    WString caption;
    DWORD style = 0;  // WS_VISIBLE: shown as soon as the dialog runs
    WString fontName;
    WORD pointSize = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::vector<DialogItemTemplate> items;
};

// ---- window objects ----

// A window by its handle; it does not own the window.  Usable from any
// thread (see the top of this header).
class CWnd {
public:
    CWnd() = default;
    explicit CWnd(HWND hWnd) : m_hWnd(hWnd) {}

    HWND GetSafeHwnd() const { return m_hWnd; }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessageW(m_hWnd, message, wParam, lParam);
    }
    BOOL SetWindowText(LPCWSTR text) const { return ::SetWindowTextW(m_hWnd, text); }
    BOOL SetWindowText(const WString& text) const { return ::SetWindowTextW(m_hWnd, text.c_str()); }
    WString GetWindowText() const
    {
        WString text(static_cast<size_t>(::GetWindowTextLengthW(m_hWnd)) + 1, WCHAR());
        text.resize(static_cast<size_t>(::GetWindowTextW(m_hWnd, text.data(), static_cast<int>(text.size()))));
        return text;
    }
    BOOL EnableWindow(BOOL bEnable = TRUE) const { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL ShowWindow(int nCmdShow) const { return ::ShowWindow(m_hWnd, nCmdShow); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    CWnd GetDlgItem(int nID) const { return CWnd(::GetDlgItem(m_hWnd, nID)); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

    HWND m_hWnd = nullptr;
};

class CStatic : public CWnd {};
class CButton : public CWnd {};

class CProgressCtrl : public CWnd {
public:
    // Only the low 16 bits of each bound reach the control.
    void SetRange(short nLower, short nUpper) const { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper)); }
    // The position is kept within the range; answers the previous one.
    int SetPos(int nPos) const { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(nPos))); }
    int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
    void GetRange(int& nLower, int& nUpper) const
    {
        PBRANGE range{0, 0};
        SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
        nLower = range.iLow;
        nUpper = range.iHigh;
    }
};

class CDialog;

// Data exchange between a dialog's controls and its members.
class CDataExchange {
public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate;
    CDialog* m_pDlgWnd;
};

// Binds `control` to the dialog's control `nIDC`; a template without that
// control makes the data exchange fail (UpdateData answers FALSE).
WINUI_API void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& control);

namespace winui::detail {
struct DialogAccess;
#ifdef _WIN32
struct MessageFrame;
#endif
}

// A dialog made from a template.  DoModal creates the window and its
// controls, runs OnInitDialog (which binds the controls through
// DoDataExchange), shows the window when the template says WS_VISIBLE and
// runs the modal message loop on the calling thread until EndDialog; then it
// hides and destroys the window.  Enter sends the default button's command
// (IDOK), unless that button is disabled; Escape sends IDCANCEL.
//
// The object belongs to the thread that runs DoModal and must be destroyed
// there.
class WINUI_API CDialog : public CWnd {
public:
    explicit CDialog(const DialogTemplate& dialogTemplate, CWnd* pParentWnd = nullptr);
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;
    virtual ~CDialog();

    // Answers the result given to EndDialog, or -1 when the dialog could not
    // run (its window exists already).
    virtual INT_PTR DoModal();
    // Ends the modal loop with `nResult`.  Only the first call of a run
    // counts; a call when no loop runs has no effect.  Any thread.
    void EndDialog(int nResult);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    const DialogTemplate& Template() const { return m_template; }

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    // The IDOK command: data exchange, then the end with IDOK.
    virtual void OnOK();
    // The IDCANCEL command: the end with IDCANCEL.
    virtual void OnCancel();
    // Commands from buttons and keys; answers TRUE when handled.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // The message hook: answers TRUE with *pResult set when it handled the
    // message.  This base handles WM_INITDIALOG and WM_COMMAND; overrides
    // call it for the default handling.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

private:
    friend struct winui::detail::DialogAccess;

    DialogTemplate m_template;
    HWND m_hWndParent;
    WindowKind m_kind = WindowKind::Dialog;
    // The run's state; EndDialog may come from any thread.
    std::atomic<bool> m_bInModal{false};
    std::atomic<bool> m_bEndRequested{false};
    std::atomic<bool> m_bEnded{false};
    std::atomic<INT_PTR> m_nModalResult{-1};
#ifdef _WIN32
    // The system's dialog manager runs the loop (DialogBoxIndirectParamW).
    // EndDialog needs the thread that runs it, and the window, which exists
    // from WM_INITDIALOG on and may be read by other threads then.
    // DefWindowProc marks the message being handled as left to the dialog
    // manager.  A handler's exception cannot pass the system's frames: it is
    // kept here, ends the run and is rethrown by DoModal.
    //
    // The first show (WS_VISIBLE) makes the window visible before it gets
    // WM_SHOWWINDOW, as the Linux side does for every show; later ShowWindow
    // calls are the system's, which sends WM_SHOWWINDOW first.
    // DialogBoxIndirectParamW shows a dialog whatever its template says, so
    // a template without WS_VISIBLE is shown too, by the dialog manager's
    // loop.
    DWORD m_dwModalThreadId = 0;
    std::atomic<HWND> m_hWndModal{nullptr};
    winui::detail::MessageFrame* m_pCurrentMessage = nullptr;
    std::exception_ptr m_handlerFailure;
#endif
};
