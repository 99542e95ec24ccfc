// The shared-resources report end to end: GetResourceDetails called by name
// on a Corvane object created by ProgID, over small networks, checked in
// tblDisk, tblDiskSecurity, tblOther, tblError, tblStatus and the error log.
#include <gmock/gmock.h>

#include "share_report_fixture.h"

namespace {

using corvane_test::Rows;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// CORP with its controller; SRV, the file server of FileServerShares.
void InstallFileServer(const std::function<void(sim::NetworkBuilder&)>& more = {})
{
    // The builder applies each call to the computer named last, so the order of this chain
    // matters.
    sim::NetworkBuilder network;
    network.Domain("CORP", "S-1-5-21-10-20-30")
        .DomainAccount("Finance", 1201, "group")
        .Computer("ADMINWS", {.major = 6, .minor = 1})
        .Computer("DC01", {.major = 5, .minor = 2, .type = corvane_test::kFileServer | SV_TYPE_DOMAIN_CTRL})
        .Computer("SRV", {.major = 6, .minor = 1, .type = corvane_test::kFileServer});
    // Must directly follow the line that names SRV, because the shares are added to the current
    // computer.
    corvane_test::FileServerShares(network);
    // `more` runs with SRV still current: a callback that starts with Computer(...) describes a
    // further machine, and one that does not would change SRV. It has to run before Install.
    if (more) more(network);
    network.Install();
}

class SharedResources : public corvane_test::ShareReport {};

// One report over every share kind shows the routing: plain and special disk shares go to tblDisk,
// the device and IPC$ to tblOther, and the print queue to neither.
TEST_F(SharedResources, EachShareTypeGoesToItsTable)
{
    InstallFileServer();
    Resources("SRV");
    // The registry's shares in its order (not the temporary one), then IPC$
    // and ADMIN$; the printer writes nothing.
    EXPECT_THAT(DiskRows(),
                ElementsAre(ElementsAre("NULL", "\\\\SRV", "D:\\Data", "Data", "Department files", "2", "10"),
                            ElementsAre("NULL", "\\\\SRV", "D:\\Empty", "Empty", "", "0", "Unlimited"),
                            ElementsAre("NULL", "\\\\SRV", "D:\\Open", "Open", "", "0", "Unlimited"),
                            ElementsAre("NULL", "\\\\SRV", "D:\\Plain", "Plain", "", "0", "Unlimited"),
                            ElementsAre("NULL", "\\\\SRV", "D:\\Hidden", "Hidden$", "", "0", "Unlimited"),
                            ElementsAre("NULL", "\\\\SRV", "C:\\WINDOWS", "ADMIN$", "Remote Admin", "0", "Unlimited")));
    // COM1 comes first because it is among the registry's shares, while IPC$ is added after them.
    // The type is written as an unsigned decimal with its flags: 2147483651 is 0x80000003, the
    // special flag 0x80000000 plus type 3 for IPC. Read as a signed number it would be negative.
    EXPECT_THAT(OtherRows(), ElementsAre(ElementsAre("NULL", "\\\\SRV", "COM1", "2", "Unlimited", "COM1"),
                                         ElementsAre("NULL", "\\\\SRV", "IPC$", "2147483651", "Unlimited", "")));
    EXPECT_THAT(ErrorRows(), IsEmpty());
    EXPECT_THAT(StatusRows(), ElementsAre(ElementsAre("\\\\SRV", "Shared Resources", "D")));
}

// Data's three entries give three rows in the order of the list. An empty DACL grants nothing to
// anyone, so Empty becomes one "Deny" row for Everyone, while a null DACL (Open) or no descriptor
// at all (Plain) restricts nobody and becomes "Allow - Full Control". Special shares without a
// descriptor get "Admin Share" and no user name.
TEST_F(SharedResources, AccessListsEmptyAndAbsentDescriptorsAndAdministrativeShares)
{
    InstallFileServer();
    Resources("SRV");
    // Without a domain the server goes into "Host Name".
    EXPECT_THAT(SecurityRows(),
                ElementsAre(ElementsAre("NULL", "NULL", "\\\\SRV", "Data", "Everyone", "Allow - Read"),
                            ElementsAre("NULL", "NULL", "\\\\SRV", "Data", "CORP\\Finance", "Allow - Change"),
                            ElementsAre("NULL", "NULL", "\\\\SRV", "Data", "BUILTIN\\Guests", "Deny - Full Control"),
                            ElementsAre("NULL", "NULL", "\\\\SRV", "Empty", "Everyone", "Deny - Full Control"),
                            ElementsAre("NULL", "NULL", "\\\\SRV", "Open", "Everyone", "Allow - Full Control"),
                            ElementsAre("NULL", "NULL", "\\\\SRV", "Plain", "Everyone", "Allow - Full Control"),
                            ElementsAre("NULL", "NULL", "\\\\SRV", "Hidden$", "NULL", "Admin Share"),
                            ElementsAre("NULL", "NULL", "\\\\SRV", "ADMIN$", "NULL", "Admin Share")));
}

TEST_F(SharedResources, CommentAndPathOfTheirLongestLengths)
{
    const std::string remark(256, 'r');
    const std::string folder = "D:\\" + std::string(250, 'f') + "\\deep";  // 259 characters
    // The lambda may hold `folder` and `remark` by reference because InstallFileServer calls it
    // before returning.
    InstallFileServer([&](sim::NetworkBuilder& network) {
        network.Computer("WIDE").Share("Long", folder, "disk", remark);
    });
    Resources("WIDE");
    // The report can write other disk shares of WIDE too, such as ADMIN$, so the row is picked by
    // its share name.
    const Rows rows = Query(R"(select "Path", "Comment" from tblDisk where "Share Name" = 'Long')");
    // An assertion, not an expectation, because rows[0] is read next and must exist.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], folder);
    EXPECT_EQ(rows[0][1], remark);
}

TEST_F(SharedResources, WithoutRegistrySharesStillIpcAndAdmin)
{
    InstallFileServer([](sim::NetworkBuilder& network) {
        // The Shares key exists but holds no values, which is a different case from NOKEY below,
        // where the key itself is absent.
        network.Computer("BARE").Key("HKLM\\SYSTEM\\CurrentControlSet\\Services\\LanmanServer\\Shares");
        // A share the registry names that the server no longer has is passed over.
        network.Computer("STALE").Share("Gone", "D:\\Gone").Key(
            "HKLM\\SYSTEM\\CurrentControlSet\\Services\\LanmanServer\\Shares").Value("Old", "Path=D:\\Old");
        network.Computer("NOKEY");
    });
    // The three reports add to the same tables without clearing them, so the order of these calls
    // fixes the order of the rows expected below.
    Resources("BARE");
    Resources("STALE");
    Resources("NOKEY");
    // BARE gives ADMIN$, STALE gives Gone and ADMIN$, and NOKEY gives nothing. "Old" must not
    // appear, and it leaves no error row either.
    EXPECT_THAT(Column(DiskRows(), 3), ElementsAre("ADMIN$", "Gone", "ADMIN$"));
    EXPECT_THAT(Column(OtherRows(), 2), ElementsAre("IPC$", "IPC$"));
    // A server whose registry cannot be opened yields nothing, and says why.
    const Rows errors = ErrorRows();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0][0], "NOKEY");
    // Windows error 2, file not found, for the missing key. The status rows below still show "D"
    // for all three computers, so that column does not tell a failed report from a good one.
    EXPECT_EQ(errors[0][2], "2");
    EXPECT_THAT(Column(StatusRows(), 2), ElementsAre("D", "D", "D"));
}

