// What a dialog does alike on every platform: binding its controls by id,
// the data exchange, and the default handling of its first message and its
// commands.  Creating the window and running the modal loop are each
// side's own (platform/ui/dialog.cpp, platform/win32/dialog.cpp).
#include "platform/dialog.h"

namespace {

struct DataExchangeFailure {};

}  // namespace

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& control)
{
    HWND item = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC);
    if (!item) throw DataExchangeFailure{};
    control.m_hWnd = item;
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange exchange(this, bSaveAndValidate);
    try {
        DoDataExchange(&exchange);
    } catch (const DataExchangeFailure&) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM)
{
    if (HIWORD(wParam) != BN_CLICKED) return FALSE;
    switch (LOWORD(wParam)) {
        case IDOK:
            OnOK();
            return TRUE;
        case IDCANCEL:
            OnCancel();
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
        case WM_INITDIALOG:
            *pResult = OnInitDialog();
            return TRUE;
        case WM_COMMAND:
            if (!OnCommand(wParam, lParam)) return FALSE;
            *pResult = 0;
            return TRUE;
        default:
            return FALSE;
    }
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (OnWndMsg(message, wParam, lParam, &result)) return result;
    return DefWindowProc(message, wParam, lParam);
}
