// Modal dialogs over the system's dialog manager: the template is written
// as a DLGTEMPLATE in memory and run by DialogBoxIndirectParamW; one dialog
// procedure hands every message to the object's WindowProc and turns its
// answer into what the dialog manager expects.
#include <utility>
#include <vector>

#include "platform/dialog.h"

namespace winui::detail {

// The message the object is handling on its own thread.  DefWindowProc marks
// it, and the dialog procedure then answers FALSE, which is how a dialog
// procedure leaves a message to the dialog manager's own handling.
struct MessageFrame {
    UINT message;
    MessageFrame* outer;
    bool leftToDialogManager = false;
};

}  // namespace winui::detail

namespace {

using winui::detail::MessageFrame;

// The standard control classes by their atoms.
constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kStaticAtom = 0x0082;

// The dialog's font when the template asks for one without naming it.
constexpr wchar_t kDefaultFont[] = L"MS Shell Dlg";
constexpr WORD kDefaultPointSize = 8;

// A DLGTEMPLATE and its DLGITEMTEMPLATEs in one block of 16-bit words: the
// block itself comes from the heap, so it is DWORD-aligned, and every item
// starts on a DWORD boundary within it.
class TemplateWriter {
public:
    void Word(WORD value) { m_words.push_back(value); }
    void Dword(DWORD value)
    {
        Word(LOWORD(value));
        Word(HIWORD(value));
    }
    void Short(short value) { Word(static_cast<WORD>(value)); }
    void Text(const WString& text)
    {
        for (wchar_t c : text) Word(static_cast<WORD>(c));
        Word(0);
    }
    void Atom(WORD atom)
    {
        Word(0xFFFF);
        Word(atom);
    }
    void AlignToDword()
    {
        if (m_words.size() % 2) Word(0);
    }
    const DLGTEMPLATE* Block() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }

private:
    std::vector<WORD> m_words;
};

bool WantsFont(const DialogTemplate& layout) { return (layout.style & DS_SETFONT) || !layout.fontName.empty(); }

void WriteItem(TemplateWriter& out, const DialogItemTemplate& item)
{
    out.AlignToDword();
    // Controls are children of the dialog whatever the template's style says.
    DWORD style = item.style | WS_CHILD;
    if (item.kind == WindowKind::Icon) style = (style & ~static_cast<DWORD>(SS_TYPEMASK)) | SS_ICON;
    out.Dword(style);
    out.Dword(0);  // extended style
    out.Short(item.x);
    out.Short(item.y);
    out.Short(item.cx);
    out.Short(item.cy);
    out.Word(static_cast<WORD>(item.id));
    switch (item.kind) {
        case WindowKind::Button:
            out.Atom(kButtonAtom);
            break;
        case WindowKind::Progress:
            out.Text(PROGRESS_CLASSW);
            break;
        default:  // texts and icons; a dialog kind as a control can only be a text
            out.Atom(kStaticAtom);
            break;
    }
    // An icon control starts empty: its icon is chosen at WM_INITDIALOG,
    // where a module without the resource can still get one.
    out.Text(item.kind == WindowKind::Icon ? WString() : item.text);
    out.Word(0);  // no creation data
}

// WS_VISIBLE is left out: the dialog procedure shows the window itself once
// OnInitDialog has run (ShowFirstTime), and only when the run was not ended
// during it.
TemplateWriter WriteTemplate(const DialogTemplate& layout)
{
    TemplateWriter out;
    DWORD style = layout.style & ~static_cast<DWORD>(WS_VISIBLE);
    if (WantsFont(layout)) style |= DS_SETFONT;
    out.Dword(style);
    out.Dword(0);  // extended style
    out.Word(static_cast<WORD>(layout.items.size()));
    out.Short(layout.x);
    out.Short(layout.y);
    out.Short(layout.cx);
    out.Short(layout.cy);
    out.Word(0);  // no menu
    out.Word(0);  // the dialog manager's own window class
    out.Text(layout.caption);
    if (WantsFont(layout)) {
        out.Word(layout.pointSize ? layout.pointSize : kDefaultPointSize);
        out.Text(layout.fontName.empty() ? WString(kDefaultFont) : layout.fontName);
    }
    for (const DialogItemTemplate& item : layout.items) WriteItem(out, item);
    return out;
}