TEST_F(SharedResources, AComputerThatAnswersShareSecurityOnlyOnceConnected)
{
    InstallFileServer([](sim::NetworkBuilder& network) {
        network.Computer("LOCKED").DeniesShareSecurityUntilConnected("CORP\\admin", "pw").Share("Data", "D:\\Data");
    });
    // The first refusal is followed by a connection with these credentials and another try. The
    // refusal that was overcome must leave no error row.
    Resources("LOCKED", "CORP\\admin", "pw");
    EXPECT_THAT(Column(DiskRows(), 3), ElementsAre("Data", "ADMIN$"));
    EXPECT_THAT(ErrorRows(), IsEmpty());

    // Refused and not allowed to connect: one report, and the report stops.
    Execute("delete from tblDisk; delete from tblOther; delete from tblDiskSecurity;");
    // The first half has already connected to LOCKED. The second half needs the refusal again, so
    // the network is dropped and built anew.
    sim::ResetNetwork();
    InstallFileServer([](sim::NetworkBuilder& network) {
        network.Computer("LOCKED").DeniesShareSecurityUntilConnected("CORP\\admin", "pw").Share("Data", "D:\\Data");
    });
    // Has to be set before the call. With "N" the report may not connect with the credentials,
    // even though they are the right ones.
    PutText(OLESTR("bstrInteractive"), OLESTR("N"));
    Resources("LOCKED", "CORP\\admin", "pw");
    EXPECT_THAT(DiskRows(), IsEmpty());
    // The row names Data, the share at which access was refused (code 5, access denied). Not even
    // ADMIN$ is written after it. "ccess" matches the message whether or not it begins with a
    // capital.
    EXPECT_THAT(ErrorRows(), ElementsAre(ElementsAre("LOCKED", "Shared Resources", "5", "Data", HasSubstr("ccess"))));
    EXPECT_EQ(LinesWith("GetShares-1").size(), 1u);
}

