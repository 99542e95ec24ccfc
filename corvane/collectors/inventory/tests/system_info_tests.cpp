// GetSystemDetails ("System Summary", "Applications Installed") and
// GetApplicationDetails end to end through COM.
#include <gtest/gtest.h>

#include "corvane/collectors/inventory/tests/inventory_fixture.h"

namespace corvane_test {
namespace {

const char kSummaryRows[] =
    R"(select "Host Name", "OS Name", "System Name", "System Type", "Processor", "Version", "Windows Directory",
       "BIOS Version", "System Directory", "Boot Device", "Locale", "System Manufacturer", "System Model"
       from tblSystemSummary)";
const char kAppRows[] = R"(select "Host Name", "Installed Date", "Application Name", "Version", "Path"
                           from tblInstalledApps order by "Application Name")";
const char kUninstall[] = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const char kAppPaths[] = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

class SystemDetails : public InventoryReport {};

TEST_F(SystemDetails, TheSummaryOfAComputerWithTheStandardKeys)
{
    sim::NetworkBuilder()
        .Workgroup("WORK")
        .Computer("HERE")
        .Computer("PC01", {.major = 6, .minor = 1, .architecture = "amd64"})
        .StandardKeys()
        .Computer("PC02", {.major = 5, .minor = 1})
        .StandardKeys()
        .Key("HKLM\\HARDWARE\\ACPI\\DSDT")
        .Value("Placeholder", "x")
        .Key("HKLM\\HARDWARE\\ACPI")
        .Install();
    Run(OLESTR("GetSystemDetails"), "PC01", "System Summary");
    EXPECT_EQ(Query(kSummaryRows),
              (Rows{{"PC01", "Windows 7 Enterprise", "PC01", "AMD64-based PC",
                     "Intel64 Family 6 Model 42 Stepping 7, GenuineIntel ~3093", "6.1.7601 Service Pack 1 Build 7601",
                     "C:\\WINDOWS", "HPQOEM - 20090825", "C:\\WINDOWS\\system32", "\\Device\\HarddiskVolume1",
                     "United States", "HPQOEM", "HPQOEM_SYS"}}));
    EXPECT_EQ(ErrorRows(), Rows{});
    EXPECT_EQ(StatusRows(), (Rows{{"PC01", "System Summary", "D"}}));
}

TEST_F(SystemDetails, MissingKeysLeaveTheirGroupsOutWithAnErrorRowEach)
{
    sim::NetworkBuilder()
        .Workgroup("WORK")
        .Computer("HERE")
        .Computer("PC03", {.major = 5, .minor = 2})
        .StandardKeys()
        .Key("HKLM\\HARDWARE\\ACPI\\DSDT")
        .Denied()
        .Key("HKLM\\SYSTEM\\Setup")
        .Denied()
        .Key("HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion")
        .Denied()
        .Key("HKLM\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0")
        .Denied()
        .Computer("PC04")
        .StandardKeys()
        .Computer("GONE")
        .Unreachable()
        .Install();
    Run(OLESTR("GetSystemDetails"), "PC03", "system summary");
    // The processor without its speed, the version group and the boot
    // device missing with their error rows, the DSDT key's refusal reported.
    EXPECT_EQ(Query(kSummaryRows),
              (Rows{{"PC03", "Unknown", "PC03", "x86-based PC", "x86 Family 6 Model 15 Stepping 6, GenuineIntel",
                     "NULL", "NULL", "COMPAQ - 2", "\\system32", "NULL", "United States", "NULL", "NULL"}}));
    EXPECT_EQ(ErrorRows(), (Rows{{"PC03", "system summary", "5", "Windows Version/Directory"},
                                 {"PC03", "system summary", "5", "Boot Device"},
                                 {"PC03", "system summary", "5", "System Manufacturer/Model"}}));
    Execute("delete from tblSystemSummary; delete from tblError; delete from tblStatus");

    Run(OLESTR("GetSystemDetails"), "GONE", "System Summary");
    EXPECT_EQ(Query(kSummaryRows), Rows{});
    EXPECT_EQ(ErrorRows(), (Rows{{"GONE", "System Summary", "53", "Connect to registry"}}));
    EXPECT_EQ(StatusRows(), (Rows{{"GONE", "System Summary", "D"}}));
}

// A standard key removed from a computer's description (null removes it).
void InstallWithout(const std::string& computer, const std::string& key)
{
    std::string description =
        sim::NetworkBuilder().Workgroup("WORK").Computer("HERE").Computer(computer).StandardKeys().Description();
    const std::string marker = "\"standardKeys\": true";
    description.replace(description.find(marker), marker.size(),
                        marker + ", \"registry\": {\"" + key + "\": null}");
    sim::InstallNetwork(sim::ParseNetwork(description, "test.json"));
}

TEST_F(SystemDetails, AComputerWithoutTheAcpiTableHasNoManufacturer)
{
    InstallWithout("PC06", "HKLM\\\\HARDWARE\\\\ACPI");
    Run(OLESTR("GetSystemDetails"), "PC06", "System Summary");
    EXPECT_EQ(Query(R"(select "System Manufacturer", "System Model" from tblSystemSummary)"),
              (Rows{{"Not Available", "Not Available"}}));
    EXPECT_EQ(ErrorRows(), Rows{});
    Execute("delete from tblSystemSummary");

    // A table without entries names neither.
    InstallWithout("PC05", "HKLM\\\\HARDWARE\\\\ACPI\\\\DSDT\\\\DELL");
    Run(OLESTR("GetSystemDetails"), "PC05", "System Summary");
    EXPECT_EQ(Query(R"(select "System Manufacturer", "System Model" from tblSystemSummary)"), (Rows{{"NULL", "NULL"}}));
    EXPECT_EQ(ErrorRows(), Rows{});
}

