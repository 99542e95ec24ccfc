// The modal message box: a small dialog with the text and an OK button.
// Every box is recorded before it is shown (see message_boxes.h).
#include <mutex>

#include "dialog_access.h"
#include "platform/ui/display.h"
#include "platform/ui/message_boxes.h"

namespace {

std::mutex& RecordMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<winui::ShownMessageBox>& Record()
{
    static std::vector<winui::ShownMessageBox> shown;
    return shown;
}

constexpr int kTextId = 0xFFFF;

class MessageBoxDialog : public CDialog {
public:
    explicit MessageBoxDialog(const DialogTemplate& layout, CWnd* owner) : CDialog(layout, owner)
    {
        winui::detail::DialogAccess::SetKind(*this, WindowKind::MessageBox);
    }

protected:
    void OnOK() override { EndDialog(IDOK); }
    // A box with only an OK button answers IDOK to Escape as well.
    void OnCancel() override { EndDialog(IDOK); }
};

}  // namespace

namespace winui {

std::vector<ShownMessageBox> MessageBoxesShown()
{
    std::lock_guard lock(RecordMutex());
    return Record();
}

void ForgetMessageBoxes()
{
    std::lock_guard lock(RecordMutex());
    Record().clear();
}

}  // namespace winui

int MessageBoxW(HWND hWndOwner, LPCWSTR text, LPCWSTR caption, UINT)
{
    {
        std::lock_guard lock(RecordMutex());
        Record().push_back({caption ? WString(caption) : WString(u"Error"), text ? WString(text) : WString()});
    }
    if (!winui::GetDisplay()) return IDOK;
    DialogTemplate layout;
    layout.caption = caption ? WString(caption) : WString(u"Error");
    layout.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;
    layout.fontName = u"MS Shell Dlg";
    layout.pointSize = 8;
    layout.cx = 186;
    layout.cy = 62;
    layout.items = {
        {WindowKind::Static, kTextId, text ? WString(text) : WString(), WS_VISIBLE | SS_LEFT, 7, 7, 172, 26, 0},
        {WindowKind::Button, IDOK, u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 68, 41, 50, 14, 0},
    };
    CWnd owner(hWndOwner);
    MessageBoxDialog box(layout, &owner);
    box.DoModal();
    return IDOK;
}
