// Reports under the progress dialog: a real run with the collection thread,
// progress texts, Cancel, the keys, and a Prepare that throws.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "corvane/framework/base_info.h"
#include "corvane/framework/collect_data.h"
#include "corvane/framework/progress_dlg.h"
#include "corvane/server/module_settings.h"
#include "platform/fault.h"
#include "platform/ui/display.h"
#include "platform/wtext.h"

using namespace corvane;

namespace {

// A collector of the standard shape whose report is a script.
class ScriptedCollector : public CBaseInfo {
public:
    // The script runs inside Prepare, between its fixed first and last steps, and gets the
    // collector itself, so it can reach the dialog and the running flag.
    explicit ScriptedCollector(std::function<void(ScriptedCollector&)> report) : m_report(std::move(report)) {}

    // Null outside a run. Prepare and the scripts dereference it unchecked, so they may only be
    // called by way of Run.
    CProgressDlg* m_pProgressDlg = nullptr;

    int Run()
    {
        // The collection thread calls Prepare in the course of this call. The empty lambda means
        // that this collector has nothing to add there.
        return RunPreparation(m_pProgressDlg, [] {});
    }
    int Prepare() override
    {
        // A script starts with Cancel disabled and has to enable it itself if it wants to be
        // cancelled.
        m_pProgressDlg->EnableCancel(FALSE);
        m_report(*this);
        // Called after the script, so that the result reflects a cancel made during it. A script
        // that throws skips this line and the close notice below.
        statusResult = CBaseInfo::Prepare();
        m_pProgressDlg->PostCloseNotice();
        return 1;
    }

    HWND Dialog() const { return m_pProgressDlg->GetSafeHwnd(); }
    // Answers once the dialog's thread has handled everything posted to it
    // before; false when the dialog no longer runs.
    bool DialogStillRuns() const
    {
        // A window that is gone has no status control, so the call fails. A successful probe
        // overwrites the status text.
        return ::SetWindowText(::GetDlgItem(Dialog(), IDC_STATUS_TEXT), u"still running") != FALSE;
    }

    int statusResult = -1;  // 1: "D", 0: "C"

private:
    std::function<void(ScriptedCollector&)> m_report;
};

std::string Text(HWND window)
{
    CWnd w(window);
    return ToUtf8(w.GetWindowText());
}

}  // namespace

TEST(ProgressDlg, RunsPrepareOnItsOwnThreadWhileTheDialogIsShown)
{
    const std::thread::id host = std::this_thread::get_id();
    // Starts as the host's id, so the comparison below fails as well if the script never runs.
    std::thread::id preparedOn = host;
    bool shownWhilePreparing = false;
    CBaseInfo* current = nullptr;
    ScriptedCollector collector([&](ScriptedCollector& self) {
        preparedOn = std::this_thread::get_id();
        shownWhilePreparing = ::IsWindowVisible(self.Dialog()) != FALSE;
        current = CurrentCollector();
    });
    EXPECT_EQ(collector.Run(), 1);
    EXPECT_NE(preparedOn, host);
    EXPECT_TRUE(shownWhilePreparing);
    EXPECT_EQ(current, &collector);
    EXPECT_EQ(collector.statusResult, 1);
    EXPECT_EQ(collector.m_pProgressDlg, nullptr);  // the link lasts for the run only
}

TEST(ProgressDlg, CancelStopsTheLoopOnlyWhileEnabledAndNothingEndsTheDialogButTheCloseNotice)
{
    // The input arrives while item 3 is being handled. That item still counts, because the flag is
    // next read before item 4: a cancel gives 3 + 1 = 4 items, an ignored input all 8.
    constexpr int kItems = 8;
    constexpr int kInputAt = 3;
    struct Case {
        const char* what;
        bool cancelEnabled;
        std::function<void(HWND)> input;
        int itemsDone;
        // Expected value of m_bRunning after the run, and of statusResult too: 0 after a cancel, 1
        // otherwise.
        LONG running;
    };
    auto cancelButton = [](HWND d) { winui::PressButton(d, IDCANCEL); };
    auto escape = [](HWND d) { winui::PressKey(d, VK_ESCAPE); };
    // Enter, Ok and the hide message are tried with Cancel enabled, to show that they neither
    // cancel the loop nor end the dialog.
    const Case cases[] = {
        {"Cancel button, enabled", true, cancelButton, kInputAt + 1, 0},
        {"Escape, enabled", true, escape, kInputAt + 1, 0},
        {"Cancel button, disabled", false, cancelButton, kItems, 1},
        {"Escape, disabled", false, escape, kItems, 1},
        {"Enter", true, [](HWND d) { winui::PressKey(d, VK_RETURN); }, kItems, 1},
        {"hidden Ok button", true, [](HWND d) { winui::PressButton(d, IDOK); }, kItems, 1},
        {"the owner minimised (the system's WM_SHOWWINDOW)", true,
         [](HWND d) { ::SendMessage(d, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING); }, kItems, 1},
    };
    for (const auto& c : cases) {
        int itemsDone = 0;
        // Both start false, so a case whose loop never gets as far as the input fails too.
        bool runsAfterInput = false, runsAfterLoop = false;
        ScriptedCollector collector([&](ScriptedCollector& self) {
            CProgressDlg& dialog = *self.m_pProgressDlg;
            dialog.SetRange(kItems);
            dialog.EnableCancel(c.cancelEnabled);
            for (int i = 0; i < kItems && self.m_bRunning.load(std::memory_order_relaxed); ++i) {
                dialog.SetPos(i);
                ++itemsDone;
                if (i == kInputAt) {
                    c.input(self.Dialog());
                    runsAfterInput = self.DialogStillRuns();
                }
            }
            // Even after a cancel the dialog must still be there at this point, since Prepare has
            // yet to post the close notice.
            dialog.EnableCancel(FALSE);
            runsAfterLoop = self.DialogStillRuns();
        });
        EXPECT_EQ(collector.Run(), 1) << c.what;
        EXPECT_EQ(itemsDone, c.itemsDone) << c.what;
        EXPECT_EQ(collector.m_bRunning.load(), c.running) << c.what;
        EXPECT_EQ(collector.statusResult, c.running) << c.what;  // "C" after a cancel, else "D"
        EXPECT_TRUE(runsAfterInput) << c.what;
        EXPECT_TRUE(runsAfterLoop) << c.what;
    }
}

