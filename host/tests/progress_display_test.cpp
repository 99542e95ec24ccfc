/*
 * Plays the window events of a progress dialog into a ProgressDisplay by hand and reads what it
 * writes to a string stream. The display learns the dialog's texts from its layout, starts drawing
 * when the dialog becomes visible, redraws as texts change and clears the line when it closes.
 * Button presses come back through a callback that records them, so no real window is needed.
 */
#include "progress_display.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

namespace host {
namespace {

// Made-up handles with no window behind them; they only have to differ from each other and from
// those Ref makes, such as 0x10CF for id 207.
const HWND kDialog = reinterpret_cast<HWND>(0x1000);
const HWND kBox = reinterpret_cast<HWND>(0x2000);

// The shape of a progress dialog: caption, then two static texts around a bar.
DialogTemplate Layout()
{
    DialogTemplate layout;
    layout.id = 201;
    layout.items = {
        {WindowKind::Static, 207, u"Working...", 0, 0, 0, 0, 0, 0},
        {WindowKind::Progress, 203, u"", 0, 0, 0, 0, 0, 0},
        {WindowKind::Button, IDCANCEL, u"Cancel", 0, 0, 0, 0, 0, 0},
        {WindowKind::Static, 201, u"Status", 0, 0, 0, 0, 0, 0},
    };
    return layout;
}

winui::WindowRef Ref(int id, WindowKind kind) { return {reinterpret_cast<HWND>(0x1000 + id), kDialog, id, kind}; }
// The dialog itself, whose text is the caption. Its id 201 is also that of the status text, so the
// kind tells them apart.
const winui::WindowRef kCaption{kDialog, kDialog, 201, WindowKind::Dialog};

// The callback captures this, and the display writes to out, so both out and presses are declared
// before display and outlive it.
struct Fixture {
    explicit Fixture(bool live = true, size_t columns = 0)
        : display({&out, live, [columns] { return columns; },
                   [this](HWND window, int id) { presses.emplace_back(window, id); }})
    {
    }
    // The live line as a terminal shows it after everything written so far.
    std::string Screen() const
    {
        std::string all = out.str();
        // Each redraw starts with a carriage return and ends with the erase sequence, so the text
        // after the last return is what remains visible. After "\rWorking... | Status\x1b[K" that
        // is "Working... | Status".
        size_t start = all.rfind('\r');
        std::string line = start == std::string::npos ? all : all.substr(start + 1);
        const std::string erase = "\x1b[K";
        return line.size() >= erase.size() && line.compare(line.size() - erase.size(), erase.size(), erase) == 0
                   ? line.substr(0, line.size() - erase.size())
                   : line;
    }

    std::ostringstream out;
    std::vector<std::pair<HWND, int>> presses;
    ProgressDisplay display;
};

void ShowAndProgress(ProgressDisplay& display)
{
    display.OnDialogCreated(kDialog, Layout());
    display.OnVisibleChanged(kCaption, true);
    display.OnTextChanged(kCaption, u" 25% Completed");
    display.OnTextChanged(Ref(207, WindowKind::Static), u"Finished 5 of 20");
    display.OnTextChanged(Ref(201, WindowKind::Static), u"Collecting Service Details for 'PC01'...");
}

TEST(ProgressDisplay, ShowsThePercentageFinishedAndStatusUntilTheDialogCloses)
{
    Fixture f;
    f.display.OnDialogCreated(kDialog, Layout());
    EXPECT_EQ(f.out.str(), "");  // nothing before the dialog is shown
    f.display.OnVisibleChanged(kCaption, true);
    // No caption has been set yet, so the line holds only the two static texts, in layout order;
    // the bar and the button add nothing.
    EXPECT_EQ(f.Screen(), "Working... | Status");
    ShowAndProgress(f.display);
    EXPECT_EQ(f.Screen(), "25% Completed | Finished 5 of 20 | Collecting Service Details for 'PC01'...");
    f.display.OnVisibleChanged(kCaption, false);
    f.display.OnDestroyed(kDialog);
    EXPECT_EQ(f.Screen(), "");
    // These four bytes return to the first column and erase the line, so later output starts on a
    // blank one.
    EXPECT_EQ(f.out.str().substr(f.out.str().size() - 4), "\r\x1b[K");
}

TEST(ProgressDisplay, LinesAreCutToTheTerminalAndCarryNoControlCharacters)
{
    struct Case {
        WString caption;
        std::vector<WString> texts;
        size_t columns;
        std::string line;
    };
    // Zero columns means no cut. Otherwise one column stays free: 12 columns keep the 11
    // characters "Working... ", and 9 keep 8. An empty text is dropped along with its separator.
    const Case cases[] = {
        {u" 50% Completed", {u"Finished 1 of 2", u""}, 0, "50% Completed | Finished 1 of 2"},
        {u"", {u"Working...", u"Status"}, 12, "Working... "},
        {u"", {u"\x1b[2JPC01\r\nline two\t"}, 0, "[2JPC01  line two"},
        {u"", {u"Z\u00fcrich \u00e9t\u00e9"}, 9, "Z\u00fcrich \u00e9"},  // characters, not bytes
    };
    for (const auto& c : cases) EXPECT_EQ(ProgressLine(c.caption, c.texts, c.columns), c.line);
}

TEST(ProgressDisplay, DrawsNothingWithoutATerminalButStillPrintsMessageBoxes)
{
    Fixture f(false);
    ShowAndProgress(f.display);
    EXPECT_EQ(f.out.str(), "");
    // The box is printed and answered with OK at once, since nobody can click it.
    f.display.OnMessageBox(kBox, u"Connections are active", u"RAS");
    EXPECT_EQ(f.out.str(), "RAS: Connections are active\n");
    ASSERT_EQ(f.presses.size(), 1u);
    EXPECT_EQ(f.presses[0], std::make_pair(kBox, IDOK));
}

TEST(ProgressDisplay, CtrlCPressesCancelOnlyWhileADialogIsShown)
{
    struct sigaction before {};
    // Passing no new action only reads the current one, to compare once the dialog has closed.
    sigaction(SIGINT, nullptr, &before);
    {
        Fixture f;
        ShowAndProgress(f.display);
        std::raise(SIGINT);  // taken by the display's handler: the test goes on
        f.display.OnIdle(kDialog);
        f.display.OnIdle(kDialog);  // one press per Ctrl-C
        ASSERT_EQ(f.presses.size(), 1u);
        EXPECT_EQ(f.presses[0], std::make_pair(kDialog, IDCANCEL));

        // Closing the dialog must put the earlier handler back while the display still exists, so
        // this is checked before the fixture goes out of scope.
        f.display.OnVisibleChanged(kCaption, false);
        f.display.OnDestroyed(kDialog);
        struct sigaction after {};
        sigaction(SIGINT, nullptr, &after);
        EXPECT_EQ(after.sa_handler, before.sa_handler);  // Ctrl-C has its usual effect again
    }
}

}  // namespace
}  // namespace host
