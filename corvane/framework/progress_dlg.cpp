#include "progress_dlg.h"

#include <cstdio>

#include "corvane/framework/collect_data.h"
#include "platform/wtext.h"

namespace corvane {

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

WString Format(const char* format, long a, long b = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return FromUtf8(text);
}

}  // namespace

const DialogTemplate& ProgressDialogTemplate()
{
    // The caption bar carries no text until the first position is set.
    static const DialogTemplate layout{
        IDD_PROGRESS,
        WString(),
        WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
        OLESTR("MS Sans Serif"),
        8,
        0,
        0,
        188,
        82,
        {
            {WindowKind::Static, IDC_STATUS_CAPTION, OLESTR("Working..."), kChild | SS_LEFT, 9, 41, 169, 9, 0},
            {WindowKind::Progress, IDC_PROGRESS, WString(), kChild | WS_BORDER, 7, 53, 170, 10, 0},
            {WindowKind::Button, IDCANCEL, OLESTR("Cancel"), kChild | WS_TABSTOP | BS_PUSHBUTTON, 72, 64, 50, 14, 0},
            {WindowKind::Static, IDC_STATUS_TEXT, OLESTR("Status"), kChild | SS_LEFT, 29, 6, 152, 33, 0},
            {WindowKind::Icon, IDC_MODULE_ICON, WString(), kChild | SS_ICON, 4, 4, 20, 20, IDI_MODULE},
            {WindowKind::Button, IDOK, OLESTR("Ok"), WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 71, 64, 50, 14, 0},
        },
    };
    return layout;
}

CProgressDlg::CProgressDlg(CWnd* pParent) : CDialog(ProgressDialogTemplate(), pParent) {}

CProgressDlg::~CProgressDlg()
{
    if (m_pCollectionThread) m_pCollectionThread->Join();
}

INT_PTR CProgressDlg::DoModal()
{
    SetCurrentCollector(m_pCollector);
    return CDialog::DoModal();
}

void CProgressDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STATUS_CAPTION, m_ctlStatusCaption);
    DDX_Control(pDX, IDC_MODULE_ICON, m_ctlIcon);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_PROGRESS, m_ctlProgress);
}

BOOL CProgressDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_SHOWWINDOW) {
        if (!CDialog::OnWndMsg(message, wParam, lParam, pResult)) *pResult = DefWindowProc(message, wParam, lParam);
        // The system hides an owned window with a status in lParam (its
        // owner minimised or closing); only our own notice ends the run.
        if (wParam != 0 || lParam == 0) OnShowWindow(wParam != 0);
        return TRUE;
    }
    if (message == WM_NOTIFY && lParam) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == static_cast<UINT_PTR>(IDC_PROGRESS) && header->code == NM_OUTOFMEMORY) {
            *pResult = 0;
            return TRUE;
        }
    }
    return CDialog::OnWndMsg(message, wParam, lParam, pResult);
}

void CProgressDlg::OnShowWindow(BOOL shown)
{
    if (!shown) {
        EndDialog(1);  // the close notice
        return;
    }
    if (m_pCollectionThread) return;  // shown again: the collection runs already
    m_pCollectionThread = AfxBeginThread(&CollectData, this, THREAD_PRIORITY_NORMAL, 0, 0);
    // Without a thread the collection runs here; it can then not be
    // cancelled, but it still writes its status row and posts its close
    // notice, so the dialog does not stay open.
    if (!m_pCollectionThread) CollectData(this);
}

void CProgressDlg::OnCancel()
{
    if (m_pCollector && m_btnCancel.IsWindowEnabled()) m_pCollector->m_bRunning.store(0, std::memory_order_relaxed);
}

// Neither Enter nor the hidden Ok button ends the run.
void CProgressDlg::OnOK() {}

void CProgressDlg::SetRange(LONG n)
{
    if (n == 0) n = 1;
    m_ctlProgress.SetPos(0);
    m_ctlProgress.SetRange(0, static_cast<short>(n));
    m_nTotal = n;
}

void CProgressDlg::SetPos(LONG i)
{
    m_ctlProgress.SetPos(i);
    if (m_nTotal <= 0) return;
    // Unsigned 32-bit arithmetic, truncated, as the caption always had.
    DWORD percent = static_cast<DWORD>(i) * 100u / static_cast<DWORD>(m_nTotal);
    SetWindowText(Format(" %ld%% Completed", static_cast<LONG>(percent)));
    m_ctlStatusCaption.SetWindowText(Format("Finished %ld of %ld", i, m_nTotal));
}

void CProgressDlg::SetStatusText(const WString& text) { GetDlgItem(IDC_STATUS_TEXT).SetWindowText(text); }

void CProgressDlg::EnableCancel(BOOL flag)
{
    bool enable = flag != FALSE;
    if ((m_btnCancel.IsWindowEnabled() != FALSE) != enable) m_btnCancel.EnableWindow(enable);
}

void CProgressDlg::ShowCancel(BOOL flag)
{
    bool show = flag != FALSE;
    if ((m_btnCancel.IsWindowVisible() != FALSE) != show) m_btnCancel.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CProgressDlg::PostCloseNotice() { PostMessage(WM_SHOWWINDOW, 0, 0); }

}  // namespace corvane
