// The current-sessions report ("Current Sessions") end to end through COM:
// the sessions of a server in tblCurrent batch by batch, the growing
// preferred length, the connection after access denied, both output modes
// and rows the database refuses.
#include <gmock/gmock.h>

#include "resource_lists_fixture.h"

namespace {

using corvane_test::Rows;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Adds no members: the class gives these tests their own suite name, and the helpers come from
// ResourceLists.
class SessionReport : public corvane_test::ResourceLists {};

void TwoSessions(sim::NetworkBuilder& srv)
{
    // 4294967295 is the largest unsigned 32-bit count; passed through a signed number it would be
    // stored as -1. Two sessions are also the fewest that a batch of one entry can split, which
    // later tests use.
    srv.Session("CORPWS01", {.user = "jsmith", .opens = 3, .time = 5400, .idleTime = 120})
        .Session("10.10.0.77", {.user = "", .time = 4294967295u, .idleTime = 4294967295u, .guest = true});
}

TEST_F(SessionReport, NoneOneAndManySessionsWithTheirNumbersAsTheyAre)
{
    struct Case {
        const char* what;
        std::function<void(sim::NetworkBuilder&)> sessions;
        Rows rows;
    };
    const Case cases[] = {
        {"none", [](sim::NetworkBuilder&) {}, {}},
        {"one", [](sim::NetworkBuilder& srv) { srv.Session("CORPWS02", {.user = "CORP\\auditor", .opens = 1}); },
         {{"\\\\SRV", "CORPWS02", "CORP\\auditor", "1.0", "0.0", "0.0"}}},
        // The largest counts convert exactly; a session without a user has an empty one.
        {"many", TwoSessions,
         {{"\\\\SRV", "CORPWS01", "jsmith", "3.0", "5400.0", "120.0"},
          {"\\\\SRV", "10.10.0.77", "", "0.0", "4294967295.0", "4294967295.0"}}},
    };
    for (const Case& c : cases) {
        InstallServer(c.sessions);
        Run("Current Sessions");
        EXPECT_EQ(SessionRows(), c.rows) << c.what;
        EXPECT_THAT(Errors(), IsEmpty()) << c.what;
        EXPECT_THAT(StatusRows(), ElementsAre(ElementsAre("\\\\SRV", "Current Sessions", "D"))) << c.what;
        const Rows types = c.rows.empty() ? Rows{} : Rows{{"real", "real", "real"}};
        // The values alone would not prove how SQLite stores them, so typeof asks for it. limit 1
        // gives one row of types, or none when the case has no sessions.
        EXPECT_EQ(Query(R"(select typeof("Opens"), typeof("Time"), typeof("Idle Time") from tblCurrent limit 1)"),
                  types)
            << c.what;
        ClearTables();
        // ClearTables of ResourceReport does not name tblCurrent, so the rows of this case are
        // deleted separately.
        Execute("delete from tblCurrent");
        sim::ResetNetwork();
    }
}

TEST_F(SessionReport, EveryBatchIsWrittenAndALongSessionGrowsTheLength)
{
    // Forty sessions need several batches of one kilobyte; the one with the
    // longest texts fits none until the length has grown.
    const std::string longUser(256, 'u');
    InstallServer([&](sim::NetworkBuilder& srv) {
        for (int i = 0; i < 40; ++i) srv.Session("WS" + std::to_string(100 + i), {.user = "user" + std::to_string(i)});
        srv.Session("FAR", {.user = longUser, .clientType = std::string(256, 'c'), .transport = std::string(256, 't')});
    });
    Run("Current Sessions");
    const Rows rows = SessionRows();
    ASSERT_EQ(rows.size(), 41u);
    EXPECT_EQ(rows[0][1], "WS100");
    EXPECT_EQ(rows[39][1], "WS139");
    // FAR is added last and stays last, and its user must come back whole, with all 256
    // characters.
    EXPECT_EQ(rows[40][2], longUser);
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(SessionReport, AServerThatNeverFindsTheLengthBigEnoughIsReportedNotAskedForever)
{
    // Without a count the failure comes back on each call, here 122 (ERROR_INSUFFICIENT_BUFFER). A
    // longer length cannot help, so the retries need an end, and the failure is logged once.
    InstallServer([](sim::NetworkBuilder& srv) { TwoSessions(srv.FailsWith("NetSessionEnum", 122)); });
    Run("Current Sessions");
    EXPECT_THAT(SessionRows(), IsEmpty());
    EXPECT_THAT(Errors(), ElementsAre(ElementsAre("122", "Session Information", testing::_)));
    EXPECT_EQ(LinesWith("GetSessionInfo-3").size(), 1u);
}

TEST_F(SessionReport, ABatchThatSaysMoreFollowsButGivesNothingEndsTheList)
{
    // 234 (ERROR_MORE_DATA) with no entries means no progress, and asking again could go on for
    // ever. The list ends and 234 itself becomes the error number.
    InstallServer([](sim::NetworkBuilder& srv) { TwoSessions(srv.MoreData("NetSessionEnum", 0)); });
    Run("Current Sessions");
    EXPECT_THAT(SessionRows(), IsEmpty());
    EXPECT_THAT(Errors(), ElementsAre(ElementsAre("234", "Session Information", testing::_)));
}

TEST_F(SessionReport, APartialBatchGoesOnFromTheResumeHandle)
{
    // The first call returns one entry and says that more follow. Restarting from the beginning
    // would write CORPWS01 twice, and stopping would lose 10.10.0.77.
    InstallServer([](sim::NetworkBuilder& srv) { TwoSessions(srv.MoreData("NetSessionEnum", 1, 1)); });
    Run("Current Sessions");
    EXPECT_THAT(Column(SessionRows(), 1), ElementsAre("CORPWS01", "10.10.0.77"));
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(SessionReport, AccessDeniedConnectsOnceUnlessTheHostSaysNo)
{
    const char* item = "Session Information";
    // A connection is tried when the answer is 5 (access denied) and the host allows it. The step
    // in the log tells the failures apart: -1 for a denial without permission to connect, -2 for a
    // refused connection (1223), -3 for the listing itself, such as 5 after connecting or 53 for
    // an unreachable server.
    RunAccessCases("Current Sessions", TwoSessions,
                   {{"connected with the current logon", "Y", TakesTheLogon, 2, {}, nullptr},
                    {"not allowed to connect", "N", TakesTheLogon, 0, {{"5", item}}, "GetSessionInfo-1"},
                    {"refused twice", "Y", KeepsDenying, 0, {{"5", item}}, "GetSessionInfo-3"},
                    {"the connection refused", "Y", RefusesTheLogon, 0, {{"1223", item}}, "GetSessionInfo-2"},
                    {"a logon failure is no denial", "Y",
                     [](sim::NetworkBuilder& srv) {
                         // The server would accept the current logon, but it answers 1326 instead
                         // of 5, so no connection is made and the table stays empty.
                         srv.DeniesUntilConnected("CORP\\admin", "pw", 1326).AcceptsCurrentLogon();
                     },
                     0, {{"1326", item}}, "GetSessionInfo-3"},
                    {"unreachable", "Y", [](sim::NetworkBuilder& srv) { srv.Unreachable(); }, 0, {{"53", item}},
                     "GetSessionInfo-3"}},
                   "tblCurrent");
}

TEST_F(SessionReport, HostRecordsetModeTakesRsSQLConnctForEachBatch)
{
    InstallServer([](sim::NetworkBuilder& srv) { TwoSessions(srv.MoreData("NetSessionEnum", 1, 1)); });
    HostMode("tblCurrent");
    Run("Current Sessions");
    CloseHostRecordsets();
    EXPECT_THAT(Column(SessionRows(), 1), ElementsAre("CORPWS01", "10.10.0.77"));
    EXPECT_THAT(Errors(), IsEmpty());

    // Without a recordset the first batch ends the step.
    ClearTables();
    Execute("delete from tblCurrent");
    HostMode();
    // The module keeps its settings from one run to the next, so the recordset of the first half
    // has to be taken away explicitly.
    Put(OLESTR("rsSQLConnct"), VARIANT{});
    Run("Current Sessions");
    CloseHostRecordsets();
    EXPECT_THAT(SessionRows(), IsEmpty());
    const std::vector<std::string> pattern = LinesWith("GetSessionInfo4");
    ASSERT_EQ(pattern.size(), 1u);
    EXPECT_THAT(pattern[0], HasSubstr("Else - Not dispatch"));
    // 80004003 is E_POINTER: the missing recordset raises an exception, which the report catches
    // and stores as error number 0 with a general text.
    EXPECT_EQ(LinesWith("Exception in GetSessionInfo, Code(HEX) = 80004003").size(), 1u);
    EXPECT_THAT(Errors(), ElementsAre(ElementsAre("0", "Session Information", "Unspecified error.")));
}

TEST_F(SessionReport, ARefusedRowIsReportedAndTheOthersWritten)
{
    InstallServer(TwoSessions);
    Execute(R"(create trigger refuse before insert on tblCurrent when new."Client" = 'CORPWS01'
               begin select raise(abort, 'refused'); end)");
    Run("Current Sessions");
    // The refused session is the first of the two, so the second row proves that the report goes
    // on after a failed write.
    EXPECT_THAT(Column(SessionRows(), 1), ElementsAre("10.10.0.77"));
    EXPECT_THAT(Errors(),
                ElementsAre(ElementsAre("0", "Session Information", "Couldn't write CORPWS01 to tblCurrent")));
}

}  // namespace
