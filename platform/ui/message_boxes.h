// What the user was told: every message box shown in this process, in the
// order shown, with or without a display.  Tests read it to see the boxes a
// report put up; a host may show the same through its display.
#pragma once

#include <vector>

#include "platform/dialog.h"

namespace winui {

struct ShownMessageBox {
    WString caption;
    WString text;
};

WINUI_API std::vector<ShownMessageBox> MessageBoxesShown();
WINUI_API void ForgetMessageBoxes();

}  // namespace winui
