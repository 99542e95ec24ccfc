// What the layer itself needs of a dialog object: its window procedure, its
// kind (dialog or message box) and the window it is made of.
#pragma once

#include "platform/dialog.h"

namespace winui::detail {

struct DialogAccess {
    static LRESULT WindowProc(CDialog& dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return dialog.WindowProc(message, wParam, lParam);
    }
    static void SetKind(CDialog& dialog, WindowKind kind) { dialog.m_kind = kind; }
};

// Creates the top-level window of `dialog` and its controls from the
// template, owned by the calling thread.
HWND CreateDialogWindow(const DialogTemplate& layout, WindowKind kind, CDialog* dialog);

}  // namespace winui::detail
