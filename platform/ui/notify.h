// Telling the display about a window's change; nothing happens headless.
// Called on the window's owner thread, with no lock held.
#pragma once

#include "platform/ui/display.h"

namespace winui::detail {

void NotifyText(HWND window, const WString& text);
void NotifyProgress(HWND window, int low, int high, int position);
void NotifyEnabled(HWND window, bool enabled);
void NotifyVisible(HWND window, bool visible);

}  // namespace winui::detail
