// The progress dialog every report runs under.  Going modal records its
// collector as the module's current collector; the first time the window is
// shown it starts the collection thread (CollectData), which runs the
// collector's Prepare; the close notice (WM_SHOWWINDOW with wParam 0, posted
// by the collector when it is done) ends it with 1.
//
// Cancel (the button, or Escape) only clears the collector's running flag,
// and only while the Cancel button is enabled; the dialog stays until the
// collector has noticed, written its status row and posted the close notice.
// Enter and the hidden Ok button end nothing.
//
// The progress operations are called by the collector on the collection
// thread; they reach the controls through messages sent to the dialog's
// thread, which runs the modal loop.
#pragma once

#include <memory>

#include "corvane/framework/base_info.h"
#include "corvane/framework/error_message.h"
#include "platform/dialog.h"
#include "platform/thread.h"

namespace corvane {

// Template 201 and its controls.
constexpr UINT IDD_PROGRESS = 201;
constexpr int IDC_STATUS_CAPTION = 207;  // "Finished %ld of %ld"
constexpr int IDC_PROGRESS = 203;
constexpr int IDC_STATUS_TEXT = 201;  // the progress text
constexpr int IDC_MODULE_ICON = 209;
constexpr int IDI_MODULE = 204;

const DialogTemplate& ProgressDialogTemplate();

class CProgressDlg : public CDialog {
public:
    explicit CProgressDlg(CWnd* pParent = nullptr);
    // Waits for the collection thread, so the collector is never released
    // under it.
    ~CProgressDlg() override;

    INT_PTR DoModal() override;

    // Progress position 0 and range 0..n (0 counts as 1); n is kept as the
    // total.  Only the low 16 bits of n reach the bar.
    void SetRange(LONG n);
    // Progress position i; with a total, the caption " <i*100/total>%
    // Completed" and "Finished <i> of <total>".
    void SetPos(LONG i);
    void SetStatusText(const WString& text);
    void EnableCancel(BOOL flag);
    void ShowCancel(BOOL flag);
    // Posts the close notice to the dialog's window.
    void PostCloseNotice();
    // Records a report error for the linked collector.
    void SetErrorMessage(DWORD code, const WString& item, const WString& step, int useDetail, const WString& detail)
    {
        corvane::SetErrorMessage(*m_pCollector, code, item, step, useDetail, detail);
    }

    CStatic m_ctlStatusCaption;
    CStatic m_ctlIcon;
    CButton m_btnOk;
    CButton m_btnCancel;
    CProgressCtrl m_ctlProgress;
    CBaseInfo* m_pCollector = nullptr;
    LONG m_nTotal = 0;
    std::unique_ptr<CWinThread> m_pCollectionThread;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    void OnOK() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    void OnShowWindow(BOOL shown);
};

}  // namespace corvane
