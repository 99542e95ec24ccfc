// Modal dialogs: creation from the template, data exchange, commands, the
// dialog keys and the modal loop.
#include "dialog_access.h"
#include "message_queue.h"
#include "platform/ui/display.h"
#include "window_table.h"

using namespace winui::detail;

namespace {

// The id Enter stands for: the default push button's, else IDOK.
int DefaultButtonId(HWND dialog)
{
    // The lock spans the whole walk, because the Window pointers come out of the shared table and
    // are read here. The first matching child in list order wins.
    std::lock_guard lock(TableMutex());
    Window* w = FindLocked(dialog);
    if (!w) return IDOK;
    for (HWND child : w->children) {
        Window* c = FindLocked(child);
        // The low four bits are compared as one value, not tested as a flag: BS_AUTOCHECKBOX (3)
        // contains the bit of BS_DEFPUSHBUTTON (1) and must not match.
        if (c && c->kind == WindowKind::Button && (c->style & 0xF) == BS_DEFPUSHBUTTON) return c->id;
    }
    return IDOK;
}

void TellCreated(HWND window, WindowKind kind, const DialogTemplate& layout)
{
    winui::Display* display = winui::GetDisplay();
    if (!display) return;
    if (kind == WindowKind::MessageBox)
        display->OnMessageBox(window, layout.items.empty() ? WString() : layout.items.front().text, layout.caption);
    else
        display->OnDialogCreated(window, layout);
}

}  // namespace

namespace winui::detail {

bool HandleDialogKey(HWND dialog, const Request& message)
{
    if (message.message != WM_KEYDOWN) return false;
    WindowRef target;
    // The key may have been posted to the dialog or to one of its controls. A key for a window of
    // another dialog is left to normal handling.
    if (!RefOf(message.hwnd, target) || target.dialog != dialog) return false;
    if (message.wParam == VK_RETURN) {
        int id = DefaultButtonId(dialog);
        HWND button = ::GetDlgItem(dialog, id);
        // A disabled default button swallows Enter: true keeps the key from being dispatched, yet
        // no command is sent. When no control has the id, the command still goes out, with a null
        // handle.
        if (button && !::IsWindowEnabled(button)) return true;
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return true;
    }
    if (message.wParam == VK_ESCAPE) {
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDCANCEL)));
        return true;
    }
    return false;
}

}  // namespace winui::detail

CDialog::CDialog(const DialogTemplate& dialogTemplate, CWnd* pParentWnd)
    : m_template(dialogTemplate), m_hWndParent(pParentWnd ? pParentWnd->m_hWnd : nullptr)
{
}

// The window normally went with the end of DoModal.
CDialog::~CDialog() { ::DestroyWindow(m_hWnd); }

INT_PTR CDialog::DoModal()
{
    if (m_bInModal.load() || ::IsWindow(m_hWnd)) return -1;
    std::shared_ptr<ThreadQueue> queue = ThreadQueue::Current();

    // Messages sent to this thread are handled from now until the window is
    // gone; after that a sender is answered 0 instead of waiting.
    queue->EnterReceptive();
    // Declared before Finish, so destroyed after it: the window is torn down while the thread
    // still accepts sends, and only then are waiting ones answered 0.
    struct Receptive {
        ThreadQueue& queue;
        ~Receptive() { queue.LeaveReceptive(); }
    } receptive{*queue};

    // Reset before m_bInModal is raised, since EndDialog does nothing until then. The -1 remains
    // the answer if the window goes without EndDialog.
    m_bEndRequested = false;
    m_bEnded = false;
    m_nModalResult = -1;
    m_bInModal = true;
    HWND self = CreateDialogWindow(m_template, m_kind, this);
    m_hWnd = self;
    struct Finish {
        CDialog& dialog;
        HWND window;
        ~Finish()
        {
            ::DestroyWindow(window);
            dialog.m_bInModal = false;
        }
    } finish{*this, self};

    TellCreated(self, m_kind, m_template);
    ::SendMessageW(self, WM_INITDIALOG, 0, 0);
    if ((m_template.style & WS_VISIBLE) && !m_bEnded.load()) ::ShowWindow(self, SW_SHOWNORMAL);
    while (queue->PumpOne([this, self] { return !m_bEnded.load() && ::IsWindow(self); }, self)) {
    }
    ::ShowWindow(self, SW_HIDE);
    return m_nModalResult.load();
}

void CDialog::EndDialog(int nResult)
{
    // The exchange lets one call through per run: after EndDialog(5), EndDialog(9) returns here
    // and DoModal answers 5.
    if (!m_bInModal.load() || m_bEndRequested.exchange(true)) return;
    m_nModalResult = nResult;
    // Raised after the result is stored, because the loop stops on this flag and DoModal then
    // reads the result.
    m_bEnded = true;
    if (std::shared_ptr<ThreadQueue> owner = OwnerOf(m_hWnd)) owner->Wake();
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}
