// The process-wide table of windows: every window's state, its owner
// thread's queue and, for dialogs, the object whose procedure handles it.
// One lock guards the whole table; the state of a window changes only on its
// owner thread, and is read from any thread under the lock.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/dialog.h"
#include "platform/ui/display.h"

namespace winui::detail {

class ThreadQueue;

struct Window {
    HWND handle = nullptr;
    HWND parent = nullptr;
    HWND dialog = nullptr;  // the top-level window it belongs to
    int id = 0;
    WindowKind kind = WindowKind::Static;
    DWORD style = 0;
    WString text;
    short x = 0, y = 0, cx = 0, cy = 0;
    int iconId = 0;
    int rangeLow = 0, rangeHigh = 100, position = 0;  // progress bars
    std::shared_ptr<ThreadQueue> owner;
    CDialog* procedure = nullptr;  // top-level windows
    std::vector<HWND> children;
};

std::mutex& TableMutex();

// Under TableMutex: the window, or nullptr when the handle names none.
Window* FindLocked(HWND handle);

// Adds a window (handle assigned here) and links it to its parent.
HWND Insert(Window window);
// Removes the window and everything inside it; answers the removed handles,
// innermost first.
std::vector<HWND> Remove(HWND handle);

// Snapshots, taken under the lock.
std::shared_ptr<ThreadQueue> OwnerOf(HWND handle);
bool RefOf(HWND handle, WindowRef& ref);

}  // namespace winui::detail
