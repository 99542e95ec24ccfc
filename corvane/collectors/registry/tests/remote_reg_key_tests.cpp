// CRemoteRegKey in-process against small simulated networks: the reads of
// every value type, reads without an open key, and RConnect's connection,
// reconnect and open sequence with its reports in both report modes.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "corvane/collectors/registry/remote_reg_key.h"
#include "corvane/collectors/registry/tests/registry_test_support.h"
#include "corvane/framework/host_utils.h"
#include "platform/kernel.h"
#include "platform/registry.h"

namespace corvane_test {
namespace {

using corvane::CRemoteRegKey;
using corvane::RegistryView;
using namespace std::string_literals;

// Each test installs a simulated network, connects to PC01 through RConnect and compares what the
// reads return and which status they leave. The read tests share the helper that opens a key, and
// the fixture supplies the dialog and the collector that reports are made through. The connection
// tests run from a table, every row once reporting and once quiet, on a network installed afresh.
// Log lines and error rows pile up across the rows, so only those added by the current run are
// compared. Open handles are counted too, so a key has to be closed or out of scope before the
// count must be zero.
const char* const kVendor = "HKLM\\SOFTWARE\\Vendor";

// PC01 holds a key with a value of each kind the reads meet.
void InstallValues()
{
    // The order of the values matters: the tests read names by index, so "Odd", added fourth, is
    // expected at index 3, and the key must hold ten values in all. A value added or moved here
    // changes those expectations.
    sim::NetworkBuilder()
        .Workgroup("WORK")
        .Computer("HERE")
        .Computer("PC01")
        .Key(kVendor)
        .Value("Name", "Corvane")
        .TypedValue("Embedded", REG_SZ, Utf16Bytes(u"ab\0cd\0"s))
        .TypedValue("Bare", REG_SZ, Utf16Bytes(u"abc"))
        .TypedValue("Odd", REG_SZ, {'x', 0, 'y'})
        .Value("Count", 7u)
        .BinaryValue("Short", {0x34, 0x12})
        .BinaryValue("Nothing", {})
        .MultiValue("List", {"one", "two", "three"})
        .TypedValue("Terminators", REG_MULTI_SZ, {0, 0, 0, 0})
        .TypedValue("Unended", REG_MULTI_SZ, Utf16Bytes(u"p\0q"s))
        .Key("HKLM\\SOFTWARE\\Vendor\\Beta")
        .Written("2012-03-04T23:30:00Z")
        .Key("HKLM\\SOFTWARE\\Vendor\\Alpha")
        .Written("2001-02-03")
        .Key("HKLM\\SOFTWARE\\Three")
        .Value("A", "1")
        .Value("B", 2u)
        .Value("C", "3")
        .Key("HKLM\\SOFTWARE\\Empty")
        .Install();
}

class RemoteRegKey : public RegistryTest {
protected:
    // Opens a key of PC01 as readers do (report errors, reconnect allowed).
    void Open(CRemoteRegKey& key, const char* path)
    {
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with a key
        // that did not open; the path is printed to tell which call it was.
        ASSERT_EQ(key.RConnect(OLESTR("PC01"), HKEY_LOCAL_MACHINE, FromUtf8(path).c_str(), dialog_, 1, OLESTR("Y")),
                  ERROR_SUCCESS)
            << path;
    }
};

// One open key serves all the reads in turn, and each read replaces the last status, so a status
// check has to follow directly on the read it is about.
TEST_F(RemoteRegKey, ReadsEveryKindOfValue)
{
    InstallValues();
    CRemoteRegKey key;
    Open(key, "SOFTWARE\\Vendor");
    EXPECT_NE(key.GetKeyHandle(), nullptr);

    struct TextCase {
        const WCHAR* name;
        const char* text;
    };
    const TextCase texts[] = {
        {OLESTR("Name"), "Corvane"},  // its terminator is not part of the text
        {OLESTR("Embedded"), "ab"},   // up to the first zero
        {OLESTR("Bare"), "abc"},      // no terminator: up to the end of the data
        {OLESTR("Odd"), "xy"},        // 3 bytes: the half character is read with a zero high byte
        {OLESTR("Nothing"), ""},     {OLESTR("Missing"), ""},
    };
    for (const TextCase& c : texts) {
        // The text starts non-empty so that the cases expecting "" prove that the read clears its
        // output and does not just leave it alone.
        WString text = OLESTR("old");
        key.GetStringValue(c.name, text);
        EXPECT_EQ(ToUtf8(text), c.text) << ToUtf8(c.name);
    }
    WString text;
    // Read again outside the loop, so that the status check does not depend on which case comes
    // last in the table.
    key.GetStringValue(OLESTR("Missing"), text);
    EXPECT_EQ(key.GetLastStatus(), ERROR_FILE_NOT_FOUND);

    struct NumberCase {
        const WCHAR* name;
        DWORD number;
        // -1 stands for no type, because 0 is itself a registry type (REG_NONE).
        LONG type;
    };
    // Bytes are taken in little-endian order: 0x34, 0x12 gives 0x1234, with the upper half zero.
    // Data longer than a DWORD gives 0 but keeps its type, so "Name" answers 0 and REG_SZ.
    const NumberCase numbers[] = {
        {OLESTR("Count"), 7, REG_DWORD}, {OLESTR("Short"), 0x1234, REG_BINARY},  // two bytes are read as they are
        {OLESTR("Name"), 0, REG_SZ},                                             // 16 bytes of text: not a number
        {OLESTR("Nothing"), 0, -1},                                              // empty: no type either
        {OLESTR("Missing"), 0, -1},
    };
    for (const NumberCase& c : numbers) {
        // Starts at 99 so that an expected 0 shows that the read wrote it.
        DWORD number = 99;
        key.GetDwordValue(c.name, number);
        EXPECT_EQ(number, c.number) << ToUtf8(c.name);
        EXPECT_EQ(key.GetValueType(c.name), c.type) << ToUtf8(c.name);
    }

    struct MultiCase {
        const WCHAR* name;
        // Kept apart from the number of values because the two can differ: "Terminators" is two
        // zero characters, which count as 1 but yield no string.
        DWORD count;
        std::vector<std::string> values;
    };
    // The end of the data ends a string as a zero does, so "p", zero, "q" gives two strings. The
    // plain text value is read as a list of one.
    const MultiCase multis[] = {
        {OLESTR("List"), 3, {"one", "two", "three"}}, {OLESTR("Terminators"), 1, {}},  // counts 1, holds none
        {OLESTR("Unended"), 2, {"p", "q"}},           {OLESTR("Name"), 1, {"Corvane"}}, {OLESTR("Missing"), 0, {}},
    };
    for (const MultiCase& c : multis) {
        EXPECT_EQ(key.GetMultiStringCount(c.name), c.count) << ToUtf8(c.name);
        // The read appends to the vector and returns only the number it added: for "List" it
        // returns 3 while the vector then holds 4. The comparison below therefore starts at index
        // 1.
        std::vector<WString> values{OLESTR("kept")};
        EXPECT_EQ(key.GetMultiStringValues(c.name, values), c.values.size()) << ToUtf8(c.name);
        std::vector<std::string> got;
        for (size_t i = 1; i < values.size(); ++i) got.push_back(ToUtf8(values[i]));
        EXPECT_EQ(ToUtf8(values[0]), "kept");
        EXPECT_EQ(got, c.values) << ToUtf8(c.name);
    }

    EXPECT_EQ(key.GetValueCount(), 10u);
    WString name;
    key.GetValueName(3, name);
    EXPECT_EQ(ToUtf8(name), "Odd");
    // Indexes run from 0 to 9, so 10 is the first past the end. The name still holds "Odd" from
    // the read before, so the empty result shows that it was cleared.
    key.GetValueName(10, name);
    EXPECT_EQ(name, WString());
    EXPECT_EQ(key.GetLastStatus(), ERROR_NO_MORE_ITEMS);
}

TEST_F(RemoteRegKey, ListsSubKeysWithTheirDates)
{
    InstallValues();
    CRemoteRegKey key;
    Open(key, "SOFTWARE\\Vendor");
    EXPECT_EQ(key.GetSubKeyCount(), 2u);
    // The length of the longest name in characters, without a terminator: "Alpha" has 5, "Beta" 4.
    EXPECT_EQ(key.GetMaxSubKeyLength(), 5u);
    WString name, date;
    key.GetSubKeyName(0, name);
    // Sub keys come in name order, not in the order they were installed, where Beta was first.
    EXPECT_EQ(ToUtf8(name), "Alpha");
    key.GetSubKeyDate(0, date);
    // Month, day, year without leading zeros: 2001-02-03 becomes 2/3/2001.
    EXPECT_EQ(ToUtf8(date), "2/3/2001");
    key.GetSubKeyName(1, name);
    EXPECT_EQ(ToUtf8(name), "Beta");
    key.GetSubKeyDate(1, date);
    // The time was chosen at 23:30 UTC so that a conversion to a zone at least half an hour ahead
    // would show the 5th.
    EXPECT_EQ(ToUtf8(date), "3/4/2012");  // the stored time, not converted to local time
    // Index 2 is past both sub keys; name and date still hold Beta's, so the checks for empty
    // prove that both are cleared.
    key.GetSubKeyName(2, name);
    key.GetSubKeyDate(2, date);
    EXPECT_TRUE(name.empty());
    EXPECT_TRUE(date.empty());
    EXPECT_EQ(key.GetLastCallStatus(), ERROR_NO_MORE_ITEMS);
}

TEST_F(RemoteRegKey, CountsValuesByEnumeratingThemOnceMore)
{
    InstallValues();
    CRemoteRegKey key;
    Open(key, "SOFTWARE\\Three");
    // The count includes the final call that answers ERROR_NO_MORE_ITEMS, so three values give 4
    // and an empty key gives 1. GetValueCount gives the real number.
    EXPECT_EQ(key.CountValuesByEnumeration(), 4u);
    EXPECT_EQ(key.GetLastStatus(), ERROR_NO_MORE_ITEMS);
    Open(key, "SOFTWARE\\Empty");  // the key open before is closed first
    // An open key holds two handles, the connection to the remote root and the key itself. Four
    // here would mean that the second RConnect left the first pair open.
    EXPECT_EQ(sim::OutstandingResources().handles, 2u);
    EXPECT_EQ(key.CountValuesByEnumeration(), 1u);
    EXPECT_EQ(key.GetSubKeyCount(), 0u);
    EXPECT_EQ(key.GetValueCount(), 0u);
    // The counts succeed even when they are 0, and their status replaces the one the enumeration
    // left.
    EXPECT_EQ(key.GetLastStatus(), ERROR_SUCCESS);
}

TEST_F(RemoteRegKey, ReadsWithoutAnOpenKeyAnswerTheirEmptyResults)
{
    InstallValues();
    // Two ways to have no open key, never connected and closed again, have to behave alike.
    CRemoteRegKey neverOpened, closed;
    Open(closed, "SOFTWARE\\Vendor");
    closed.CloseKeys();
    for (CRemoteRegKey* key : {&neverOpened, &closed}) {
        WString text = OLESTR("old");
        DWORD number = 5;
        std::vector<WString> values;
        EXPECT_EQ(key->GetKeyHandle(), nullptr);
        EXPECT_EQ(key->GetSubKeyCount(), 0u);
        EXPECT_EQ(key->GetMaxSubKeyLength(), 0u);
        key->GetSubKeyName(0, text);
        EXPECT_TRUE(text.empty());
        text = OLESTR("old");
        key->GetSubKeyDate(0, text);
        EXPECT_TRUE(text.empty());
        text = OLESTR("old");
        key->GetStringValue(OLESTR("Name"), text);
        EXPECT_TRUE(text.empty());
        key->GetDwordValue(OLESTR("Count"), number);
        EXPECT_EQ(number, 0u);
        EXPECT_EQ(key->GetValueType(OLESTR("Count")), -1);
        EXPECT_EQ(key->GetValueCount(), 0u);
        EXPECT_EQ(key->CountValuesByEnumeration(), 0u);
        text = OLESTR("old");
        key->GetValueName(0, text);
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(key->GetMultiStringCount(OLESTR("List")), 0u);
        EXPECT_EQ(key->GetMultiStringValues(OLESTR("List"), values), 0u);
        EXPECT_TRUE(values.empty());
        // Never a success status for a read that did not happen.
        EXPECT_EQ(key->GetLastStatus(), ERROR_INVALID_HANDLE);
    }
    // Both objects are still alive here, so it is CloseKeys, not a destructor, that released the
    // handles.
    EXPECT_EQ(sim::OutstandingResources().handles, 0u);
    // Reads without a key tell of it only through their status; no error row is written.
    EXPECT_TRUE(ErrorRows().empty());
}

TEST_F(RemoteRegKey, ReadsThatRaiseAnswerTheirEmptyResults)
{
    // The two calls raise a structured exception instead of returning an error code. The
    // connection and the opening of the key use neither, so the key opens and only the reads meet
    // the exception.
    sim::NetworkBuilder()
        .Workgroup("WORK")
        .Computer("HERE")
        .Computer("PC01")
        .Throws("RegQueryValueExW", 0xC0000005)
        .Throws("RegEnumKeyExW", 0xC0000005)
        .Key(kVendor)
        .Value("Name", "Corvane")
        .Key("HKLM\\SOFTWARE\\Vendor\\Alpha")
        .Install();
    CRemoteRegKey key;
    Open(key, "SOFTWARE\\Vendor");
    WString text = OLESTR("old");
    key.GetStringValue(OLESTR("Name"), text);
    EXPECT_TRUE(text.empty());
    // The exception code becomes the last status. As a signed LONG 0xC0000005 is negative, hence
    // the cast before comparing.
    EXPECT_EQ(static_cast<DWORD>(key.GetLastStatus()), 0xC0000005u);
    key.GetSubKeyName(0, text);
    EXPECT_TRUE(text.empty());
    // The key stays usable after an exception, and the count does not go through RegEnumKeyExW,
    // which would raise here.
    EXPECT_EQ(key.GetSubKeyCount(), 1u);
}

// ---- RConnect ----

struct ConnectCase {
    const char* name;
    std::function<void(sim::NetworkBuilder&)> pc01;  // PC01's access rule and faults
    // Relative to HKEY_LOCAL_MACHINE; an empty path opens the root itself.
    const char* path;
    // "Y" allows a reconnect after a denial; "N" and "n" both forbid it.
    const WCHAR* interactive;
    RegistryView view;
    // Both the expected return value and the number expected in the report; 0 means that the key
    // opens.
    LONG status;
    const char* item;  // reported item and step (report-errors 1); none when it opens
    // Null when the key opens, and the test tells success from failure by it.
    const char* step;
    // True for the failures while connecting (RConnect-1 to RConnect-4), false for those while
    // opening the key (RConnect-5 to RConnect-7).
    bool loggedQuietly;  // with report-errors 0 still an error-log line
};

void InstallPc01(const std::function<void(sim::NetworkBuilder&)>& pc01)
{
    sim::NetworkBuilder builder;
    builder.Logon("WORK\\auditor", "secret").Workgroup("WORK").Computer("HERE").Computer("PC01");
    // Faults and access rules belong to the computer added last, so they are applied right after
    // PC01 and before its keys. An empty function leaves PC01 as it is.
    if (pc01) pc01(builder);
    builder.Key(kVendor).Value("Name", "Corvane").Key("HKLM\\SOFTWARE\\Secret").Denied().Install();
}

// The rows follow the steps of RConnect. With "Y" a denied open is tried at least twice more: one
// or two denials still end in an open key, while a key that stays denied is reported as
// RConnect-7. The "denied, no reconnect" row has PC01 accept the current logon, so its denial
// comes from the "n" alone.
const ConnectCase kConnectCases[] = {
    {"opens", {}, "SOFTWARE\\Vendor", OLESTR("Y"), RegistryView::Default, 0, nullptr, nullptr, false},
    {"opens the root itself", {}, "", OLESTR("N"), RegistryView::Native, 0, nullptr, nullptr, false},
    {"refused connection", [](sim::NetworkBuilder& b) { b.FailsWith("RegConnectRegistryW", 1722); }, "SOFTWARE\\Vendor",
     OLESTR("Y"), RegistryView::Default, 1722, "Connect to registry", "RConnect-1", true},
    {"unreachable", [](sim::NetworkBuilder& b) { b.Unreachable(); }, "SOFTWARE\\Vendor", OLESTR("Y"),
     RegistryView::Default, ERROR_BAD_NETPATH, "Connect to registry", "RConnect-1", true},
    {"denied, no reconnect",
     [](sim::NetworkBuilder& b) { b.DeniesUntilConnected("PC01\\admin", "pw").AcceptsCurrentLogon(); },
     "SOFTWARE\\Vendor", OLESTR("n"), RegistryView::Default, ERROR_ACCESS_DENIED, "Connect to registry", "RConnect-1",
     true},
    {"denied, the reconnect fixes it",
     [](sim::NetworkBuilder& b) { b.DeniesUntilConnected("PC01\\admin", "pw").AcceptsCurrentLogon(); },
     "SOFTWARE\\Vendor", OLESTR("Y"), RegistryView::Default, 0, nullptr, nullptr, false},
    {"denied, the reconnect is declined", [](sim::NetworkBuilder& b) { b.DeniesUntilConnected("PC01\\admin", "pw"); },
     "SOFTWARE\\Vendor", OLESTR("Y"), RegistryView::Default, ERROR_CANCELLED, "Connect to computer", "RConnect-2",
     true},
    {"denied after the reconnect", [](sim::NetworkBuilder& b) { b.KeepsDenying().AcceptsCurrentLogon(); },
     "SOFTWARE\\Vendor", OLESTR("Y"), RegistryView::Default, ERROR_ACCESS_DENIED, "Connect to registry", "RConnect-3",
     true},
    {"missing key",
     {},
     "SOFTWARE\\Missing",
     OLESTR("Y"),
     RegistryView::Default,
     ERROR_FILE_NOT_FOUND,
     "Open registry key",
     "RConnect-5",
     false},
    {"missing key, native view",
     {},
     "SOFTWARE\\Missing",
     OLESTR("Y"),
     RegistryView::Native,
     ERROR_FILE_NOT_FOUND,
     "Open registry key x64",
     "RConnect-5",
     false},
    {"denied key, no reconnect",
     {},
     "SOFTWARE\\Secret",
     OLESTR("N"),
     RegistryView::Wow32,
     ERROR_ACCESS_DENIED,
     "Open registry key",
     "RConnect-5",
     false},
    {"denied key, the reconnect fails",
     [](sim::NetworkBuilder& b) { b.FailsWith("WNetAddConnection3W", ERROR_BAD_NET_NAME); }, "SOFTWARE\\Secret",
     OLESTR("Y"), RegistryView::Default, ERROR_BAD_NET_NAME, "Connect to computer", "RConnect-6", false},
    {"denied once, then opens", [](sim::NetworkBuilder& b) { b.FailsWith("RegOpenKeyExW", ERROR_ACCESS_DENIED, 1); },
     "SOFTWARE\\Vendor", OLESTR("Y"), RegistryView::Default, 0, nullptr, nullptr, false},
    {"denied twice, then opens", [](sim::NetworkBuilder& b) { b.FailsWith("RegOpenKeyExW", ERROR_ACCESS_DENIED, 2); },
     "SOFTWARE\\Vendor", OLESTR("Y"), RegistryView::Default, 0, nullptr, nullptr, false},
    {"denied, then missing", [](sim::NetworkBuilder& b) { b.FailsWith("RegOpenKeyExW", ERROR_ACCESS_DENIED, 1); },
     "SOFTWARE\\Missing", OLESTR("Y"), RegistryView::Default, ERROR_FILE_NOT_FOUND, "Open registry key", "RConnect-7",
     false},
    {"denied key after every reconnect",
     {},
     "SOFTWARE\\Secret",
     OLESTR("Y"),
     RegistryView::Default,
     ERROR_ACCESS_DENIED,
     "Open registry key",
     "RConnect-7",
     false},
    {"exception", [](sim::NetworkBuilder& b) { b.Throws("RegConnectRegistryW", 0xC0000005); }, "SOFTWARE\\Vendor",
     OLESTR("Y"), RegistryView::Default, static_cast<LONG>(0xC0000005), "Connect to registry", "RConnect-4", true},
};

std::string Hex(LONG status)
{
    // Eight hex digits and the terminator fit easily. The digits are lower case and not padded: 53
    // gives "35", 0xC0000005 gives "c0000005".
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(status));
    return text;
}

TEST_F(RemoteRegKey, ConnectsReconnectsAndReportsInBothModes)
{
    for (const ConnectCase& c : kConnectCases) {
        for (int reportErrors : {1, 0}) {
            SCOPED_TRACE(std::string(c.name) + (reportErrors ? ", reporting" : ", quiet"));
            // Installed again for each mode, so that faults limited to one or two calls are in
            // force again for the second run.
            InstallPc01(c.pc01);
            SetLastError(ERROR_SUCCESS);
            const size_t linesBefore = LogLines().size();
            const size_t rowsBefore = ErrorRows().size();
            {
                // The inner block destroys the key before the handle count that follows it, so a
                // successful open is checked for release as well.
                CRemoteRegKey key;
                const LONG status = key.RConnect(OLESTR("PC01"), HKEY_LOCAL_MACHINE, FromUtf8(c.path).c_str(), dialog_,
                                                 reportErrors, c.interactive, c.view);
                EXPECT_EQ(status, c.status);
                EXPECT_EQ(key.GetKeyHandle() != nullptr, c.status == 0);
                if (c.status == 0) {
                    // The Vendor key has one value in this network, the root none.
                    EXPECT_EQ(key.GetValueCount(), c.path[0] ? 1u : 0u);
                } else {
                    // The key object still exists here, so RConnect itself must have released what
                    // it opened before it failed.
                    EXPECT_EQ(sim::OutstandingResources().handles, 0u) << "nothing stays open after a failure";
                }
            }
            EXPECT_EQ(sim::OutstandingResources().handles, 0u);

            auto lines = LogLines();
            lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(linesBefore));
            Rows rows = ErrorRows();
            rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(rowsBefore));
            if (!c.step) {
                EXPECT_TRUE(lines.empty());
                EXPECT_TRUE(rows.empty());
            } else if (reportErrors) {
                // Exactly one row, however many attempts were made before RConnect gave up.
                ASSERT_EQ(rows.size(), 1u);
                // The row holds the status in decimal, the log line in hex.
                EXPECT_EQ(rows[0], (std::vector<std::string>{"PC01", "Test", std::to_string(c.status), c.item}));
                ASSERT_EQ(lines.size(), 1u);
                EXPECT_EQ(
                    lines[0].rfind(
                        ErrorLineStart(std::string("Test--") + c.step, "PC01", Hex(c.status)) + c.item + " : ", 0),
                    0u)
                    << lines[0];
            } else {
                EXPECT_TRUE(rows.empty());
                ASSERT_EQ(lines.size(), c.loggedQuietly ? 1u : 0u);
                if (c.loggedQuietly) {
                    WString message;
                    corvane::GetErrorMessage(static_cast<DWORD>(c.status), message);
                    // A quiet run logs the step as RConnect-1 with no report name or source,
                    // whichever connecting step failed; here the whole line is compared, message
                    // included.
                    EXPECT_EQ(lines[0], ErrorLineStart("--RConnect-1", "", Hex(c.status)) + ToUtf8(message));
                }
            }
        }
    }
}