TEST_F(SystemDetails, AnotherReportTypeWritesOnlyTheStatusRow)
{
    sim::NetworkBuilder().Workgroup("WORK").Computer("HERE").StandardKeys().Install();
    Run(OLESTR("GetSystemDetails"), "HERE", "Hardware");
    EXPECT_EQ(Query(kSummaryRows), Rows{});
    EXPECT_EQ(Query(kAppRows), Rows{});
    EXPECT_EQ(StatusRows(), (Rows{{"HERE", "Hardware", "D"}}));
}

// PC01: entries of every kind the path rule meets; the 32-bit branch of its
// 64-bit registry is not read by this report.
void InstallApplications()
{
    sim::NetworkBuilder builder;
    builder.Workgroup("WORK").Computer("HERE");
    builder.Computer("PC01", {.architecture = "amd64"}).StandardKeys();
    builder.Key(std::string(kUninstall) + "7-Zip")
        .Written("2013-05-06T10:00:00Z")
        .Value("DisplayName", "7-Zip 9.20")
        .Value("DisplayVersion", "9.20.00.0")
        .Value("InstallLocation", "C:\\Program Files\\7-Zip\\");
    builder.Key(std::string(kUninstall) + "Editor")
        .Written("2012-01-02T23:30:00Z")
        .Value("DisplayName", "Editor")
        .Value("DisplayIcon", "C:\\Tools\\Editor\\editor.exe,0");
    builder.Key(std::string(kUninstall) + "KB2533623").Value("ParentKeyName", "OperatingSystem");
    builder.Key(std::string(kUninstall) + "Viewer").Value("DisplayName", "Viewer").Value("ApplicationName", "view.exe");
    builder.Key(std::string(kAppPaths) + "view.exe").Value("", "D:\\Apps\\Viewer\\view.exe");
    builder.Key(std::string(kUninstall) + "Lost").Value("DisplayName", "Lost").Value("DisplayVersion", "1.0");
    builder.Key(std::string(kUninstall) + "Locked").Denied();
    builder.Key("HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Old32")
        .Value("DisplayName", "Old 32-bit tool");
    builder.Computer("PC02").FailsWith("RegConnectRegistryW", 1722);
    builder.Computer("PC03").StandardKeys();
    builder.Install();
}

const Rows kPc01Apps = {
    {"PC01", "5/6/2013", "7-Zip 9.20", "9.20.00.0", "C:\\Program Files\\7-Zip"},
    {"PC01", "1/2/2012", "Editor", "NULL", "C:\\Tools\\Editor"},
    {"PC01", "6/1/2011", "Lost", "1.0", "NULL"},  // its App Paths key is missing
    {"PC01", "6/1/2011", "Viewer", "NULL", "D:\\Apps\\Viewer"},
};

TEST_F(SystemDetails, InstalledApplicationsWithTheirFolders)
{
    InstallApplications();
    Run(OLESTR("GetSystemDetails"), "PC01", "Applications Installed");
    EXPECT_EQ(Query(kAppRows), kPc01Apps);
    EXPECT_EQ(ErrorRows(), Rows{});  // an entry that does not open is skipped
    EXPECT_EQ(StatusRows(), (Rows{{"PC01", "Applications Installed", "D"}}));
}

TEST_F(SystemDetails, ApplicationsOfAComputerThatCannotBeReadOrHasNone)
{
    InstallApplications();
    Run(OLESTR("GetSystemDetails"), "PC02", "applications installed");
    Run(OLESTR("GetSystemDetails"), "PC03", "Applications Installed");
    EXPECT_EQ(Query(kAppRows), Rows{});
    EXPECT_EQ(ErrorRows(), (Rows{{"PC02", "applications installed", "1722", "Installed Applications"}}));
    EXPECT_EQ(StatusRows(), (Rows{{"PC02", "applications installed", "D"}, {"PC03", "Applications Installed", "D"}}));
}

TEST_F(SystemDetails, GetApplicationDetailsWritesTheSameListWhateverItsType)
{
    InstallApplications();
    Run(OLESTR("GetApplicationDetails"), "PC01", "anything");
    EXPECT_EQ(Query(kAppRows), kPc01Apps);
    EXPECT_EQ(StatusRows(), (Rows{{"PC01", "anything", "D"}}));
    Execute("delete from tblInstalledApps; delete from tblStatus");

    // The connection reports its own failure.
    Run(OLESTR("GetApplicationDetails"), "PC02", "");
    EXPECT_EQ(ErrorRows(), (Rows{{"PC02", "", "1722", "Connect to registry"}}));
}

TEST_F(SystemDetails, GetApplicationDetailsWithoutItsTableEndsOnTheCollectionThread)
{
    InstallApplications();
    Execute("drop table tblInstalledApps");
    Run(OLESTR("GetApplicationDetails"), "PC01", "");
    EXPECT_EQ(StatusRows(), Rows{});  // the run never reads as done
    bool logged = false;
    for (const std::string& line : LogLines())
        logged = logged || line.find("Exception in BaseInfo::CollectData") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace corvane_test