void RegisterProgressClass()
{
    static const bool registered = [] {
        INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
        return ::InitCommonControlsEx(&classes) != FALSE;
    }();
    (void)registered;
}

// The module this code is linked into (the server DLL or the program): its
// resources hold the dialogs' icons.
HINSTANCE ThisModule()
{
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

// Posted by EndDialog on another thread, so that ::EndDialog runs on the
// dialog's own thread.  A registered message, so that no message of the
// dialog's own can be mistaken for it.
UINT EndMessage()
{
    static const UINT message = [] {
        UINT registered = ::RegisterWindowMessageW(L"PlatformWin32.CDialog.EndDialog");
        return registered ? registered : static_cast<UINT>(WM_APP + 0x3FF0);
    }();
    return message;
}

// Icons from LoadIconW are shared by the system and never destroyed.
void SetIcons(HWND dialog, const DialogTemplate& layout, HINSTANCE module)
{
    for (const DialogItemTemplate& item : layout.items) {
        if (item.kind != WindowKind::Icon) continue;
        HICON icon = item.iconId ? ::LoadIconW(module, MAKEINTRESOURCEW(item.iconId)) : nullptr;
        if (!icon) icon = ::LoadIconW(nullptr, IDI_APPLICATION);
        ::SendDlgItemMessageW(dialog, item.id, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    }
}

// Shown, then told: ShowWindow would send WM_SHOWWINDOW before the window
// is visible, and a handler that starts work there (the progress dialog's
// collection thread) would find the dialog not yet shown.  The order is the
// one the Linux side keeps for every show.  SetWindowPos shows and activates
// without WM_SHOWWINDOW of its own.
void ShowFirstTime(HWND dialog)
{
    ::SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    ::SendMessageW(dialog, WM_SHOWWINDOW, TRUE, 0);
}

// Messages whose answer is the dialog procedure's return value itself; every
// other answer goes through DWLP_MSGRESULT.
bool AnswersDirectly(UINT message)
{
    switch (message) {
        case WM_INITDIALOG:
        case WM_CHARTOITEM:
        case WM_VKEYTOITEM:
        case WM_COMPAREITEM:
        case WM_QUERYDRAGICON:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            return true;
        default:
            return false;
    }
}

INT_PTR CALLBACK DialogProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace

namespace winui::detail {

struct DialogAccess {
    static INT_PTR Route(CDialog& dialog, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        MessageFrame frame{message, dialog.m_pCurrentMessage};
        struct Scope {
            CDialog& dialog;
            MessageFrame& frame;
            ~Scope() { dialog.m_pCurrentMessage = frame.outer; }
        } scope{dialog, frame};
        dialog.m_pCurrentMessage = &frame;

        LRESULT result = 0;
        try {
            result = dialog.WindowProc(message, wParam, lParam);
        } catch (...) {
            if (!dialog.m_handlerFailure) dialog.m_handlerFailure = std::current_exception();
            dialog.m_bEndRequested = true;
            dialog.m_bEnded = true;
            ::EndDialog(hwnd, -1);
            return FALSE;
        }
        if (frame.leftToDialogManager) return FALSE;
        if (AnswersDirectly(message)) return static_cast<INT_PTR>(result);
        ::SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
        return TRUE;
    }

    // The window exists and its controls too: the object takes it over.
    static INT_PTR InitDialog(CDialog& dialog, HWND hwnd, WPARAM focus)
    {
        ::SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(&dialog));
        dialog.m_hWnd = hwnd;
        SetIcons(hwnd, dialog.m_template, ThisModule());
        // From here EndDialog on another thread posts to the window; a call
        // that came before found none and is carried out below.
        dialog.m_hWndModal.store(hwnd);
        // The init parameter is this layer's (the object's address): the
        // object gets 0, as on Linux.
        INT_PTR answer = Route(dialog, hwnd, WM_INITDIALOG, focus, 0);
        if (dialog.m_bEnded.load())
            ::EndDialog(hwnd, dialog.m_nModalResult.load());
        else if (dialog.m_template.style & WS_VISIBLE)
            ShowFirstTime(hwnd);
        return answer;
    }

    static void EndOnOwnThread(CDialog& dialog, HWND hwnd)
    {
        if (dialog.m_bEnded.load()) ::EndDialog(hwnd, dialog.m_nModalResult.load());
    }

    static void Forget(HWND hwnd) { ::SetWindowLongPtrW(hwnd, DWLP_USER, 0); }
};

}  // namespace winui::detail

namespace {

using winui::detail::DialogAccess;

// Messages before WM_INITDIALOG (WM_SETFONT) stay with the dialog manager:
// the object's handlers may rely on a complete window.  After WM_NCDESTROY
// the window is gone and the object is no longer reached.
INT_PTR CALLBACK DialogProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) return DialogAccess::InitDialog(*reinterpret_cast<CDialog*>(lParam), hwnd, wParam);
    auto* dialog = reinterpret_cast<CDialog*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
    if (!dialog) return FALSE;
    if (message == EndMessage()) {
        DialogAccess::EndOnOwnThread(*dialog, hwnd);
        return TRUE;
    }
    INT_PTR answer = DialogAccess::Route(*dialog, hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) DialogAccess::Forget(hwnd);
    return answer;
}

