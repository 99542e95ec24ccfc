// GetRegistryInfo end to end through COM: the values of a key into
// tblRegistry, its access list into tblRegistrySecurity, one computer or
// every NT server of a domain, with the collector's own status rows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "corvane/collectors/domain/tests/domain_report_fixture.h"
#include "corvane/collectors/registry/registry_info.h"
#include "corvane/framework/testing/cancel_on_status.h"
#include "platform/sim/network.h"

namespace corvane_test {
namespace {

const char kValueRows[] =
    R"(select "Host Name", "Domain Name", "Key Path", "Value Name", "Value Data" from tblRegistry)";
const char kPermissionRows[] =
    R"(select "Host Name", "Domain Name", "SecKey Name", "User Name", "Permission", "State" from tblRegistrySecurity)";
const char kStatusRows[] = "select Src, ReportName, ReportStatus, ReportDate from tblStatus";
const char kErrorRows[] = "select Src, ReportName, ErrorNumber, ErrorItemName from tblError";
const char kVendorPath[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor";

// SRV01 holds a key with a value of every type the report meets and a key
// with an access list of two entries; SRV02 is denied until connected with
// credentials nobody has; SRV03 is unreachable; a Unix server and a
// Windows 9x computer complete the domain.
void InstallDomain()
{
    sim::NetworkBuilder builder;
    builder.Logon("CORP\\auditor", "secret").Domain("CORP").Computer("HERE");
    builder.Computer("SRV01", {.architecture = "amd64"})
        .Key("HKLM\\SOFTWARE\\Vendor")
        .Value("", "default text")
        .Value("Name", "Corvane")
        .ExpandValue("Home", "%SystemRoot%\\Vendor")
        .MultiValue("List", {"a", "b"})
        .MultiValue("None", {})
        .Value("Count", 5u)
        .Value("Negative", 0xFFFFFFFFu)
        .BinaryValue("Blob", {1, 2, 3})
        .QwordValue("Big", 1ull << 40)
        .TypedValue("Empty", 1, {})
        .TypedValue("Strange", 0x4711, {1, 2})
        .Key("HKLM\\SOFTWARE\\Vendor\\Plain")
        .Key("HKLM\\SOFTWARE\\Secret")
        .Denied();
    builder.Computer("SRV02").DeniesUntilConnected("CORP\\admin", "pw").Key("HKLM\\SOFTWARE\\Vendor");
    builder.Computer("SRV03").Unreachable();
    builder.Computer("UNIX01", {.type = SV_TYPE_SERVER | SV_TYPE_NT | SV_TYPE_SERVER_UNIX});
    builder.Computer("WIN95", {.platform = 400, .type = SV_TYPE_WORKSTATION | SV_TYPE_WINDOWS});
    builder.Install();
}

class RegistryInfo : public DomainReport {
protected:
    void TearDown() override
    {
        EXPECT_EQ(sim::OutstandingResources().handles, 0u) << "handles left";
        sim::ResetNetwork();
        DomainReport::TearDown();
    }

    void Run(const std::string& domain, const std::string& server, const std::string& path,
             const std::string& displayType)
    {
        ASSERT_EQ(Call(OLESTR("GetRegistryInfo"), {Arg(FromUtf8(domain)), Arg(FromUtf8(server)), Arg(FromUtf8(path)),
                                                   Db(), Arg(FromUtf8(displayType))}),
                  S_OK);
    }
};

TEST_F(RegistryInfo, EveryValueTypeAsTheReportShowsIt)
{
    InstallDomain();
    Run("CORP", "SRV01", kVendorPath, "value");  // letter case ignored
    const std::string host = "SRV01", domain = "CORP", path = kVendorPath;
    EXPECT_EQ(Query(kValueRows), (Rows{
                                     {host, domain, path, "(Default)", "default text"},
                                     {host, domain, path, "Name", "Corvane"},
                                     {host, domain, path, "Home", "%SystemRoot%\\Vendor"},  // not expanded
                                     {host, domain, path, "List", "a; b; "},
                                     {host, domain, path, "None", "NULL"},
                                     {host, domain, path, "Count", "5"},
                                     {host, domain, path, "Negative", "-1"},
                                     {host, domain, path, "Blob", "<Binary Value>"},
                                     {host, domain, path, "Big", "NULL"},
                                     {host, domain, path, "Empty", "NULL"},
                                     {host, domain, path, "Strange", "NULL"},
                                 }));
    EXPECT_EQ(Query(kErrorRows), Rows{});
    // Its own status row: the display type's letter before the source, no date.
    EXPECT_EQ(Query(kStatusRows), (Rows{{"VCORP\\SRV01", kVendorPath, "D", "NULL"}}));
}

TEST_F(RegistryInfo, KeysWithoutValuesOrThatCannotBeRead)
{
    InstallDomain();
    PutNumber(OLESTR("IsMDB"), 0);  // the report's tables are the database file's whatever the mode
    Run("CORP", "SRV01", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Plain", "Value");
    EXPECT_EQ(Query(kValueRows), Rows{});
    PutNumber(OLESTR("IsMDB"), 1);
    Run("CORP", "SRV01", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Secret", "Value");
    Run("CORP", "SRV01", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Secret", "Permissions");
    Run("CORP", "SRV01", "HKEY_CURRENT_CONFIG\\Software", "Value");  // a root this report does not know
    EXPECT_EQ(Query(kErrorRows),
              (Rows{{"CORP\\SRV01", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Secret", "5",
                     "Key Values : HKEY_LOCAL_MACHINE\\SOFTWARE\\Secret"},
                    {"CORP\\SRV01", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Secret", "5", "Connect to Registry"},
                    {"CORP\\SRV01", "HKEY_CURRENT_CONFIG\\Software", "6", "Key Values : HKEY_CURRENT_CONFIG\\Software"}}));
    EXPECT_EQ(Query("select Src, ReportStatus from tblStatus"),
              (Rows{{"VCORP\\SRV01", "D"}, {"VCORP\\SRV01", "D"}, {"PCORP\\SRV01", "D"}, {"VCORP\\SRV01", "D"}}));
}

TEST_F(RegistryInfo, NineRightsPerEntryOfTheKeysAccessList)
{
    InstallDomain();
    Run("CORP", "SRV01", kVendorPath, "Permissions");
    const Rows rows = Query(kPermissionRows);
    // The standard key security: Administrators and SYSTEM full control,
    // CREATOR OWNER generic all (not mapped), Users read.
    ASSERT_EQ(rows.size(), 36u);
    const char* rights[] = {"Query Value", "Set Value",   "Create Sub Key",    "Enumerate Sub Keys", "Change Notification",
                            "Create Link", "Delete",      "Change Permission", "Take Ownership"};
    const struct {
        const char* user;
        const char* states;
    } entries[] = {
        {"BUILTIN\\Administrators", "AAAAAAAAA"},
        {"NT AUTHORITY\\SYSTEM", "AAAAAAAAA"},
        {"CREATOR OWNER", "DDDDDDDDD"},
        {"BUILTIN\\Users", "ADDAADDDD"},
    };
    for (size_t e = 0; e < 4; ++e)
        for (size_t r = 0; r < 9; ++r)
            EXPECT_EQ(rows[e * 9 + r], (std::vector<std::string>{"SRV01", "CORP", kVendorPath, entries[e].user,
                                                                 rights[r], std::string(1, entries[e].states[r])}))
                << e << " " << r;
    EXPECT_EQ(Query(kStatusRows), (Rows{{"PCORP\\SRV01", kVendorPath, "D", "NULL"}}));
}

// An entry that denies gives a "D" row for each right it denies and none
// for the rest (it grants nothing); entry types the report does not know
// (an object entry, a callback entry) give no rows; each entry's account is
// looked up once.
TEST_F(RegistryInfo, DenyingEntriesAndEntriesOfOtherTypes)
{
    std::string description;
    sim::NetworkBuilder builder;
    builder.Domain("CORP").Computer("HERE").Computer("SRV01").Key("HKLM\\SOFTWARE\\Own");
    description = builder.Description();
    const std::string marker = "\"HKLM\\\\SOFTWARE\\\\Own\": {}";
    description.replace(description.find(marker), marker.size(),
                        R"("HKLM\\SOFTWARE\\Own": {"security": {"owner": "S-1-5-32-544", "dacl": [
                             {"type": "deny", "sid": "S-1-1-0", "mask": 65538},
                             {"type": 9, "sid": "S-1-5-32-544", "mask": 983103},
                             {"type": "allow", "sid": "S-1-5-32-545", "mask": 131097}]}})");
    sim::InstallNetwork(sim::ParseNetwork(description, "test.json"));
    Run("", "SRV01", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Own", "");
    EXPECT_EQ(Query(R"(select "User Name", "Permission", "State" from tblRegistrySecurity where "User Name" = 'Everyone')"),
              (Rows{{"Everyone", "Set Value", "D"}, {"Everyone", "Delete", "D"}}));
    EXPECT_EQ(Query("select count(*) from tblRegistrySecurity"), (Rows{{"11"}}));
    EXPECT_EQ(Query(R"(select "User Name", "Permission", "State" from tblRegistrySecurity where "State" = 'A')"),
              (Rows{{"BUILTIN\\Users", "Query Value", "A"},
                    {"BUILTIN\\Users", "Enumerate Sub Keys", "A"},
                    {"BUILTIN\\Users", "Change Notification", "A"}}));
    EXPECT_EQ(Query(kErrorRows), Rows{});
}

TEST_F(RegistryInfo, EveryNtServerOfTheDomainWithAStatusRowEach)
{
    InstallDomain();
    Run("CORP", "", kVendorPath, "Value");
    EXPECT_EQ(Query(R"(select distinct "Host Name" from tblRegistry)"), (Rows{{"SRV01"}}));
    // The denied server (the connection prompt declined) and the unreachable
    // one are reported; the Unix server is skipped; the Windows 9x computer
    // is no NT server.
    EXPECT_EQ(Query(kErrorRows),
              (Rows{{"CORP\\HERE", kVendorPath, "2", std::string("Key Values : ") + kVendorPath},
                    {"CORP\\SRV02", kVendorPath, "1223", std::string("Key Values : ") + kVendorPath},
                    {"CORP\\SRV03", kVendorPath, "53", std::string("Key Values : ") + kVendorPath}}));
    EXPECT_EQ(Query("select Src, ReportStatus from tblStatus"),
              (Rows{{"VCORP\\HERE", "D"},
                    {"VCORP\\SRV01", "D"},
                    {"VCORP\\SRV02", "D"},
                    {"VCORP\\SRV03", "D"},
                    {"VCORP", "D"}}));
}

// A domain whose servers cannot be listed leaves an error row, not only a
// log line.
TEST_F(RegistryInfo, ADomainThatCannotBeListedIsReported)
{
    InstallDomain();
    Run("NOWHERE", "", kVendorPath, "Permissions");
    EXPECT_EQ(Query(kErrorRows), (Rows{{"NOWHERE\\", kVendorPath, "6118", "See NSE"}}));
    // The run's own status row names the domain, as after a run that listed it.
    EXPECT_EQ(Query("select Src, ReportStatus from tblStatus"), (Rows{{"PNOWHERE", "D"}}));
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("CollectDomainRegistryInfo"), std::string::npos) << lines[0];
}

// The browser hands the list out in batches (the first call two servers):
// every server is read; a list that fails part-way keeps the servers that
// came and is reported.
TEST_F(RegistryInfo, AServerListInBatchesIsReadToItsEnd)
{
    const struct {
        const char* what;
        std::function<void(sim::NetworkBuilder&)> fault;
        Rows read;      // the servers whose key was read
        Rows statuses;  // a status row per server listed, then the run's
        Rows errors;
    } cases[] = {
        {"more data",
         [](sim::NetworkBuilder& b) { b.MoreData("NetServerEnum", 2, 1); },
         {{"HERE"}, {"SRV01"}, {"SRV02"}},
         {{"VCORP\\HERE"}, {"VCORP\\SRV01"}, {"VCORP\\SRV02"}, {"VCORP"}},
         {}},
        {"a failure after the first batch",
         [](sim::NetworkBuilder& b) { b.MoreData("NetServerEnum", 2, 1).FailsWith("NetServerEnum", 1722); },
         {{"HERE"}, {"SRV01"}},
         {{"VCORP\\HERE"}, {"VCORP\\SRV01"}, {"VCORP"}},
         {{"CORP\\", kVendorPath, "1722", "See NSE"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim::NetworkBuilder builder;
        builder.Domain("CORP");
        for (const char* name : {"HERE", "SRV01", "SRV02"}) {
            builder.Computer(name).Key("HKLM\\SOFTWARE\\Vendor").Value("Name", name);
            if (std::string(name) == "HERE") c.fault(builder);  // the browser's faults are the local computer's
        }
        builder.Install();
        Run("CORP", "", kVendorPath, "Value");
        EXPECT_EQ(Query(R"(select "Host Name" from tblRegistry where "Value Name" = 'Name')"), c.read);
        EXPECT_EQ(Query("select Src from tblStatus"), c.statuses);
        EXPECT_EQ(Query(kErrorRows), c.errors);
        Execute("delete from tblRegistry; delete from tblStatus; delete from tblError");
    }
}

TEST_F(RegistryInfo, CancelEndsTheValueList)
{
    InstallDomain();
    // Cancel as the dialog says SRV01's values are collected.
    CancelOnStatus cancel(OLESTR("Collecting Registry Key Value for 'SRV01'"));
    winui::Display* previous = winui::SetDisplay(&cancel);
    Run("CORP", "", kVendorPath, "Value");
    winui::SetDisplay(previous);
    // SRV01's key opens, but the list stops before its first value and its
    // status says so; the servers after it are not read.
    EXPECT_EQ(Query(kValueRows), Rows{});
    EXPECT_EQ(Query("select Src, ReportStatus from tblStatus"),
              (Rows{{"VCORP\\HERE", "D"}, {"VCORP\\SRV01", "C"}, {"VCORP", "C"}}));
}

TEST(RegistryInfoElements, TheRootsThisReportKnows)
{
    const struct {
        const char* path;
        HKEY root;
        const char* shortName;
        const char* keyPath;
    } cases[] = {
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor", HKEY_LOCAL_MACHINE, "MACHINE", "SOFTWARE\\Vendor"},
        {"hkey_users\\.DEFAULT", HKEY_USERS, "USERS", ".DEFAULT"},
        {"HKEY_CLASSES_ROOT\\.txt", HKEY_CLASSES_ROOT, "CLASSES_ROOT", ".txt"},
        {"HKEY_CURRENT_USER\\Software", HKEY_CURRENT_USER, "CURRENT_USER", "Software"},
        {"HKEY_CURRENT_CONFIG\\System", nullptr, "", "System"},
        {"HKLM\\SOFTWARE", nullptr, "", "SOFTWARE"},
        {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE, "MACHINE", ""},  // the root itself
    };
    for (const auto& c : cases) {
        corvane::CRegistryInfo info;
        info.m_strReportType = FromUtf8(c.path);
        info.InitRegistryElements();
        EXPECT_EQ(info.m_hRootKey, c.root) << c.path;
        EXPECT_EQ(ToUtf8(info.m_strShortRootName), c.shortName) << c.path;
        EXPECT_EQ(ToUtf8(info.m_strKeyPath), c.keyPath) << c.path;
    }
}

}  // namespace
}  // namespace corvane_test
