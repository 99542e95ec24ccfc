// GetRasInfo end to end through COM: what the user is told about the
// active connections, and that no report table is touched.
#include <gtest/gtest.h>

#include "corvane/collectors/inventory/tests/inventory_fixture.h"

namespace corvane_test {
namespace {

class RasConnections : public InventoryReport {
protected:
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
        Run(OLESTR("GetRasInfo"), "OTHER", "general");
        EXPECT_EQ(Told(), c.told);
        EXPECT_EQ(StatusRows(), (Rows{{"\\\\OTHER", "general", "D"}}));
        Execute("delete from tblStatus");
    }
}

TEST_F(RasConnections, AnotherReportTypeShowsNothingAndFailuresStaySilent)
{
    sim::NetworkBuilder()
        .Workgroup("W")
        .Computer("HERE")
        .RasConnection("Office")
        .FailsWith("RasEnumConnectionsW", 668, 1)
        .Install();
    Run(OLESTR("GetRasInfo"), "HERE", "Details");
    EXPECT_TRUE(Told().empty());
    Run(OLESTR("GetRasInfo"), "HERE", "General");  // the size request fails: nothing to tell
    EXPECT_TRUE(Told().empty());
    EXPECT_EQ(ErrorRows(), Rows{});
    EXPECT_EQ(StatusRows(), (Rows{{"\\\\HERE", "Details", "D"}, {"\\\\HERE", "General", "D"}}));
    Run(OLESTR("GetRasInfo"), "HERE", "General");
    EXPECT_EQ(Told(), (std::vector<std::string>{"Connections are active", "ActiveConnections are being enumerated"}));
    // No report table is touched.
    for (const char* table : {"tblServices", "tblSystemSummary", "tblInstalledApps", "tblError"})
        EXPECT_EQ(Query(std::string("select count(*) from ") + table), (Rows{{"0"}})) << table;
}

}  // namespace
}  // namespace corvane_test