// A handle that still names this object's own dialog window (handles of
// ended windows may be given to new ones).
bool IsOwnWindow(HWND hwnd, const CDialog* dialog)
{
    return hwnd && ::IsWindow(hwnd) &&
           ::GetWindowLongPtrW(hwnd, DWLP_DLGPROC) == reinterpret_cast<LONG_PTR>(&DialogProcedure) &&
           ::GetWindowLongPtrW(hwnd, DWLP_USER) == reinterpret_cast<LONG_PTR>(dialog);
}

}  // namespace

CDialog::CDialog(const DialogTemplate& dialogTemplate, CWnd* pParentWnd)
    : m_template(dialogTemplate), m_hWndParent(pParentWnd ? pParentWnd->m_hWnd : nullptr)
{
}

// DialogBoxIndirectParamW destroys the window before DoModal returns; only a
// window that is still this object's is destroyed here.
CDialog::~CDialog()
{
    if (IsOwnWindow(m_hWnd, this)) ::DestroyWindow(m_hWnd);
}

INT_PTR CDialog::DoModal()
{
    if (m_bInModal.load() || IsOwnWindow(m_hWnd, this)) return -1;
    TemplateWriter layout = WriteTemplate(m_template);
    RegisterProgressClass();

    m_dwModalThreadId = ::GetCurrentThreadId();
    m_hWndModal = nullptr;
    m_handlerFailure = nullptr;
    m_bEndRequested = false;
    m_bEnded = false;
    m_nModalResult = -1;
    m_bInModal = true;
    struct Finish {
        CDialog& dialog;
        ~Finish() { dialog.m_bInModal = false; }
    } finish{*this};

    INT_PTR answer = ::DialogBoxIndirectParamW(ThisModule(), layout.Block(), m_hWndParent, &DialogProcedure,
                                               reinterpret_cast<LPARAM>(this));
    if (m_handlerFailure) std::rethrow_exception(std::exchange(m_handlerFailure, nullptr));
    if (!m_hWndModal.load()) return -1;  // the window could not be made
    // EndDialog's result; a run ended otherwise answers what the system gave.
    return m_bEnded.load() ? m_nModalResult.load() : answer;
}

void CDialog::EndDialog(int nResult)
{
    if (!m_bInModal.load() || m_bEndRequested.exchange(true)) return;
    m_nModalResult = nResult;
    m_bEnded = true;
    HWND window = m_hWndModal.load();
    if (!window) return;  // no window yet: WM_INITDIALOG ends the run
    if (::GetCurrentThreadId() == m_dwModalThreadId)
        ::EndDialog(window, nResult);
    else
        ::PostMessageW(window, EndMessage(), 0, 0);
}

// The dialog manager's handling follows once the dialog procedure answers
// FALSE; the call only marks the message being handled on the dialog's own
// thread.
LRESULT CDialog::DefWindowProc(UINT message, WPARAM, LPARAM)
{
    if (::GetCurrentThreadId() == m_dwModalThreadId && m_pCurrentMessage && m_pCurrentMessage->message == message)
        m_pCurrentMessage->leftToDialogManager = true;
    return FALSE;
}
