// GetSharesInComputer end to end: called by name on a Corvane object created
// by ProgID, without a dialog, checked in tblShares, tblError and the log.
#include <gmock/gmock.h>

#include "share_report_fixture.h"

namespace {

using corvane_test::Rows;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Used by SetUp and again by tests that reset the network between cases. CORP needs no SID or
// accounts here, since these tests read no security rows.
void InstallServers()
{
    sim::NetworkBuilder network;
    network.Domain("CORP")
        .Computer("ADMINWS")
        .Computer("SRV", {.type = corvane_test::kFileServer});
    // Has to come before LOCKED is named, or the shares would land on that computer.
    corvane_test::FileServerShares(network);
    network.Computer("LOCKED")
        .DeniesUntilConnected("CORP\\admin", "pw")
        .Share("Apps", "D:\\Apps")
        .Computer("DOWN")
        .Unreachable()
        .Install();
}

class ComputerShares : public corvane_test::ShareReport {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the network. Every test therefore starts with
        // these servers installed, and one that wants others must call sim::ResetNetwork first.
        ShareReport::SetUp();
        InstallServers();
    }
};

// The path column holds the UNC path made of server and share name, \\SRV\Data, and not the local
// folder D:\Data that the share stands for.
TEST_F(ComputerShares, OnlyPlainDiskSharesWithTheirUncPaths)
{
    SharesInComputer("SRV");
    // Not C$, ADMIN$, IPC$, Hidden$ (special), the printer, the device or
    // the temporary share (its type carries a flag).
    EXPECT_THAT(SharesRows(), ElementsAre(ElementsAre("\\\\SRV", "Data", "\\\\SRV\\Data"),
                                          ElementsAre("\\\\SRV", "Empty", "\\\\SRV\\Empty"),
                                          ElementsAre("\\\\SRV", "Open", "\\\\SRV\\Open"),
                                          ElementsAre("\\\\SRV", "Plain", "\\\\SRV\\Plain")));
    EXPECT_THAT(ErrorRows(), IsEmpty());
    EXPECT_THAT(StatusRows(), IsEmpty());  // no dialog, no status row
}

TEST_F(ComputerShares, AListInBatchesIsReadToItsEnd)
{
    sim::ResetNetwork();
    sim::NetworkBuilder network;
    network.Workgroup("W").Computer("HERE").Computer("SRV");
    corvane_test::FileServerShares(network);
    // SRV is still the current computer, so its share list is the one delivered in parts. A
    // collector that stopped at the first answer would miss names expected below.
    network.MoreData("NetShareEnum", 3).Install();
    SharesInComputer("SRV");
    EXPECT_THAT(Column(SharesRows(), 1), ElementsAre("Data", "Empty", "Open", "Plain"));
}

TEST_F(ComputerShares, DeniedThenAcceptedAfterConnecting)
{
    SharesInComputer("LOCKED", "CORP\\admin", "pw");
    // Apps can only come from a second request after connecting, as the first one is refused. That
    // refusal must not show up as an error row.
    EXPECT_THAT(SharesRows(), ElementsAre(ElementsAre("\\\\LOCKED", "Apps", "\\\\LOCKED\\Apps")));
    EXPECT_THAT(ErrorRows(), IsEmpty());
}

TEST_F(ComputerShares, FailuresAreReportedOnce)
{
    struct Case {
        const char* title;
        const char* server;
        const char* password;
        const char* interactive;
        const char* step;
        const char* code;
    };
    // The step names where the call gave up: -1 is the share request itself, -2 the connection
    // made after a refusal. The codes are Windows errors: 5 access denied, 1326 logon failure, 53
    // network path not found.
    const Case cases[] = {
        {"denied, no reconnect allowed", "LOCKED", "pw", "n", "GetSharesInComputers-1", "5"},
        {"the connection is refused", "LOCKED", "wrong", "Y", "GetSharesInComputers-2", "1326"},
        {"unreachable", "DOWN", "pw", "Y", "GetSharesInComputers-1", "53"},
    };
    for (const Case& c : cases) {
        Execute("delete from tblError; delete from tblShares;");
        // Set in every pass because the value stays on the object: the "n" of the first case would
        // otherwise keep the second from connecting.
        PutText(OLESTR("bstrInteractive"), FromUtf8(c.interactive));
        SharesInComputer(c.server, "CORP\\admin", c.password);
        EXPECT_THAT(SharesRows(), IsEmpty()) << c.title;
        EXPECT_THAT(ErrorRows(), ElementsAre(ElementsAre(c.server, "", c.code, "Shares", testing::_))) << c.title;
        size_t lines = 0;
        // The log is not cleared between cases, and step -1 occurs for LOCKED in the first and for
        // DOWN in the third. Counting only lines that name the server keeps each case at one.
        for (const std::string& line : LinesWith(c.step)) lines += line.find(c.server) != std::string::npos;
        EXPECT_EQ(lines, 1u) << c.title;
        sim::ResetNetwork();
        InstallServers();
    }
}

// The connection succeeds but the server goes on refusing. Unlike the failures above, this one is
// found in the log alone and leaves no error row.
TEST_F(ComputerShares, AFailureAfterConnectingIsLogged)
{
    sim::ResetNetwork();
    sim::NetworkBuilder().Workgroup("W").Computer("HERE").Computer("STUCK")
        .DeniesUntilConnected("admin", "pw").KeepsDenying().Install();
    SharesInComputer("STUCK", "admin", "pw");
    EXPECT_THAT(SharesRows(), IsEmpty());
    const std::vector<std::string> lines = LinesWith("Unable to collect share(s) for 'STUCK'.");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("Folders"));
    EXPECT_THAT(lines[0], HasSubstr("GetSharesInComputer"));
    EXPECT_THAT(ErrorRows(), IsEmpty());
}

TEST_F(ComputerShares, HostRecordsetMode)
{
    PutNumber(OLESTR("IsMDB"), 0);
    // The condition 1=2 matches no row, so the recordset starts empty but has the columns of
    // tblShares for the new rows.
    PutHostRecordset(OLESTR("rsSQLConnct"), "Select * from tblShares where 1=2");
    SharesInComputer("SRV");
    CloseHostRecordsets();
    EXPECT_THAT(Column(SharesRows(), 2), ElementsAre("\\\\SRV\\Data", "\\\\SRV\\Empty", "\\\\SRV\\Open", "\\\\SRV\\Plain"));

    // Without a recordset: the pattern's line, then the exception ends the call.
    Put(OLESTR("rsSQLConnct"), VARIANT{});
    // The helper still expects S_OK, so the exception must end inside the method and be seen only
    // in the log.
    SharesInComputer("SRV");
    EXPECT_EQ(LinesWith("Resources-GetSharesInComputer4").size(), 1u);
    // 80004003 is E_POINTER.
    EXPECT_EQ(LinesWith("Exception in GetSharesInComputer, Code(HEX) = 80004003").size(), 1u);
}

}  // namespace
