// The "Applications" report end to end: GetDomainDetails called by name on
// a domain whose computers hold uninstall entries in one or both registry
// views, into tblApplicationSummary, tblError and the error log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/collectors/domain/tests/domain_report_fixture.h"
#include "platform/netapi.h"
#include "platform/sim/network.h"

namespace corvane_test {
namespace {

// Ordering by rowid gives the rows back in the order they were stored, so a comparison also pins
// the order of computers, registry views and keys.
const char kRows[] = R"sql(select "Domain Name", "Host Name", "Installed Date", "Application Name", "Version", "Path",
                        "Publisher", "Readme", "Size (KB)" from tblApplicationSummary order by rowid)sql";
// The same path serves both kinds of computer: the 64-bit view on WS64, and the one view there is
// on WS32.
const std::string kUninstall = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const std::string kUninstall32 = "HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// WS64 is a 64-bit computer with applications in both views (one in
// both); WS32 a 32-bit one; DENIED refuses the reader, GONE cannot be
// reached; a Windows 9x computer and a Unix server are skipped.
void InstallCorp()
{
    sim::NetworkBuilder builder;
    builder.Logon("CORP\\auditor", "secret").Domain("CORP");
    // This computer is the domain's controller, left out of the browser's list.
    builder.Computer("HERE", {.major = 6, .minor = 1, .type = SV_TYPE_SERVER_NT | SV_TYPE_NT | SV_TYPE_DOMAIN_CTRL})
        .StandardKeys();
    builder.Computer("WS64", {.major = 6, .minor = 1, .architecture = "amd64"}).StandardKeys();
    // The values that reach the report changed: InstallLocation loses its trailing backslash, and
    // the size 1500 is stored as "1500 " with a space after it.
    builder.Key(kUninstall + "Tool64")
        .Written("2014-02-03T08:00:00Z")
        .Value("DisplayName", "Tool 64")
        .Value("DisplayVersion", "2.0")
        .Value("InstallLocation", "C:\\Program Files\\Tool\\")
        .Value("Publisher", "Acme")
        .Value("Readme", "C:\\Program Files\\Tool\\readme.txt")
        .Value("EstimatedSize", 1500u);
    // No write time is given, so the expected date is the simulation's own, 6/1/2011. The size of
    // 5 is expected as "Unknown", unlike the 1500 of Tool64.
    builder.Key(kUninstall + "Shared").Value("DisplayName", "Shared Runtime").Value("EstimatedSize", 5u).Value(
        "InstallLocation", "C:\\Runtime");
    builder.Key(kUninstall + "KB976932").Value("ParentDisplayName", "Windows 7");  // an update: no display name
    // With no InstallLocation, the path has to come from DisplayIcon: the file name and the ",0"
    // icon index are dropped, leaving "C:\Program Files (x86)\Old".
    builder.Key(kUninstall32 + "Old32")
        .Written("2012-07-08T12:00:00Z")
        .Value("DisplayName", "Old Tool")
        .Value("DisplayIcon", "C:\\Program Files (x86)\\Old\\old.exe,0");
    // Same key and display name as in the 64-bit view but another folder. Both rows are expected,
    // so the two views must not be merged by name.
    builder.Key(kUninstall32 + "Shared").Value("DisplayName", "Shared Runtime").Value("InstallLocation", "C:\\Runtime32");
    // Nothing here leads to a folder. The expected row then holds NULL from Path to Size, where
    // entries with a path have empty texts and "Unknown".
    builder.Key(kUninstall32 + "NoPath").Value("DisplayName", "No Path").Value("DisplayVersion", "3");
    builder.Computer("WS32", {.major = 5, .minor = 1}).StandardKeys();
    // The path takes a detour: ApplicationName names the App Paths key below, whose default value
    // is the full file name, and the report keeps its folder.
    builder.Key(kUninstall + "Office").Value("DisplayName", "Office").Value("ApplicationName", "winword.exe");
    builder.Key("HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\winword.exe")
        .Value("", "C:\\Program Files\\Office\\winword.exe");
    builder.Computer("DENIED", {.architecture = "amd64"}).StandardKeys().KeepsDenying().DeniesUntilConnected(
        "CORP\\admin", "pw");
    builder.Computer("GONE").Unreachable();
    builder.Computer("WIN98", {.platform = 400, .type = SV_TYPE_WORKSTATION | SV_TYPE_WINDOWS});
    // The NT bit is set as well, so the computer is passed over only if the Unix bit is tested
    // too.
    builder.Computer("UNIX01", {.type = SV_TYPE_SERVER | SV_TYPE_NT | SV_TYPE_SERVER_UNIX});
    // Result rows, error rows and log lines are all expected in this order, so changing it means
    // changing the expectations below.
    builder.BrowserOrder({"WS64", "WS32", "DENIED", "GONE", "WIN98", "UNIX01"});
    builder.Install();
}

class ApplicationSummary : public DomainReport {
protected:
    void SetUp() override
    {
        DomainReport::SetUp();
        InstallCorp();
    }
    // Handles are counted before the base fixture and the network are taken down, so the count
    // shows what the test left open. EXPECT rather than ASSERT lets the cleanup run even when
    // handles remain.
    void TearDown() override
    {
        EXPECT_EQ(sim::OutstandingResources().handles, 0u) << "handles left";
        DomainReport::TearDown();
        sim::ResetNetwork();
    }
    // S_OK is expected even when computers fail or the table is missing, so the outcome has to be
    // read from the tables and the log. A failed ASSERT here leaves only Run, and the calling test
    // goes on.
    void Run()
    {
        ASSERT_EQ(Call(OLESTR("GetDomainDetails"), {Arg(OLESTR("CORP")), Arg(OLESTR("")), Arg(OLESTR("")),
                                                    Arg(OLESTR("Applications")), Db(), Arg(LONG{ALLSERVERS}),
                                                    Arg(OLESTR(""))}),
                  S_OK);
    }
};

TEST_F(ApplicationSummary, BothViewsOfA64BitComputerAndTheOneViewOfA32BitOne)
{
    Run();
    // Within a view the rows follow the key names, not the order of the builder calls: NoPath,
    // Old32, Shared, then Shared, Tool64. KB976932 gives no row.
    EXPECT_EQ(Query(kRows),
              (Rows{
                  // WS64, its 32-bit view first
                  {"CORP", "WS64", "6/1/2011", "No Path", "3", "NULL", "NULL", "NULL", "NULL"},
                  {"CORP", "WS64", "7/8/2012", "Old Tool", "NULL", "C:\\Program Files (x86)\\Old", "", "", "Unknown"},
                  {"CORP", "WS64", "6/1/2011", "Shared Runtime", "NULL", "C:\\Runtime32", "", "", "Unknown"},
                  // then the 64-bit one
                  {"CORP", "WS64", "6/1/2011", "Shared Runtime", "NULL", "C:\\Runtime", "", "", "Unknown"},
                  {"CORP", "WS64", "2/3/2014", "Tool 64", "2.0", "C:\\Program Files\\Tool", "Acme",
                   "C:\\Program Files\\Tool\\readme.txt", "1500 "},
                  {"CORP", "WS32", "6/1/2011", "Office", "NULL", "C:\\Program Files\\Office", "", "", "Unknown"},
              }));
    // WIN98 and UNIX01 must be absent here too: a skipped computer is not an error.
    EXPECT_EQ(Query("select Src, ErrorNumber, ErrorItemName from tblError order by rowid"),
              (Rows{{"CORP\\DENIED", "1223", "Installed Applications"}, {"CORP\\GONE", "53", "Installed Applications"}}));
    // The status is the same "D" although two computers failed.
    EXPECT_EQ(Query("select ReportName, ReportStatus from tblStatus"), (Rows{{"Applications", "D"}}));
}

TEST_F(ApplicationSummary, TheLogTellsEachPass)
{
    Run();
    std::vector<std::string> passes;
    // Each log line is reduced to the known phrases it contains, so its other text does not
    // matter. The phrases must be spelled exactly as the log writes them.
    for (const std::string& line : LogLines())
        for (const char* text : {"Finished data collection for x64 platform",
                                 "Started data collection for Installed applications on X64 platfroms",
                                 "Ended data collection for Installed applications on X64 platfroms",
                                 "Registry key opening failed"})
            if (line.find(text) != std::string::npos) passes.push_back(text);
    // The "Finished" line appears for WS32 as well, so it does not show that a 64-bit pass ran;
    // the "Started" and "Ended" pair does.
    EXPECT_EQ(passes, (std::vector<std::string>{
                          "Finished data collection for x64 platform",  // WS64
                          "Started data collection for Installed applications on X64 platfroms",
                          "Ended data collection for Installed applications on X64 platfroms",
                          "Finished data collection for x64 platform",  // WS32: no 64-bit pass
                          "Registry key opening failed",                // DENIED: its architecture cannot be read
                          "Registry key opening failed",                // GONE
                      }));
}

TEST_F(ApplicationSummary, WithoutItsTableEachPassEndsWithAnErrorRow)
{
    Execute("drop table tblApplicationSummary");
    Run();
    // ErrorNumber 0 leaves out the rows of DENIED and GONE. Three passes remain: two on WS64, then
    // one on WS32 under the same item name as the first pass of WS64.
    EXPECT_EQ(Query("select ErrorItemName, ErrorMessage from tblError where ErrorNumber = 0 order by rowid"),
              (Rows{{"GetApplicationSummaryX64", "Unspecified error."},
                    {"Applications", "Unspecified error."},
                    {"GetApplicationSummaryX64", "Unspecified error."}}));
}

// A row the database refuses is reported, and no later column of it lands
// in the row saved before it (WS64's 64-bit "Shared Runtime"): refused when
// first stored, or part-way, once it has its version.
TEST_F(ApplicationSummary, ARefusedRowIsReportedAndOverwritesNoOther)
{
    // Tool 64 is the last key of WS64, so these four rows are already saved when it is refused.
    const Rows before = {{"WS64", "No Path", "3", "NULL", "NULL", "NULL"},
                         {"WS64", "Old Tool", "NULL", "C:\\Program Files (x86)\\Old", "", "Unknown"},
                         {"WS64", "Shared Runtime", "NULL", "C:\\Runtime32", "", "Unknown"},
                         {"WS64", "Shared Runtime", "NULL", "C:\\Runtime", "", "Unknown"}};
    Rows partWay = before;
    // The insert went through and the update setting the version did not: the row stays with its
    // name, and no later column is filled in.
    partWay.push_back({"WS64", "Tool 64", "NULL", "NULL", "NULL", "NULL"});
    // Each trigger matches Tool 64 alone, the second because no other entry has version 2.0.
    // SQLite's abort undoes just the refused statement, so rows stored earlier stay.
    const struct {
        const char* trigger;
        Rows rows;
    } cases[] = {
        {R"(create trigger refuse before insert on tblApplicationSummary when new."Application Name" = 'Tool 64'
            begin select raise(abort, 'refused'); end)",
         before},
        {R"(create trigger refuse before update on tblApplicationSummary when new."Version" = '2.0'
            begin select raise(abort, 'refused'); end)",
         partWay},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger);
        Execute(c.trigger);
        Run();
        // A version written to the wrong row would show here as "2.0" in place of the NULL of the
        // last Shared Runtime.
        EXPECT_EQ(Query(R"sql(select "Host Name", "Application Name", "Version", "Path", "Publisher", "Size (KB)"
                              from tblApplicationSummary where "Host Name" = 'WS64' order by rowid)sql"),
                  c.rows);
        EXPECT_EQ(Query("select Src, ErrorItemName, ErrorMessage from tblError where ErrorNumber = 0"),
                  (Rows{{"CORP\\WS64", "Applications", "Couldn't write Tool 64 to tblApplicationSummary"}}));
        // The refusal on WS64 must not end the run: WS32 comes later and still gets its row.
        EXPECT_EQ(Query("select count(*) from tblApplicationSummary where \"Host Name\" = 'WS32'"), (Rows{{"1"}}));
        // Both cases share one database and one trigger name, so without this the second create
        // would fail and the rows of the first run would be counted again.
        Execute("drop trigger refuse; delete from tblApplicationSummary; delete from tblError; delete from tblStatus");
    }
}

}  // namespace
}  // namespace corvane_test
