// The EnumRegistryKey report: end to end through COM (Corvane.MirelInfo by
// ProgID, the member called by name) into tblRegistryEnum, tblStatus and
// tblError, and in-process its path split, view choice and 64-bit check.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "corvane/collectors/domain/tests/domain_report_fixture.h"
#include "corvane/collectors/registry/registry_enum.h"
#include "corvane/collectors/registry/tests/registry_test_support.h"
#include "corvane/collectors/registry/x64_registry_path.h"
#include "corvane/framework/host_utils.h"
#include "platform/registry.h"

namespace corvane_test {
namespace {

using corvane::CRegistryEnum;
using corvane::RegistryView;

const char* const kEnumRows = R"(select "Host Name", "Root Key", "Sub Key", "Key Type" from tblRegistryEnum)";
const char* const kErrorRows = "select Src, ReportName, ErrorNumber, ErrorItemName from tblError";
const char* const kStatusRows = "select Src, ReportName, ReportStatus from tblStatus";

// HERE (this computer) and PC01 are 64-bit and hold the same vendor keys in
// both branches; PC02 to PC04 fail in their own ways; PC05 holds two keys.
void InstallNetwork(const std::function<void(sim::NetworkBuilder&)>& more = {})
{
    sim::NetworkBuilder builder;
    builder.Logon("WORK\\auditor", "secret").Workgroup("WORK");
    for (const char* computer : {"HERE", "PC01"}) {
        // Beta is added before Alpha, and Alpha has a subkey of its own, so the expected rows also
        // show that the order of creation does not matter and that Deep is not listed.
        builder.Computer(computer, {.architecture = "amd64"})
            .StandardKeys()
            .Key("HKLM\\SOFTWARE\\Vendor\\Beta")
            .Key("HKLM\\SOFTWARE\\Vendor\\Alpha\\Deep")
            .Key("HKLM\\SOFTWARE\\Leaf")
            .Key("HKLM\\SOFTWARE\\Wow6432Node\\Vendor\\Old32");
    }
    // PC02 fails at the connection to the registry root, before a key can be opened; 1722 is the
    // Windows code for an unavailable RPC server.
    builder.Computer("PC02").FailsWith("RegConnectRegistryW", 1722);
    // Refuses until a connection to the computer is made and accepts the current logon for it,
    // which is the path Connect takes after ERROR_ACCESS_DENIED.
    builder.Computer("PC03")
        .DeniesUntilConnected("PC03\\admin", "pw")
        .AcceptsCurrentLogon()
        .Key("HKLM\\SOFTWARE\\Vendor\\Gamma");
    builder.Computer("PC04").FailsWith("RegEnumKeyExW", 1722).Key("HKLM\\SOFTWARE\\Vendor\\Delta");
    builder.Computer("PC05").Key("HKLM\\SYSTEM\\Setup").Key("HKLM\\SOFTWARE\\Vendor");
    if (more) more(builder);
    builder.Install();
}

class EnumRegistryKey : public DomainReport {
protected:
    void TearDown() override
    {
        // Counted before the reset, so the figure is still that of the test just run. A key or
        // root left open fails the test even when its rows are right.
        EXPECT_EQ(sim::OutstandingResources().handles, 0u) << "handles left";
        sim::ResetNetwork();
        DomainReport::TearDown();
    }

