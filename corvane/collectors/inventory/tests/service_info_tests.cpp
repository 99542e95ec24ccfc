// GetServiceDetails end to end through COM into tblServices and
// tblDependencies, and the texts of the configuration's fields.
#include <gtest/gtest.h>

#include "corvane/collectors/inventory/service_info.h"
#include "corvane/collectors/inventory/tests/inventory_fixture.h"

namespace corvane_test {
namespace {

using corvane::ServiceInfo;

// The column names hold spaces and so are quoted, which the raw string allows without escapes.
// With no "order by", the expected rows stand in the order in which the services were added to the
// computer.
const char kServiceRows[] =
    R"(select "Host Name", "Display Name", "Service Name", "Service Type", "Current State", "Startup",
       "Error Control", "Account", "Path", "Group" from tblServices)";
const char kDependencyRows[] = R"(select "Host Name", "Display Name", "Dependencies" from tblDependencies)";

// The network shared by several tests below: SRV01 for the texts and the skipped entries, the
// other computers for reaching the service manager and reading its list. A change to SRV01 alters
// the counts and rows expected in more than one test.
void InstallServers()
{
    sim::NetworkBuilder builder;
    builder.Logon("CORP\\auditor", "secret").Domain("CORP").Computer("HERE");
    // Each service meets a different branch: shared process, driver, interactive process,
    // unreadable configuration, refused open, and values without a text. ServiceDenied applies to
    // the service named just before it, Secret.
    builder.Computer("SRV01")
        .Service("Dnscache", "DNS Client",
                 {.type = SERVICE_WIN32_SHARE_PROCESS,
                  .state = SERVICE_RUNNING,
                  .startType = SERVICE_AUTO_START,
                  .account = "NT AUTHORITY\\NetworkService",
                  .group = "TDI",
                  .dependencies = {"Tcpip", "+NetworkProvider"}})
        .Service("Tcpip", "TCP/IP Protocol Driver",
                 {.type = SERVICE_KERNEL_DRIVER,
                  .state = SERVICE_RUNNING,
                  .startType = SERVICE_BOOT_START,
                  .errorControl = SERVICE_ERROR_CRITICAL,
                  .group = "PNP_TDI"})
        .Service("Console", "Console Helper",
                 {.type = SERVICE_WIN32_OWN_PROCESS | SERVICE_INTERACTIVE_PROCESS,
                  .state = SERVICE_PAUSED,
                  .startType = SERVICE_DISABLED,
                  .errorControl = SERVICE_ERROR_IGNORE})
        .Service("Broken", "Broken Service", {.configError = 1722})
        .Service("Secret", "Guarded Service", {})
        .ServiceDenied()
        .Service("Odd", "Odd Service", {.type = 0x30, .state = 9, .startType = 7, .errorControl = 9});
    // GUARDED and LOCKED both deny until connected. GUARDED also accepts the current logon, so the
    // reconnect succeeds there, while on LOCKED it does not and the run ends with 1223.
    builder.Computer("GUARDED").DeniesUntilConnected("CORP\\admin", "pw").AcceptsCurrentLogon().Service("Spooler");
    builder.Computer("LOCKED").DeniesUntilConnected("CORP\\admin", "pw").Service("Spooler");
    builder.Computer("GONE").Unreachable();
    builder.Computer("FLAKY").Service("A").Service("B").Service("C").MoreData("EnumServicesStatusW", 2, 2);
    builder.Install();
}

class ServiceDetails : public InventoryReport {};

TEST_F(ServiceDetails, EveryServiceAndDriverWithItsConfigurationAndDependencies)
{
    InstallServers();
    // The type "Win32" does not filter the list: the kernel driver Tcpip is expected among the
    // rows as well. It is copied to the error and status rows.
    Run(OLESTR("GetServiceDetails"), "\\\\SRV01", "Win32");
    // Four of the six services get a row. Odd has type 0x30, both the own (0x10) and shared (0x20)
    // bits, and reads as own; its state 9, start type 7 and error control 9 have no text and stay
    // blank. The host name keeps its leading backslashes, as it was given.
    EXPECT_EQ(Query(kServiceRows),
              (Rows{{"\\\\SRV01", "DNS Client", "Dnscache", "Normal (Win32 Shared)", "Running", "Automatic", "Normal",
                     "NT AUTHORITY\\NetworkService", "C:\\WINDOWS\\System32\\svchost.exe -k netsvcs", "TDI"},
                    {"\\\\SRV01", "TCP/IP Protocol Driver", "Tcpip", "Driver (Kernel)", "Running", "Boot", "Critical", "",
                     "\\SystemRoot\\System32\\drivers\\Tcpip.sys", "PNP_TDI"},
                    {"\\\\SRV01", "Console Helper", "Console", "Normal (Win32 Own - Interactive)", "Paused", "Disabled",
                     "Ignore", "LocalSystem", "C:\\WINDOWS\\System32\\Console.exe", ""},
                    {"\\\\SRV01", "Odd Service", "Odd", "Normal (Win32 Own)", "", "", "", "LocalSystem",
                     "C:\\WINDOWS\\System32\\svchost.exe -k netsvcs", ""}}));
    // One row per dependency, so Dnscache gives two and the services without any give none. The
    // "+" in front of NetworkProvider is kept as part of the name.
    EXPECT_EQ(Query(kDependencyRows),
              (Rows{{"\\\\SRV01", "DNS Client", "Tcpip"}, {"\\\\SRV01", "DNS Client", "+NetworkProvider"}}));
    // The service whose configuration cannot be read and the one that
    // refuses to be opened are reported and skipped.
    EXPECT_EQ(ErrorRows(), (Rows{{"SRV01", "Win32", "1722", "Query service"}, {"SRV01", "Win32", "5", "Secret"}}));
    // Skipped services do not change the status: the run still ends with "D".
    EXPECT_EQ(StatusRows(), (Rows{{"\\\\SRV01", "Win32", "D"}}));

    // With IsMDB 0 the rows still go to the database file.
    Execute("delete from tblServices; delete from tblDependencies");
    PutNumber(OLESTR("IsMDB"), 0);
    Run(OLESTR("GetServiceDetails"), "SRV01", "Drivers");
    // The same 4 services and 2 dependencies as before, although the type is now "Drivers" and the
    // server name comes without backslashes.
    EXPECT_EQ(Query("select count(*) from tblServices"), (Rows{{"4"}}));
    EXPECT_EQ(Query("select count(*) from tblDependencies"), (Rows{{"2"}}));
}

// Four runs, three of which fail. The order matters, because the error rows, the status rows and
// the log lines are all compared in run order.
TEST_F(ServiceDetails, TheManagerAfterAReconnectOrWhyNot)
{
    InstallServers();
    Run(OLESTR("GetServiceDetails"), "GUARDED", "");
    EXPECT_EQ(Query(R"(select "Service Name" from tblServices)"), (Rows{{"Spooler"}}));
    Run(OLESTR("GetServiceDetails"), "LOCKED", "");
    Run(OLESTR("GetServiceDetails"), "GONE", "");
    // With reconnecting off, LOCKED reports the denial itself, 5, in place of the 1223 that the
    // attempted connection ended with. A lower-case "n" is enough.
    PutText(OLESTR("bstrInteractive"), OLESTR("n"));
    Run(OLESTR("GetServiceDetails"), "LOCKED", "");
    PutText(OLESTR("bstrInteractive"), OLESTR("Y"));
    EXPECT_EQ(Query("select Src, ErrorNumber, ErrorItemName from tblError"),
              (Rows{{"LOCKED", "1223", "Services"}, {"GONE", "53", "Services"}, {"LOCKED", "5", "Services"}}));
    // Every run has its status row, the successful one and the three that never reached the
    // manager.
    EXPECT_EQ(StatusRows(), (Rows{{"GUARDED", "", "D"}, {"LOCKED", "", "D"}, {"GONE", "", "D"}, {"LOCKED", "", "D"}}));
    const std::vector<std::string> lines = LogLines();
    // One log line per error row; GUARDED adds none. This is an ASSERT because the lines are
    // indexed below, and a shorter list would be read past its end.
    ASSERT_EQ(lines.size(), 3u);
    // The step "-2" marks the failure after a tried reconnect. A failure without a reconnect, as
    // for GONE or with reconnecting off, is logged as "-1".
    EXPECT_NE(lines[0].find("ServiceInfo-GetServiceDetails-2"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("ServiceInfo-GetServiceDetails-1"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("ServiceInfo-GetServiceDetails-1"), std::string::npos) << lines[2];
}

// A computer that answers a logon failure is connected to and asked again,
// as one that answers access denied; with reconnecting off neither is.
TEST_F(ServiceDetails, ALogonFailureIsConnectedPastLikeAccessDenied)
{
    sim::NetworkBuilder builder;
    builder.Logon("CORP\\auditor", "secret").Domain("CORP").Computer("HERE");
    // The last argument is the error the computer answers with until it is connected to: 5 (access
    // denied) here and 1326 (logon failure) for WRONGPW. Both accept the current logon, so a
    // reconnect is all they need.
    builder.Computer("DENIES").DeniesUntilConnected("CORP\\admin", "pw", 5).AcceptsCurrentLogon().Service("Spooler");
    builder.Computer("WRONGPW").DeniesUntilConnected("CORP\\admin", "pw", 1326).AcceptsCurrentLogon().Service("Spooler");
    builder.Install();
    PutText(OLESTR("bstrInteractive"), OLESTR("N"));
    // This run comes before any that connects to WRONGPW, so it meets the computer's first answer
    // and leaves the single 1326 row expected below.
    Run(OLESTR("GetServiceDetails"), "WRONGPW", "");
    PutText(OLESTR("bstrInteractive"), OLESTR("Y"));
    Run(OLESTR("GetServiceDetails"), "DENIES", "");
    Run(OLESTR("GetServiceDetails"), "WRONGPW", "");
    // WRONGPW was run twice but has one service row, from the second run, when reconnecting was
    // on.
    EXPECT_EQ(Query(R"(select "Host Name", "Service Name" from tblServices)"),
              (Rows{{"DENIES", "Spooler"}, {"WRONGPW", "Spooler"}}));
    EXPECT_EQ(ErrorRows(), (Rows{{"WRONGPW", "", "1326", "Services"}}));
}

// The manager hands the list out in batches (FLAKY: two entries a call for
// its first calls): every batch is read through the resume handle, no error.
TEST_F(ServiceDetails, AListInBatchesIsReadToItsEnd)
{
    InstallServers();
    Run(OLESTR("GetServiceDetails"), "FLAKY", "");
    // The size request and one batch, A and B, are the two calls that say more follows; C comes
    // with the next call. A reader that stopped after its first batch would miss C, and one that
    // forgot the resume handle would see A and B again.
    EXPECT_EQ(Query(R"(select "Service Name" from tblServices)"), (Rows{{"A"}, {"B"}, {"C"}}));
    EXPECT_EQ(ErrorRows(), Rows{});
    EXPECT_EQ(StatusRows(), (Rows{{"FLAKY", "", "D"}}));
}

// A list that fails part-way keeps what came and says it is not complete;
// one that says more follows but gives nothing ends with ERROR_MORE_DATA.
TEST_F(ServiceDetails, AListCutShortKeepsWhatCameAndIsReported)
{
    // On HALF the size request is the first call, the second call returns A, and the third fails
    // with 1722, so B and C never arrive. On STUCK each call says more follows and returns zero
    // entries, so a loop waiting for the end of the list would never finish.
    sim::NetworkBuilder()
        .Workgroup("W")
        .Computer("HERE")
        .Computer("HALF")
        .Service("A")
        .Service("B")
        .Service("C")
        .MoreData("EnumServicesStatusW", 1, 2)  // the size request, then A alone
        .FailsWith("EnumServicesStatusW", 1722)
        .Computer("STUCK")
        .Service("A")
        .MoreData("EnumServicesStatusW", 0)
        .Install();
    Run(OLESTR("GetServiceDetails"), "HALF", "");
    Run(OLESTR("GetServiceDetails"), "STUCK", "");
    EXPECT_EQ(Query(R"(select "Host Name", "Service Name" from tblServices)"), (Rows{{"HALF", "A"}}));
    // STUCK's number, 234, is ERROR_MORE_DATA itself, the last answer the manager gave.
    EXPECT_EQ(ErrorRows(), (Rows{{"HALF", "", "1722", "Enumerate services"}, {"STUCK", "", "234", "Enumerate services"}}));
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    // Both ways of being cut short share this step name. A list that fails from the start is
    // logged under another one, "-5", as a later test shows.
    for (const std::string& line : lines)
        EXPECT_NE(line.find("ServiceInfo-GetServiceDetails-malloc"), std::string::npos) << line;
}

// A refused row is reported and the list goes on.
TEST_F(ServiceDetails, ARowTheDatabaseRefusesIsReported)
{
    InstallServers();
    // An abort raised in a "before insert" trigger makes the database refuse that one row. The
    // text Tcpip is hit twice: as a service of its own, and as a dependency of Dnscache.
    Execute(R"(create trigger refuse before insert on tblServices when new."Service Name" = 'Tcpip'
               begin select raise(abort, 'refused'); end;
               create trigger refuseDependency before insert on tblDependencies when new."Dependencies" = 'Tcpip'
               begin select raise(abort, 'refused'); end)");
    Run(OLESTR("GetServiceDetails"), "SRV01", "");
    // Tcpip is missing because of the trigger; Broken and Secret are missing for their own
    // reasons, as without it. Odd comes after all of them, which shows the list was read to its
    // end.
    EXPECT_EQ(Query(R"(select "Service Name" from tblServices)"), (Rows{{"Dnscache"}, {"Console"}, {"Odd"}}));
    // The refused dependency does not take the next one of the same service with it.
    EXPECT_EQ(Query(kDependencyRows), (Rows{{"SRV01", "DNS Client", "+NetworkProvider"}}));
    // Number 0 picks out the refused rows and leaves aside the 1722 of Broken and the 5 of Secret.
    // The dependency comes first since Dnscache precedes Tcpip in the list.
    EXPECT_EQ(Query("select ErrorItemName, ErrorMessage from tblError where ErrorNumber = 0"),
              (Rows{{"Services", "Couldn't write DNS Client: Tcpip to tblDependencies"},
                    {"Services", "Couldn't write TCP/IP Protocol Driver to tblServices"}}));
    EXPECT_EQ(StatusRows(), (Rows{{"SRV01", "", "D"}}));
}

TEST_F(ServiceDetails, AnEnumerationThatFailsIsReportedOnce)
{
    sim::NetworkBuilder()
        .Workgroup("W")
        .Computer("HERE")
        .Computer("SRV")
        .Service("A")
        .FailsWith("EnumServicesStatusW", 1722)
        .Computer("BROKEN")
        .Service("A")
        .FailsWith("EnumServicesStatusW", 1722, 0)
        .MoreData("EnumServicesStatusW", 0)
        .Install();
    Run(OLESTR("GetServiceDetails"), "SRV", "");
    EXPECT_EQ(ErrorRows(), (Rows{{"SRV", "", "1722", "Enumerate services"}}));
    const std::vector<std::string> lines = LogLines();
    // Exactly one line: the failure is not logged a second time at a later step.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("ServiceInfo-GetServiceDetails-5"), std::string::npos) << lines[0];
}

TEST_F(ServiceDetails, WithoutItsTableTheCollectionEndsWithOneErrorRow)
{
    InstallServers();
    Execute("drop table tblServices");
    Run(OLESTR("GetServiceDetails"), "SRV01", "");
    // Opening the missing table ends the collection through an exception, which has no Windows
    // error number, so the row carries 0 and a general text.
    EXPECT_EQ(Query("select Src, ErrorNumber, ErrorItemName, ErrorMessage from tblError where ErrorNumber = 0"),
              (Rows{{"SRV01", "0", "Services", "Unspecified error."}}));
    // The status row is still written, so a failed collection also counts as a finished run.
    EXPECT_EQ(StatusRows(), (Rows{{"SRV01", "", "D"}}));
}

// Calls ServiceInfo directly, with no fixture, network or database.
TEST(ServiceTexts, TypesAreTestedInTheirOrder)
{
    ServiceInfo info;
    // Types are bit sets, so the order of the tests decides: 0x30 has the own and the shared bit
    // and gives the own text. Interactive is 0x100 added to either one, as in 0x110 and 0x120; by
    // itself, 0x100 names no type and gives an empty text.
    const struct {
        DWORD type;
        const char* text;
    } cases[] = {
        {0x110, "Normal (Win32 Own - Interactive)"}, {0x10, "Normal (Win32 Own)"},
        {0x30, "Normal (Win32 Own)"},                {0x120, "Normal (Win32 Shared - Interactive)"},
        {0x20, "Normal (Win32 Shared)"},             {0x1, "Driver (Kernel)"},
        {0x2, "Driver (File System)"},               {0x4, "Adapter"},
        {0x8, "Driver (Recognizer)"},                {0x100, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ToUtf8(info.GetServiceTypeString(c.type)), c.text) << c.type;
    EXPECT_EQ(ToUtf8(ServiceInfo::StateText(5)), "Continue-pending");
    // A value outside the known ones gives an empty text, not an error or a number.
    EXPECT_EQ(ToUtf8(ServiceInfo::StateText(0)), "");
    EXPECT_EQ(ToUtf8(ServiceInfo::StartTypeText(1)), "System");
    EXPECT_EQ(ToUtf8(ServiceInfo::ErrorControlText(2)), "Severe");
    // A null service handle is answered with a size of 0.
    EXPECT_EQ(info.GetBytesNeededForQueryConfig(nullptr), 0u);
}

}  // namespace
}  // namespace corvane_test
