// GetSystemDetails ("System Summary", "Applications Installed") and
// GetApplicationDetails end to end through COM.
#include <gtest/gtest.h>

#include "corvane/collectors/inventory/tests/inventory_fixture.h"

namespace corvane_test {
namespace {

// The columns stand in the order in which the summary stores them, so a run that stops early shows
// as a tail of "NULL". That text marks a column never stored, which differs from one stored empty.
const char kSummaryRows[] =
    R"(select "Host Name", "OS Name", "System Name", "System Type", "Processor", "Version", "Windows Directory",
       "BIOS Version", "System Directory", "Boot Device", "Locale", "System Manufacturer", "System Model"
       from tblSystemSummary)";
// Sorted by name, so the expected rows do not depend on the order in which the registry lists its
// subkeys.
const char kAppRows[] = R"(select "Host Name", "Installed Date", "Application Name", "Version", "Path"
                           from tblInstalledApps order by "Application Name")";
// Both prefixes end in a backslash, so that an entry's key name can be appended directly.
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
    // Several columns are put together: "AMD64" gets "-based PC", the processor text gets " ~" and
    // its 3093 MHz from a second key, and the system directory has %SystemRoot% replaced by the
    // Windows directory. HPQOEM is the first subkey of the DSDT key, and HPQOEM_SYS the first one
    // below that.
    EXPECT_EQ(Query(kSummaryRows),
              (Rows{{"PC01", "Windows 7 Enterprise", "PC01", "AMD64-based PC",
                     "Intel64 Family 6 Model 42 Stepping 7, GenuineIntel ~3093", "6.1.7601 Service Pack 1 Build 7601",
                     "C:\\WINDOWS", "HPQOEM - 20090825", "C:\\WINDOWS\\system32", "\\Device\\HarddiskVolume1",
                     "United States", "HPQOEM", "HPQOEM_SYS"}}));
    EXPECT_EQ(ErrorRows(), Rows{});
    EXPECT_EQ(StatusRows(), (Rows{{"PC01", "System Summary", "D"}}));
}

// Denied applies to the key named just before it. Four keys are denied but three error rows are
// expected: the processor key is opened inside the environment group, where a failure merely drops
// the " ~MHz" part.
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
    // The type in lower case still gives the summary, and the error rows repeat it as it was
    // typed.
    Run(OLESTR("GetSystemDetails"), "PC03", "system summary");
    // The processor without its speed, the version group and the boot
    // device missing with their error rows, the DSDT key's refusal reported.
    EXPECT_EQ(Query(kSummaryRows),
              (Rows{{"PC03", "Unknown", "PC03", "x86-based PC", "x86 Family 6 Model 15 Stepping 6, GenuineIntel",
                     "NULL", "NULL", "COMPAQ - 2", "\\system32", "NULL", "United States", "NULL", "NULL"}}));
    // The rows follow the order of the groups. Access denied on the DSDT key is an error and
    // leaves both columns NULL; "Not Available" is kept for a key that does not exist.
    EXPECT_EQ(ErrorRows(), (Rows{{"PC03", "system summary", "5", "Windows Version/Directory"},
                                 {"PC03", "system summary", "5", "Boot Device"},
                                 {"PC03", "system summary", "5", "System Manufacturer/Model"}}));
    // The checks on GONE expect its rows alone, so those of PC03 are removed.
    Execute("delete from tblSystemSummary; delete from tblError; delete from tblStatus");

    // The probe at the start gets 53 (bad network path) and returns before the table is opened,
    // hence no summary row at all. The error row comes from the probe's own connection, the one
    // call of the summary made with reports on.
    Run(OLESTR("GetSystemDetails"), "GONE", "System Summary");
    EXPECT_EQ(Query(kSummaryRows), Rows{});
    EXPECT_EQ(ErrorRows(), (Rows{{"GONE", "System Summary", "53", "Connect to registry"}}));
    EXPECT_EQ(StatusRows(), (Rows{{"GONE", "System Summary", "D"}}));
}

