// GetRasInfo end to end through COM: what the user is told about the
// active connections, that no report table is touched, and the error row of
// a list that cannot be read.
#include <gtest/gtest.h>

#include <functional>

#include "corvane/collectors/inventory/tests/inventory_fixture.h"

namespace corvane_test {
namespace {

// Adds to the inventory fixture a way to read back the message boxes. SetUp forgets the recorded
// boxes, so each test starts with none shown.
class RasConnections : public InventoryReport {
protected:
    // Gives the box texts as UTF-8 in the order they were shown. The record grows over several
    // runs until ForgetMessageBoxes is called.
    std::vector<std::string> Told() const
    {
        std::vector<std::string> texts;
        for (const winui::ShownMessageBox& box : winui::MessageBoxesShown()) texts.push_back(ToUtf8(box.text));
        return texts;
    }
};

TEST_F(RasConnections, TheUserIsToldOfEveryActiveConnection)
{
    struct Case {
        int connections;
        std::vector<std::string> told;
    };
    // One opening text, then one text per connection: 3 connections give 4 boxes, 1 gives 2, and 0
    // gives none, not even the opening one.
    const Case cases[] = {
        {0, {}},
        {1, {"Connections are active", "ActiveConnections are being enumerated"}},
        {3,
         {"Connections are active", "ActiveConnections are being enumerated", "ActiveConnections are being enumerated",
          "ActiveConnections are being enumerated"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connections);
        sim::NetworkBuilder builder;
        builder.Workgroup("W").Computer("HERE");
        for (int i = 0; i < c.connections; ++i) builder.RasConnection("Line " + std::to_string(i));
        builder.Computer("OTHER").RasConnection("Elsewhere");  // only this computer's count
        builder.Install();
        winui::ForgetMessageBoxes();
        // The report is asked for OTHER while the counted lines are those of HERE, so the server
        // name reaches the status row but does not choose whose connections are shown.
        Run(OLESTR("GetRasInfo"), "OTHER", "general");
        EXPECT_EQ(Told(), c.told);
        EXPECT_EQ(StatusRows(), (Rows{{"\\\\OTHER", "general", "D"}}));
        // Each case expects exactly one status row, so the row of this case must go before the
        // next.
        Execute("delete from tblStatus");
    }
}

TEST_F(RasConnections, AnotherReportTypeShowsNothingAndNoReportTableIsTouched)
{
    sim::NetworkBuilder().Workgroup("W").Computer("HERE").RasConnection("Office").Install();
    Run(OLESTR("GetRasInfo"), "HERE", "Details");
    EXPECT_TRUE(Told().empty());
    // "General" here and "general" in the test above both show the boxes, so the type is matched
    // without regard to case. Nothing was shown by the "Details" run, so no clearing is needed in
    // between.
    Run(OLESTR("GetRasInfo"), "HERE", "General");
    EXPECT_EQ(Told(), (std::vector<std::string>{"Connections are active", "ActiveConnections are being enumerated"}));
    EXPECT_EQ(StatusRows(), (Rows{{"\\\\HERE", "Details", "D"}, {"\\\\HERE", "General", "D"}}));
    for (const char* table : {"tblServices", "tblSystemSummary", "tblInstalledApps", "tblError"})
        EXPECT_EQ(Query(std::string("select count(*) from ") + table), (Rows{{"0"}})) << table;
}

// A list that cannot be read is not "no connections": the user is told
// nothing, but the report says why.
TEST_F(RasConnections, AListThatCannotBeReadIsReported)
{
    const struct {
        const char* what;
        std::function<void(sim::NetworkBuilder&)> fault;
        Rows errors;
        const char* logged;
    } cases[] = {
        {"the size request fails",
         [](sim::NetworkBuilder& b) { b.FailsWith("RasEnumConnectionsW", 668, 1); },
         {{"HERE", "General", "668", "Ras Connections"}},
         "EnumerateConnections-1"},
        {"the enumeration raises an exception",
         [](sim::NetworkBuilder& b) { b.Throws("RasEnumConnectionsW", 0xC0000005, 1); },
         {{"HERE", "General", "0", "Ras Connections"}},
         "Exception in EnumerateConnections, Code(HEX) = c0000005"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim::NetworkBuilder builder;
        builder.Workgroup("W").Computer("HERE").RasConnection("Office");
        // Builder calls describe the computer added last, so the fault lands on HERE. It has to be
        // set before Install hands the network over.
        c.fault(builder);
        builder.Install();
        winui::ForgetMessageBoxes();
        Run(OLESTR("GetRasInfo"), "HERE", "General");
        EXPECT_TRUE(Told().empty());
        // A returned error keeps its number, 668, in the row. A raised exception has 0 there, and
        // its code c0000005 appears in the log line.
        EXPECT_EQ(ErrorRows(), c.errors);
        EXPECT_EQ(StatusRows(), (Rows{{"\\\\HERE", "General", "D"}}));
        const std::vector<std::string> lines = LogLines();
        ASSERT_FALSE(lines.empty());
        // Log lines of earlier cases may still be present, so the newest one is examined.
        EXPECT_NE(lines.back().find(c.logged), std::string::npos) << lines.back();
        Execute("delete from tblError; delete from tblStatus");
    }
}

}  // namespace
}  // namespace corvane_test