TEST_F(SharedResources, ATableThatCannotBeOpenedLeavesAnErrorRowPerShare)
{
    InstallFileServer();
    // Only tblDisk goes; tblDiskSecurity and tblOther stay, so the checks can tell which rows
    // depend on the disk row.
    Execute("drop table tblDisk");
    Resources("SRV");
    // Each disk share ends before its security rows; the other shares are written.
    EXPECT_THAT(SecurityRows(), IsEmpty());
    EXPECT_THAT(Column(OtherRows(), 2), ElementsAre("COM1", "IPC$"));
    const Rows errors = Query("select ErrorNumber, ErrorItemName, ErrorMessage from tblError");
    // Five disk shares from the registry plus ADMIN$ make six. COM1 and IPC$ do not need tblDisk
    // and add no error.
    ASSERT_EQ(errors.size(), 6u);  // Data, Empty, Open, Plain, Hidden$, ADMIN$
    EXPECT_THAT(errors[0], ElementsAre("0", "Shares", "Unspecified error."));
    EXPECT_EQ(LinesWith("Share: Hidden$").size(), 1u);
}

TEST_F(SharedResources, AComputerThatWantsTheReportsCredentialsForItsRegistryToo)
{
    struct Case {
        const char* password;
        std::vector<std::string> shares;
        size_t errors;
    };
    // The same computer twice: with the right password both disk shares arrive and no error is
    // left, with the wrong one there are no rows and one error.
    const Case cases[] = {
        {"pw", {"Data", "ADMIN$"}, 0},
        {"wrong", {}, 1},  // "GetShares-2": the connection was refused
    };
    for (const Case& c : cases) {
        InstallFileServer([](sim::NetworkBuilder& network) {
            network.Computer("LOCKED").DeniesUntilConnected("CORP\\admin", "pw").Share("Data", "D:\\Data");
        });
        // The database lives through both passes, so the rows of the first would be counted in the
        // second.
        Execute("delete from tblDisk; delete from tblError;");
        Resources("LOCKED", "CORP\\admin", c.password);
        EXPECT_THAT(Column(DiskRows(), 3), testing::ElementsAreArray(c.shares)) << c.password;
        EXPECT_EQ(ErrorRows().size(), c.errors) << c.password;
        // Without this the second case could meet a computer already connected by the first and
        // never try its wrong password.
        sim::ResetNetwork();
    }
    // Counted after the loop over the log of both passes: only the wrong password may have logged
    // this step.
    EXPECT_EQ(LinesWith("GetShares-2").size(), 1u);
}

TEST_F(SharedResources, OtherReportTypesAreNotTheShares)
{
    InstallFileServer();
    for (const char* type : {"Printers", "current sessions", "Scheduled Tasks", "Folders"}) Resources("SRV", "", "", type);
    EXPECT_THAT(DiskRows(), IsEmpty());
    // One status row per call shows that the four reports did run, so the empty tblDisk is not the
    // result of calls that did nothing.
    EXPECT_EQ(StatusRows().size(), 4u);
}

}  // namespace