// A standard key removed from a computer's description (null removes it).
void InstallWithout(const std::string& computer, const std::string& key)
{
    // The description is the network as JSON text. It is edited as text and parsed again, so a
    // standard key can be marked as removed.
    std::string description =
        sim::NetworkBuilder().Workgroup("WORK").Computer("HERE").Computer(computer).StandardKeys().Description();
    // The marker has to match the spelling and spacing that Description writes. Otherwise find
    // returns npos and replace throws std::out_of_range. One computer here has standard keys, so
    // the first match is the right one.
    const std::string marker = "\"standardKeys\": true";
    description.replace(description.find(marker), marker.size(),
                        marker + ", \"registry\": {\"" + key + "\": null}");
    sim::InstallNetwork(sim::ParseNetwork(description, "test.json"));
}

TEST_F(SystemDetails, AComputerWithoutTheAcpiTableHasNoManufacturer)
{
    // The key goes into JSON text, where a backslash is itself escaped. The four in the source are
    // two in the text and one in the parsed key.
    InstallWithout("PC06", "HKLM\\\\HARDWARE\\\\ACPI");
    Run(OLESTR("GetSystemDetails"), "PC06", "System Summary");
    // A missing DSDT key answers ERROR_FILE_NOT_FOUND, for which both columns are stored as "Not
    // Available" without an error row.
    EXPECT_EQ(Query(R"(select "System Manufacturer", "System Model" from tblSystemSummary)"),
              (Rows{{"Not Available", "Not Available"}}));
    EXPECT_EQ(ErrorRows(), Rows{});
    Execute("delete from tblSystemSummary");

    // A table without entries names neither.
    InstallWithout("PC05", "HKLM\\\\HARDWARE\\\\ACPI\\\\DSDT\\\\DELL");
    Run(OLESTR("GetSystemDetails"), "PC05", "System Summary");
    // Here the DSDT key opens but has no first subkey, so the manufacturer's name stays empty and
    // the function returns before storing anything. The result is NULL in both columns, not "Not
    // Available".
    EXPECT_EQ(Query(R"(select "System Manufacturer", "System Model" from tblSystemSummary)"), (Rows{{"NULL", "NULL"}}));
    EXPECT_EQ(ErrorRows(), Rows{});
}

TEST_F(SystemDetails, AnotherReportTypeWritesOnlyTheStatusRow)
{
    // HERE has the standard keys, so a summary could have been written; the unknown type is what
    // keeps the tables empty.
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
    // The location ends in a backslash, which the stored path no longer has.
    builder.Key(std::string(kUninstall) + "7-Zip")
        .Written("2013-05-06T10:00:00Z")
        .Value("DisplayName", "7-Zip 9.20")
        .Value("DisplayVersion", "9.20.00.0")
        .Value("InstallLocation", "C:\\Program Files\\7-Zip\\");
    // There is no install location, so the folder is taken from the icon:
    // "C:\Tools\Editor\editor.exe,0" loses its index and file name and gives "C:\Tools\Editor".
    builder.Key(std::string(kUninstall) + "Editor")
        .Written("2012-01-02T23:30:00Z")
        .Value("DisplayName", "Editor")
        .Value("DisplayIcon", "C:\\Tools\\Editor\\editor.exe,0");
    // This entry has a parent key and no display name, and it is absent from the expected list.
    builder.Key(std::string(kUninstall) + "KB2533623").Value("ParentKeyName", "OperatingSystem");
    // The path is found in two steps: ApplicationName gives "view.exe", and the App Paths key of
    // that name, added next, holds the full path whose folder is stored.
    builder.Key(std::string(kUninstall) + "Viewer").Value("DisplayName", "Viewer").Value("ApplicationName", "view.exe");
    builder.Key(std::string(kAppPaths) + "view.exe").Value("", "D:\\Apps\\Viewer\\view.exe");
    builder.Key(std::string(kUninstall) + "Lost").Value("DisplayName", "Lost").Value("DisplayVersion", "1.0");
    builder.Key(std::string(kUninstall) + "Locked").Denied();
    builder.Key("HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Old32")
        .Value("DisplayName", "Old 32-bit tool");
    // PC02 fails at the registry connection itself, while PC03 connects but has no applications.
    // The two must not look alike in the report.
    builder.Computer("PC02").FailsWith("RegConnectRegistryW", 1722);
    builder.Computer("PC03").StandardKeys();
    builder.Install();
}

