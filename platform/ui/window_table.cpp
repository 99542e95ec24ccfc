/*
 * Keeps the process's windows in one map keyed by handle value, behind a single non-recursive
 * mutex. FindLocked expects the caller to hold that mutex and returns a pointer into the map;
 * Insert, Remove, OwnerOf and RefOf take the lock themselves, so calling one of them with it held
 * would deadlock. OwnerOf and RefOf hand out copies, which stay usable once the lock is released.
 */
#include "window_table.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace winui::detail {

namespace {

struct Table {
    std::mutex mutex;
    std::unordered_map<uintptr_t, Window> windows;
    // Handles count up and are never reused, so a stale handle finds nothing.
    uintptr_t next = 0x10000;
};

Table& TheTable()
{
    static Table table;
    return table;
}

uintptr_t Key(HWND handle) { return reinterpret_cast<uintptr_t>(handle); }

}  // namespace

std::mutex& TableMutex() { return TheTable().mutex; }

Window* FindLocked(HWND handle)
{
    if (!handle) return nullptr;
    auto& windows = TheTable().windows;
    auto it = windows.find(Key(handle));
    return it == windows.end() ? nullptr : &it->second;
}

HWND Insert(Window window)
{
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    HWND handle = reinterpret_cast<HWND>(table.next);
    // Successive windows get 0x10000, 0x10004, 0x10008 and so on.
    table.next += 4;
    window.handle = handle;
    // A window without a parent is its own dialog; a child takes over its parent's, so nested
    // controls name the same top-level window.
    if (!window.parent) window.dialog = handle;
    if (Window* parent = FindLocked(window.parent)) {
        parent->children.push_back(handle);
        window.dialog = parent->dialog;
    }
    table.windows.emplace(Key(handle), std::move(window));
    return handle;
}

std::vector<HWND> Remove(HWND handle)
{
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    std::vector<HWND> removed;
    Window* window = FindLocked(handle);
    if (!window) return removed;
    if (Window* parent = FindLocked(window->parent)) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
    }
    // Depth first, children before their parent.
    std::vector<std::pair<HWND, bool>> stack{{handle, false}};
    while (!stack.empty()) {
        auto [current, expanded] = stack.back();
        Window* w = FindLocked(current);
        if (!w) {
            stack.pop_back();
            continue;
        }
        if (!expanded) {
            // Marked before the children are pushed, since back() is a child afterwards. The
            // second visit removes the window: a dialog with controls A and B yields B, A, dialog.
            stack.back().second = true;
            for (HWND child : w->children) stack.push_back({child, false});
            continue;
        }
        stack.pop_back();
        removed.push_back(current);
        table.windows.erase(Key(current));
    }
    return removed;
}

std::shared_ptr<ThreadQueue> OwnerOf(HWND handle)
{
    std::lock_guard lock(TableMutex());
    Window* window = FindLocked(handle);
    return window ? window->owner : nullptr;
}

bool RefOf(HWND handle, WindowRef& ref)
{
    std::lock_guard lock(TableMutex());
    Window* window = FindLocked(handle);
    if (!window) return false;
    ref = WindowRef{window->handle, window->dialog, window->id, window->kind};
    return true;
}

}  // namespace winui::detail