    void Run(const std::string& server, const std::string& path)
    {
        // S_OK is expected for failing reports too: their errors show up as rows in tblError, not
        // as the call's result. A failed ASSERT_EQ leaves only Run, so the calling test still goes
        // on to its queries.
        ASSERT_EQ(Call(OLESTR("EnumRegistryKey"), {Arg(FromUtf8(server)), Arg(FromUtf8(path)), Db(), Arg(OLESTR(""))}),
                  S_OK);
    }
};

TEST_F(EnumRegistryKey, ListsTheDirectSubKeysOrReportsWhyNot)
{
    struct Case {
        const char* server;
        const char* path;
        std::vector<const char*> subKeys;
        Rows errors;  // Src, ReportName, ErrorNumber, ErrorItemName
    };
    // The error number follows the stage that failed. HKLM is not an accepted root name, so its
    // root key is null and ConnectRegistry answers 6; Missing gets as far as OpenKey and gives 2.
    // Both carry the item "Connect to registry", while PC04, failing after the open, names the
    // path instead.
    const Case cases[] = {
        {"PC01", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor", {"Alpha", "Beta"}, {}},  // no recursion
        {"pc01", "hkey_local_machine\\software\\vendor", {"Alpha", "Beta"}, {}},  // the path as passed
        {"PC05", "HKEY_LOCAL_MACHINE", {"SOFTWARE", "SYSTEM"}, {}},               // the root itself
        {"PC01", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Leaf", {}, {}},
        {"PC01", "HKLM\\SOFTWARE", {}, {{"PC01", "HKLM\\SOFTWARE", "6", "Connect to registry"}}},
        {"PC01",
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\Missing",
         {},
         {{"PC01", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Missing", "2", "Connect to registry"}}},
        // A remote computer opens in the 64-bit view, this computer in its
        // native one; both reach the 32-bit branch named in the path.
        {"PC01", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Vendor", {"Old32"}, {}},
        {"HERE", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Vendor", {"Old32"}, {}},
        {"PC02",
         "HKEY_LOCAL_MACHINE\\SOFTWARE",
         {},
         {{"PC02", "HKEY_LOCAL_MACHINE\\SOFTWARE", "1722", "Connect to registry"}}},
        {"PC03", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor", {"Gamma"}, {}},  // after the reconnect
        // The key opens but its subkeys cannot be read: one error row, no
        // row with an empty name.
        {"PC04",
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor",
         {},
         {{"PC04", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor", "1722", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.server) + " " + c.path);
        // Installed again for each case, because a case can change the network: after the logon to
        // PC03 it would no longer refuse.
        InstallNetwork();
        Run(c.server, c.path);
        Rows expected;
        // The host is expected as passed, with two backslashes in front, so the case pc01 does not
        // turn into PC01. A case without subkeys expects an empty table.
        for (const char* subKey : c.subKeys)
            expected.push_back({std::string("\\\\") + c.server, c.path, subKey, "branch"});
        EXPECT_EQ(Query(kEnumRows), expected);
        EXPECT_EQ(Query(kErrorRows), c.errors);
        // The status row is the same for successful and failed cases, so success cannot be read
        // from it.
        EXPECT_EQ(Query(kStatusRows), (Rows{{std::string("\\\\") + c.server, c.path, "D"}}));
        EXPECT_EQ(sim::OutstandingResources().handles, 0u);
        Execute("delete from tblRegistryEnum; delete from tblError; delete from tblStatus;");
    }
}

TEST_F(EnumRegistryKey, ARefusedConnectionIsLoggedAndReported)
{
    InstallNetwork();
    Run("PC02", "HKEY_LOCAL_MACHINE\\SOFTWARE");
    WString message;
    corvane::GetErrorMessage(1722, message);
    // The quiet line keeps the message as it is; the report's line without
    // its trailing white space.
    const std::string text = ToUtf8(message);
    const std::string trimmed = text.substr(0, text.find_last_not_of(" \r\n\t") + 1);
    // Two layers log the same failure. CRemoteRegKey::Report writes the first line in quiet mode,
    // under RConnect-1 and without a computer name; the report adds the second with path, computer
    // and item. The log gives the code in hexadecimal: 1722 is 6 * 256 + 11 * 16 + 10, hence 6ba.
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], ErrorLineStart("--RConnect-1", "", "6ba") + text);
    EXPECT_EQ(lines[1], ErrorLineStart("HKEY_LOCAL_MACHINE\\SOFTWARE--EnumerateRegistry", "PC02", "6ba") +
                            "Connect to registry : " + trimmed);
}

TEST_F(EnumRegistryKey, AccessDeniedWithInteractiveNMakesNoConnection)
{
    InstallNetwork();
    // With "N", MayReconnect is false, so Connect gives up with 5 at the first refused registry
    // connection, although PC03 would accept the current logon.
    PutText(OLESTR("bstrInteractive"), OLESTR("N"));
    Run("PC03", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor");
    EXPECT_EQ(Query(kEnumRows), Rows{});
    EXPECT_EQ(Query(kErrorRows), (Rows{{"PC03", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor", "5", "Connect to registry"}}));
    platform::RegKey root;
    // A logon made by the report would have opened PC03 to this process; that it still refuses
    // shows that none took place.
    EXPECT_EQ(RegConnectRegistryW(OLESTR("PC03"), HKEY_LOCAL_MACHINE, root.put()), ERROR_ACCESS_DENIED);
    PutText(OLESTR("bstrInteractive"), OLESTR("Y"));
}

// Only for this computer is the architecture asked: here it cannot be read,
// which leaves its line and the default view.
TEST_F(EnumRegistryKey, OnlyThisComputerIsAskedForItsArchitecture)
{
    // Neither computer gets StandardKeys, so an architecture lookup finds nothing. PC01 runs first
    // and leaves no line; the single line comes from "here", whose lower-case name is still
    // recognised as this computer.
    sim::NetworkBuilder()
        .Workgroup("WORK")
        .Computer("HERE")
        .Key("HKLM\\SOFTWARE\\Wow6432Node\\Vendor\\Old32")
        .Computer("PC01")
        .Key("HKLM\\SOFTWARE\\Wow6432Node\\Vendor\\Old32")
        .Install();
    for (const char* server : {"PC01", "here"}) Run(server, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Vendor");
    EXPECT_EQ(Query(R"(select "Host Name", "Sub Key" from tblRegistryEnum)"),
              (Rows{{"\\\\PC01", "Old32"}, {"\\\\here", "Old32"}}));
    EXPECT_EQ(LogLines(), (std::vector<std::string>{ErrorLineStart("--\\\\here", "CheckX64RegistryPath-Checking", "0") +
                                                    "Registry key opening failed"}));
}

// ---- In-process ----

TEST(RegistryEnumParts, SplitsThePathAtItsFirstBackslash)
{
    struct Case {
        const char* path;
        const char* root;
        const char* keyPath;
        HKEY key;
    };
    // The root text keeps its spelling while the match ignores case, as hkey_classes_root shows.
    // An unknown root such as HKLM still has its path split off but gives a null key, and
    // HKEY_PERFORMANCE_DATA is null here although IsPredefinedRoot would let it through.
    const Case cases[] = {
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor", "HKEY_LOCAL_MACHINE", "SOFTWARE\\Vendor", HKEY_LOCAL_MACHINE},
        {"hkey_classes_root\\.txt", "hkey_classes_root", ".txt", HKEY_CLASSES_ROOT},
        {"HKEY_CURRENT_USER\\", "HKEY_CURRENT_USER", "", HKEY_CURRENT_USER},
        {"HKEY_USERS", "HKEY_USERS", "", HKEY_USERS},
        {"HKEY_CURRENT_CONFIG\\System", "HKEY_CURRENT_CONFIG", "System", HKEY_CURRENT_CONFIG},
        {"HKEY_DYN_DATA\\x", "HKEY_DYN_DATA", "x", HKEY_DYN_DATA},
        {"HKLM\\SOFTWARE", "HKLM", "SOFTWARE", nullptr},
        {"HKEY_PERFORMANCE_DATA", "HKEY_PERFORMANCE_DATA", "", nullptr},
        {"", "", "", nullptr},
        {"\\SOFTWARE", "", "SOFTWARE", nullptr},
    };
    for (const Case& c : cases) {
        CRegistryEnum info;
        info.m_strReportType = FromUtf8(c.path);
        // The old path must be replaced even when the text has no backslash: HKEY_USERS expects an
        // empty path, not "stale".
        info.m_strKeyPath = OLESTR("stale");
        info.InitRegistryElements();
        EXPECT_EQ(ToUtf8(info.m_strRootName), c.root) << c.path;
        EXPECT_EQ(ToUtf8(info.m_strKeyPath), c.keyPath) << c.path;
        EXPECT_EQ(info.m_hRootKey, c.key) << c.path;
    }
}

TEST(RegistryEnumParts, OnlyTheLocal64BitComputerOpensTheNamed32BitBranchNatively)
{
    struct Case {
        bool local, x64;
        const char* keyPath;
        RegistryView view;
    };
    // Native requires three things at once: the local computer, a 64-bit system, and Wow6432Node
    // in exactly this spelling somewhere after the start of the path. The other rows each break
    // one of them.
    const Case cases[] = {
        {true, true, "SOFTWARE\\Wow6432Node\\Vendor", RegistryView::Native},
        {true, true, "SOFTWARE\\Vendor", RegistryView::Default},
        {true, true, "Wow6432Node", RegistryView::Default},  // at the very start it does not count
        {true, true, "SOFTWARE\\wow6432node", RegistryView::Default},
        {true, false, "SOFTWARE\\Wow6432Node\\Vendor", RegistryView::Default},
        {false, true, "SOFTWARE\\Wow6432Node\\Vendor", RegistryView::Default},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRegistryEnum::ViewFor(c.local, c.x64, FromUtf8(c.keyPath)), c.view)
            << c.local << c.x64 << " " << c.keyPath;
}

class CheckX64 : public RegistryTest {};

TEST_F(CheckX64, AnyArchitectureButX86Counts64Bit)
{
    // PC32 is given no architecture and counts as 32-bit. BARE lacks even the standard keys, so
    // its lookup fails: that also answers 0, but with a log line, which tells it from PC32.
    sim::NetworkBuilder()
        .Workgroup("WORK")
        .Computer("HERE", {.architecture = "amd64"})
        .StandardKeys()
        .Computer("PC32")
        .StandardKeys()
        .Computer("PCIA", {.architecture = "ia64"})
        .StandardKeys()
        .Computer("BARE")
        .Install();
    struct Case {
        const char* server;
        bool x64;
    };
    const Case cases[] = {{"\\\\HERE", true}, {"\\\\PC32", false}, {"\\\\PCIA", true}, {"\\\\BARE", false}};
    for (const Case& c : cases)
        EXPECT_EQ(corvane::CheckX64RegistryPath(FromUtf8(c.server), dialog_, OLESTR("text")) != 0, c.x64) << c.server;
    // Only the computer without the key leaves a line, naming the text it was given.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{ErrorLineStart("--text", "CheckX64RegistryPath-Checking", "0") +
                                                    "Registry key opening failed"}));
    // The failed lookup is only logged; it adds no error row.
    EXPECT_TRUE(ErrorRows().empty());
}

}  // namespace
}  // namespace corvane_test