// The date is the key's last write time as month/day/year without leading zeros: 2013-05-06
// becomes 5/6/2013. Editor was written at 23:30 UTC and still shows that day. Lost and Viewer set
// no time and get the simulation's 6/1/2011.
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
    // PC03 adds no error row: an empty list is a valid result.
    EXPECT_EQ(ErrorRows(), (Rows{{"PC02", "applications installed", "1722", "Installed Applications"}}));
    EXPECT_EQ(StatusRows(), (Rows{{"PC02", "applications installed", "D"}, {"PC03", "Applications Installed", "D"}}));
}

TEST_F(SystemDetails, GetApplicationDetailsWritesTheSameListWhateverItsType)
{
    InstallApplications();
    // The type is not compared with anything here; it is copied to the status row.
    Run(OLESTR("GetApplicationDetails"), "PC01", "anything");
    EXPECT_EQ(Query(kAppRows), kPc01Apps);
    EXPECT_EQ(StatusRows(), (Rows{{"PC01", "anything", "D"}}));
    Execute("delete from tblInstalledApps; delete from tblStatus");

    // The connection reports its own failure.
    Run(OLESTR("GetApplicationDetails"), "PC02", "");
    // The same 1722 appears under "Installed Applications" when GetSystemDetails runs the list, as
    // the test above expects.
    EXPECT_EQ(ErrorRows(), (Rows{{"PC02", "", "1722", "Connect to registry"}}));
}

// An exception of the list (here the table that does not open) is the
// report's error: the run keeps its status row and says what went wrong.
TEST_F(SystemDetails, GetApplicationDetailsWithoutItsTableEndsWithItsErrorRow)
{
    InstallApplications();
    Execute("drop table tblInstalledApps");
    Run(OLESTR("GetApplicationDetails"), "PC01", "");
    EXPECT_EQ(Query("select Src, ErrorNumber, ErrorItemName, ErrorMessage from tblError"),
              (Rows{{"PC01", "0", "Installed Applications", "Unspecified error."}}));
    EXPECT_EQ(StatusRows(), (Rows{{"PC01", "", "D"}}));
    bool logged = false;
    // All the lines are searched, so the test does not depend on where the exception was logged.
    // The code 80004003 is E_POINTER.
    for (const std::string& line : LogLines())
        logged = logged || line.find("Exception in GetApplicationDetails, Code(HEX) = 80004003") != std::string::npos;
    EXPECT_TRUE(logged);
}