TEST(ProgressDlg, ShowsThePercentageAndTheItemsFinished)
{
    struct Case {
        LONG range;  // -1: no range set
        LONG pos;
        const char* caption;
        const char* finished;
        int barHigh, barPos;
    };
    // The cases share one dialog and run in this order; the one without a range must come first,
    // because a range once set stays. The bar keeps only the low 16 bits of its upper limit: 70000
    // becomes 4464, and position 35000 is held at that limit. In the last case 50000000 * 100
    // wraps to 705032704, which divided by 100 gives 7050327.
    const Case cases[] = {
        {-1, 3, "", "Working...", 100, 3},  // no total yet: only the bar moves
        {0, 0, " 0% Completed", "Finished 0 of 1", 1, 0},
        {20, 5, " 25% Completed", "Finished 5 of 20", 20, 5},
        {70000, 35000, " 50% Completed", "Finished 35000 of 70000", 70000 & 0xFFFF, 70000 & 0xFFFF},
        {100, 50000000, " 7050327% Completed", "Finished 50000000 of 100", 100, 100},  // 32-bit product
    };
    struct Seen {
        std::string caption, finished;
        int barLow = -1, barHigh = -1, barPos = -1;
    };
    // Filled on the collection thread and checked only after Run has returned.
    std::vector<Seen> seen;
    ScriptedCollector collector([&](ScriptedCollector& self) {
        CProgressDlg& dialog = *self.m_pProgressDlg;
        for (const auto& c : cases) {
            if (c.range >= 0) dialog.SetRange(c.range);
            dialog.SetPos(c.pos);
            Seen s;
            s.caption = Text(self.Dialog());
            s.finished = Text(::GetDlgItem(self.Dialog(), IDC_STATUS_CAPTION));
            dialog.m_ctlProgress.GetRange(s.barLow, s.barHigh);
            s.barPos = dialog.m_ctlProgress.GetPos();
            seen.push_back(s);
        }
        dialog.SetStatusText(u"Collecting Service Details for 'PC01'...");
        // The status line travels in the caption field of one extra entry, hence the size of cases
        // plus one below.
        Seen status;
        status.caption = Text(::GetDlgItem(self.Dialog(), IDC_STATUS_TEXT));
        seen.push_back(status);
    });
    collector.Run();
    // An assertion that ends the test, as the loop below indexes seen by case number.
    ASSERT_EQ(seen.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(seen[i].caption, c.caption) << i;
        EXPECT_EQ(seen[i].finished, c.finished) << i;
        EXPECT_EQ(seen[i].barLow, 0) << i;
        EXPECT_EQ(seen[i].barHigh, c.barHigh) << i;
        EXPECT_EQ(seen[i].barPos, c.barPos) << i;
    }
    EXPECT_EQ(seen.back().caption, "Collecting Service Details for 'PC01'...");
}

TEST(ProgressDlg, APrepareThatThrowsIsLoggedAndStillClosesTheDialog)
{
    auto log = std::filesystem::temp_directory_path() /
               ("corvane-progress-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".log");
    // A log left by an earlier run could otherwise satisfy the searches below.
    std::filesystem::remove(log);
    Settings().errorLogFileName = FromUtf8(log.string());

    ScriptedCollector collector([](ScriptedCollector&) { throw comrt::SystemFault(comrt::kAccessViolation); });
    EXPECT_EQ(collector.Run(), 1);  // returns: the dialog did not stay open
    // The throw leaves Prepare before statusResult is set and before the close notice is posted,
    // so the dialog's end cannot depend on Prepare reaching its last line.
    EXPECT_EQ(collector.statusResult, -1);

    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("--CollectData"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("Exception in BaseInfo::CollectData, Code(HEX) = c0000005\n"), std::string::npos)
        << text.str();
    // The settings are shared by the whole module; later tests must not go on logging to this
    // file.
    Settings().errorLogFileName.clear();
    std::filesystem::remove(log);
}
