// The modal loop, its end, and how keys and button presses become commands.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/ui/display.h"
#include "test_dialog.h"

using namespace winui_test;

namespace {

constexpr UINT kEnd = WM_APP + 1;

// Runs the test dialog; once it is shown a worker thread injects `input`
// into it and then posts the end.  Answers the commands the dialog got.
std::vector<int> CommandsFrom(const std::function<void(HWND)>& input)
{
    std::optional<Worker> worker;
    ScriptedDialog dialog([&](ScriptedDialog& d, UINT message, WPARAM wParam, LPARAM, LRESULT*) {
        if (message == WM_SHOWWINDOW && wParam) {
            worker.emplace([&, hwnd = d.m_hWnd] {
                input(hwnd);
                ::PostMessage(hwnd, kEnd, 0, 0);  // after the input, as messages keep their order
            });
            return true;
        }
        if (message == kEnd) {
            d.EndDialog(0);
            return true;
        }
        return false;
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    worker->Join();
    return dialog.commands;
}

}  // namespace

TEST(ModalLoop, EndsOnTheFirstEndDialogOnly)
{
    int run = 0;
    ScriptedDialog dialog([&](ScriptedDialog& d, UINT message, WPARAM wParam, LPARAM, LRESULT*) {
        if (message != WM_SHOWWINDOW || !wParam) return false;
        if (++run == 1) {
            d.EndDialog(5);
            d.EndDialog(9);  // the run is ending already
        } else {
            d.EndDialog(6);
        }
        return true;
    });
    EXPECT_EQ(dialog.DoModal(), 5);
    EXPECT_FALSE(::IsWindow(dialog.m_hWnd));
    dialog.EndDialog(3);  // no loop runs: nothing to end, and the next run is not ended beforehand
    EXPECT_EQ(dialog.DoModal(), 6);
    EXPECT_EQ(run, 2);
}

TEST(ModalLoop, KeysAndPressesBecomeCommandsWhereTheDialogAllowsThem)
{
    struct Case {
        const char* what;
        std::function<void(HWND)> input;
        std::vector<int> commands;
    };
    const Case cases[] = {
        {"Enter", [](HWND d) { winui::PressKey(d, VK_RETURN); }, {IDOK}},
        {"Escape", [](HWND d) { winui::PressKey(d, VK_ESCAPE); }, {IDCANCEL}},
        {"Enter on a control", [](HWND d) { winui::PressKey(::GetDlgItem(d, kTextId), VK_RETURN); }, {IDOK}},
        {"another key", [](HWND d) { winui::PressKey(d, 'A'); }, {}},
        {"Enter, default button disabled",
         [](HWND d) {
             ::EnableWindow(::GetDlgItem(d, IDOK), FALSE);
             winui::PressKey(d, VK_RETURN);
         },
         {}},
        {"Escape, Cancel disabled",
         [](HWND d) {
             ::EnableWindow(::GetDlgItem(d, IDCANCEL), FALSE);
             winui::PressKey(d, VK_ESCAPE);
         },
         {IDCANCEL}},
        {"OK and Cancel pressed",
         [](HWND d) {
             EXPECT_TRUE(winui::PressButton(d, IDOK));
             EXPECT_TRUE(winui::PressButton(d, IDCANCEL));
         },
         {IDOK, IDCANCEL}},
        {"hidden and disabled buttons pressed",
         [](HWND d) {
             EXPECT_TRUE(winui::PressButton(d, kHiddenButtonId));
             EXPECT_TRUE(winui::PressButton(d, kDisabledButtonId));
         },
         {}},
        {"Cancel pressed, then disabled",  // the press is handled first
         [](HWND d) {
             winui::PressButton(d, IDCANCEL);
             ::EnableWindow(::GetDlgItem(d, IDCANCEL), FALSE);
         },
         {IDCANCEL}},
        {"no such button",
         [](HWND d) {
             EXPECT_FALSE(winui::PressButton(d, kTextId));
             EXPECT_FALSE(winui::PressButton(d, 77));
         },
         {}},
    };
    for (const auto& c : cases) EXPECT_EQ(CommandsFrom(c.input), c.commands) << c.what;
}