// A row the database refuses (a trigger refuses KeePass) is reported, and
// the rows before and after it keep their own values: no later column goes
// into another application's row.  Both writers of the list.
TEST_F(SystemDetails, ARefusedRowIsReportedAndOverwritesNoOther)
{
    sim::NetworkBuilder builder;
    builder.Workgroup("WORK").Computer("HERE");
    builder.Computer("PC01", {.architecture = "amd64"}).StandardKeys();
    // KeePass, the refused entry, stands between two good ones. Zoom has no version, so a value
    // carried over from KeePass would show in its row.
    const struct {
        const char* key;
        const char* written;
        const char* version;  // empty: none
        const char* location;
    } entries[] = {
        {"7-Zip 9.20", "2013-05-06T10:00:00Z", "9.20.00.0", "C:\\Program Files\\7-Zip\\"},
        {"KeePass", "2014-02-03T10:00:00Z", "2.25", "C:\\Program Files\\KeePass\\"},
        {"Zoom", "2015-03-04T10:00:00Z", "", "C:\\Zoom"},
    };
    for (const auto& e : entries) {
        builder.Key(std::string(kUninstall) + e.key).Written(e.written).Value("DisplayName", e.key);
        // Without a version the value is not created at all, and the column is expected as NULL.
        if (*e.version) builder.Value("DisplayVersion", e.version);
        builder.Value("InstallLocation", e.location);
    }
    builder.Install();
    // KeePass's row refused when it is first stored (a writer that kept
    // going would then set the rest of KeePass on 7-Zip's row, the current
    // one again) or once it has its version (the row keeps what was saved).
    const struct {
        const char* trigger;
        Rows rows;
    } cases[] = {
        {R"(create trigger refuse before insert on tblInstalledApps when new."Installed Date" = '2/3/2014'
            begin select raise(abort, 'refused'); end)",
         {{"PC01", "5/6/2013", "7-Zip 9.20", "9.20.00.0", "C:\\Program Files\\7-Zip"},
          {"PC01", "3/4/2015", "Zoom", "NULL", "C:\\Zoom"}}},
        {R"(create trigger refuse before update on tblInstalledApps when new."Version" = '2.25'
            begin select raise(abort, 'refused'); end)",
         {{"PC01", "5/6/2013", "7-Zip 9.20", "9.20.00.0", "C:\\Program Files\\7-Zip"},
          {"PC01", "2/3/2014", "KeePass", "NULL", "NULL"},
          {"PC01", "3/4/2015", "Zoom", "NULL", "C:\\Zoom"}}},
    };
    for (const auto& c : cases) {
        Execute(c.trigger);
        // Both members must give the same rows and the same single error row, so each is run
        // against the same trigger.
        for (LPCOLESTR member : {OLESTR("GetSystemDetails"), OLESTR("GetApplicationDetails")}) {
            SCOPED_TRACE(ToUtf8(member) + " " + c.trigger);
            Run(member, "PC01", "Applications Installed");
            EXPECT_EQ(Query(kAppRows), c.rows);
            EXPECT_EQ(Query("select ErrorItemName, ErrorMessage from tblError"),
                      (Rows{{"Installed Applications", "Couldn't write KeePass to tblInstalledApps"}}));
            EXPECT_EQ(StatusRows(), (Rows{{"PC01", "Applications Installed", "D"}}));
            // The second member expects exactly the same rows, so the tables are emptied between
            // the two.
            Execute("delete from tblInstalledApps; delete from tblError; delete from tblStatus");
        }
        // The next case creates a trigger of the same name, which would fail while this one
        // exists.
        Execute("drop trigger refuse");
    }
}

TEST_F(SystemDetails, ARefusedSummaryRowIsReported)
{
    sim::NetworkBuilder().Workgroup("WORK").Computer("HERE").Computer("PC01").StandardKeys().Install();
    // The row is refused once it would name its processor.
    Execute(R"(create trigger refuse before update on tblSystemSummary when new."Processor" is not null
               begin select raise(abort, 'refused'); end)");
    Run(OLESTR("GetSystemDetails"), "PC01", "System Summary");
    // The system type is saved by an update of its own while the processor is still null, so it
    // passes. The processor's update is refused, and from then on each group returns at once,
    // which leaves the version and locale NULL.
    EXPECT_EQ(Query(R"(select "Host Name", "System Type", "Processor", "Version", "Locale" from tblSystemSummary)"),
              (Rows{{"PC01", "x86-based PC", "NULL", "NULL", "NULL"}}));
    // One row for the whole summary, written after the last group, however many columns are
    // missing.
    EXPECT_EQ(Query("select ErrorItemName, ErrorMessage from tblError"),
              (Rows{{"System Summary", "Couldn't write PC01 to tblSystemSummary"}}));
    EXPECT_EQ(StatusRows(), (Rows{{"PC01", "System Summary", "D"}}));
}

}  // namespace
}  // namespace corvane_test