TEST_F(RemoteRegKey, MakesNoConnectionWhenInteractiveIsN)
{
    // PC01 would accept the current logon, so a reconnect made despite "N" would succeed and show
    // up as a different status.
    InstallPc01([](sim::NetworkBuilder& b) { b.DeniesUntilConnected("PC01\\admin", "pw").AcceptsCurrentLogon(); });
    CRemoteRegKey key;
    EXPECT_EQ(key.RConnect(OLESTR("PC01"), HKEY_LOCAL_MACHINE, OLESTR("SOFTWARE\\Vendor"), dialog_, 0, OLESTR("N")),
              ERROR_ACCESS_DENIED);
    // The current logon would have been accepted: PC01 still refusing shows
    // that no connection was made.
    platform::RegKey root;
    EXPECT_EQ(RegConnectRegistryW(OLESTR("PC01"), HKEY_LOCAL_MACHINE, root.put()), ERROR_ACCESS_DENIED);
}

TEST_F(RemoteRegKey, RefusesARootThatIsNoPredefinedKey)
{
    InstallPc01({});
    CRemoteRegKey key;
    // The null root is reported like a failed connection, with ERROR_INVALID_HANDLE (6) as its
    // number.
    EXPECT_EQ(key.RConnect(OLESTR("PC01"), nullptr, OLESTR("SOFTWARE"), dialog_, 1, OLESTR("Y")), ERROR_INVALID_HANDLE);
    EXPECT_EQ(ErrorRows(), (Rows{{"PC01", "Test", "6", "Connect to registry"}}));
}

}  // namespace
}  // namespace corvane_test
