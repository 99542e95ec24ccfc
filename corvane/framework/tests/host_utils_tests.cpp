// The host utilities against small simulated networks: connections, message
// texts, the security policy, user rights, account names, server records and
// OS names, the system root, and the text formatters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "corvane/collectors/domain/domain_info.h"
#include "corvane/framework/host_utils.h"
#include "corvane/framework/testing/error_log_lines.h"
#include "corvane/server/module_settings.h"
#include "platform/handles.h"
#include "platform/kernel.h"
#include "platform/mpr.h"
#include "platform/sim/network.h"
#include "platform/wtext.h"

using namespace corvane;

namespace {

// Describes small networks with sim::NetworkBuilder, installs them and calls the host utilities,
// comparing status codes, texts, written log lines and the resources still held. Builder calls
// such as a denial or a thrown fault apply to the computer named last, so their order matters, and
// nothing takes effect before Install. The simulated network and the interactive setting are
// shared by the whole process, which is why the fixture puts both back after each test. Tests of
// pure text functions do without the fixture and the network.
std::string Narrow(const WString& text) { return ToUtf8(text); }

// PC01 denies access until it is connected to, as PC01\admin or as the
// current logon WORK\auditor.
void InstallPc01DenyingUntilConnected()
{
    sim::NetworkBuilder()
        .Logon("WORK\\auditor", "secret")
        .Workgroup("WORK")
        .Computer("HERE")
        .Computer("PC01")
        .DeniesUntilConnected("PC01\\admin", "pw")
        .AcceptsCurrentLogon()
        .Install();
}

// Each test gets a fresh error log and leaves the module settings as found.
class HostUtils : public ::testing::Test {
protected:
    // Tests start with the interactive setting on, so a test that wants no reconnection has to
    // store "N" itself.
    void SetUp() override { StoreInteractive(Settings(), OLESTR("Y")); }
    // Runs after a failed assertion too, so a test that stored "N" or installed a faulty network
    // does not affect the next one.
    void TearDown() override
    {
        StoreInteractive(Settings(), OLESTR("Y"));
        sim::ResetNetwork();
    }

    // The error lines written so far (the four header lines left out).
    std::vector<std::string> LogLines() const { return log_.Lines(); }

    // One error line of a utility's exception: the 60-column field
    // "--<step>", no item, code 0 and the exception text.
    static std::string ExceptionLineTail(const std::string& step, const std::string& code)
    {
        std::string field = "--" + step;
        // Pads the field with blanks to 60 columns. A step longer than 58 characters would be cut
        // here, although the log itself does not cut, so this helper suits short step names only.
        field.resize(60, ' ');
        return " C " + field + std::string(30, ' ') + "0\tException in " + step + ", Code(HEX) = " + code;
    }

    void ExpectOnlyExceptionLine(const std::string& step, const std::string& code) const
    {
        auto lines = LogLines();
        // Exactly one line is demanded, so a test that provokes a second fault has to clear the
        // log in between.
        ASSERT_EQ(lines.size(), 1u);
        const std::string tail = ExceptionLineTail(step, code);
        // Keeps the subtraction below from wrapping round when the line is shorter than the
        // expected tail.
        ASSERT_GE(lines[0].size(), tail.size());
        // Only the end of the line is compared, because the date and time at its start differ from
        // run to run.
        EXPECT_EQ(lines[0].substr(lines[0].size() - tail.size()), tail) << lines[0];
    }

    // Whether the computer still refuses a plain call (no connection made).
    static DWORD WorkstationStatus(LPCWSTR computer)
    {
        // The wrapper owns the record that the call allocates, so the probe leaves no network
        // buffer behind to disturb the tests that count them.
        platform::NetBuffer<WKSTA_INFO_100> record;
        // The status itself is the answer: ERROR_ACCESS_DENIED while PC01 still refuses, 0 once a
        // connection to it stands.
        return NetWkstaGetInfo(const_cast<LMSTR>(computer), 100, record.put());
    }

    corvane_test::TestErrorLog log_{"corvane-host-utils"};
};

// PC01 denies until connected, and the logon prompt declines; PC02 is the
// last computer named, for the caller's fault.
sim::NetworkBuilder DecliningWorkgroup()
{
    // The builder is returned without being installed, so the caller can still add a fault, which
    // then belongs to PC02, and must call Install itself.
    sim::NetworkBuilder network;
    network.Logon("WORK\\auditor", "secret")
        .PromptDeclines()
        .Workgroup("WORK")
        .Computer("HERE")
        .Computer("PC01")
        .DeniesUntilConnected("PC01\\admin", "pw")
        .Computer("PC02");
    return network;
}

sim::ComputerOptions Version(uint32_t major, uint32_t minor, uint32_t type)
{
    sim::ComputerOptions options;
    options.major = major;
    options.minor = minor;
    options.type = type;
    return options;
}

WString SystemText(DWORD code)
{
    platform::LocalMemory<WCHAR> text;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function expects the address of a pointer in the
    // place of a buffer, hence the cast, and the memory it allocates is released by the wrapper.
    // FORMAT_MESSAGE_IGNORE_INSERTS leaves placeholders such as %1 in the text, as no arguments
    // are passed for them.
    DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM,
                       nullptr, code, 0x0800, reinterpret_cast<LPWSTR>(text.put()), 0, nullptr);
    // A length of 0 means that the call found no text for the code. The empty string carries that
    // to the message test, which relies on it for status 2114.
    return length ? WString(text.get(), length) : WString();
}

}  // namespace

// ---- Texts ----

TEST(HostUtilsTexts, EnsureLeadingSlash)
{
    struct Case {
        LPCWSTR name;
        const char* expected;
    };
    const Case cases[] = {
        {OLESTR("PC01"), "\\\\PC01"}, {OLESTR("\\\\PC01"), "\\\\PC01"},
        {OLESTR("\\PC01"), "\\PC01"},  // one backslash is left as it is
        {OLESTR(""), "\\\\"},         {nullptr, "\\\\"},
    };
    for (const Case& c : cases) {
        // Starting from "old" shows that the result replaces the text and is not added to it, also
        // for an empty or null name, which gives the two backslashes alone.
        WString text = OLESTR("old");
        EnsureLeadingSlash(c.name, text);
        EXPECT_EQ(Narrow(text), c.expected) << (c.name ? Narrow(c.name) : "(null)");
    }
    EXPECT_EQ(Narrow(IpcShareName(OLESTR("PC01"))), "\\\\PC01\\IPC$");
}

TEST(HostUtilsTexts, FormatTimeForms)
{
    const char* savedZone = std::getenv("TZ");
    // The value is copied because the pointer from getenv may no longer be valid after the setenv
    // calls below.
    std::string saved = savedZone ? savedZone : "";
    // Builds the moment with timegm, which reads the fields as UTC, so the cases mean the same
    // instant whatever zone is set at the time.
    auto at = [](int year, int month, int day, int hour, int minute) {
        std::tm utc{};
        utc.tm_year = year - 1900;
        utc.tm_mon = month - 1;
        utc.tm_mday = day;
        utc.tm_hour = hour;
        utc.tm_min = minute;
        return timegm(&utc);
    };
    struct Case {
        const char* zone;
        std::time_t time;
        int form;
        const char* expected;  // "untouched": the text keeps what it held
    };
    const std::time_t monday = at(2013, 3, 4, 15, 7);
    // Form 7 is the number of days since 1 January divided by 7 and rounded up. 4 March 2013 is
    // day 31 + 28 + 3 = 62, which gives 9; 1 January gives 0, 2 and 8 January (days 1 and 7) give
    // 1, and 9 January (day 8) gives 2.
    const Case cases[] = {
        {"UTC0", monday, 1, "03/04/2013"},
        {"UTC0", monday, 2, "04-Mar-2013"},
        {"UTC0", monday, 3, "March"},
        {"UTC0", monday, 4, "2013"},
        {"UTC0", monday, 5, "4"},
        {"UTC0", monday, 6, "untouched"},
        {"UTC0", monday, 7, "9"},  // day 62 of the year: 8 weeks and 6 days
        {"UTC0", monday, 8, "Monday"},
        {"UTC0", monday, 9, "03/04/2013 15:07"},
        {"UTC0", monday, 10, "03/04/2013 03:07 PM"},
        {"UTC0", monday, 11, "untouched"},
        {"UTC0", monday, 0, "untouched"},
        {"UTC0", at(2013, 1, 8, 0, 5), 10, "01/08/2013 12:05 AM"},
        {"UTC0", at(2013, 1, 8, 12, 30), 10, "01/08/2013 12:30 PM"},
        {"UTC0", at(2013, 1, 8, 11, 59), 10, "01/08/2013 11:59 AM"},
        {"UTC0", at(2013, 1, 1, 9, 0), 7, "0"},
        {"UTC0", at(2013, 1, 2, 9, 0), 7, "1"},
        {"UTC0", at(2013, 1, 8, 9, 0), 7, "1"},
        {"UTC0", at(2013, 1, 9, 9, 0), 7, "2"},
        {"UTC0", at(2013, 12, 1, 9, 0), 2, "01-Dec-2013"},
        // Local time: five hours behind, so the date is the day before.
        {"EST5", at(2013, 1, 1, 3, 0), 9, "12/31/2012 22:00"},
        {"EST5", at(2013, 1, 1, 3, 0), 8, "Monday"},
    };
    for (const Case& c : cases) {
        setenv("TZ", c.zone, 1);
        // The starting text makes a form without a format visible: 0, 6 and 11 must leave it as it
        // is, not empty it.
        WString text = OLESTR("untouched");
        FormatTime(c.time, c.form, text);
        EXPECT_EQ(Narrow(text), c.expected) << "form " << c.form << " at " << c.time << " in " << c.zone;
    }
    // A variable that was not set has to be removed again, since an empty TZ is not the same as
    // none.
    if (savedZone)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    // Makes the C library read the restored zone, so later tests in this process do not keep the
    // zone of the last case.
    tzset();
}

TEST(HostUtilsTexts, LsaStringsCountBytes)
{
    LsaString right;
    ASSERT_TRUE(ToLsaString(OLESTR("SeDebugPrivilege"), right));
    // Sixteen characters of two bytes each are 32 bytes, and the terminator adds two to the
    // maximum length but not to the length.
    EXPECT_EQ(right.Value().Length, 32);
    EXPECT_EQ(right.Value().MaximumLength, 34);
    EXPECT_EQ(Narrow(right.Value().Buffer), "SeDebugPrivilege");  // terminated copy

    // The copy survives the original and moves with its owner.
    WString text = OLESTR("SeShutdownPrivilege");
    LsaString copy;
    ASSERT_TRUE(ToLsaString(text.c_str(), copy));
    EXPECT_NE(copy.Value().Buffer, text.c_str());
    // Overwrites the original in place, so a copy that still pointed into it would now read as a
    // row of x.
    text.assign(text.size(), u'x');
    LsaString moved = std::move(copy);
    EXPECT_EQ(Narrow(moved.Value().Buffer), "SeShutdownPrivilege");
    // The source of a move must give up its pointer, otherwise two owners would refer to one
    // buffer.
    EXPECT_EQ(copy.Value().Buffer, nullptr);

    // The view points at the caller's text; an absent text is the empty string.
    LPCWSTR name = OLESTR("\\\\DC01");
    // Nothing is copied here, as the equal pointers show, so the view may be used only while the
    // caller's text lives. Six characters give 12 bytes, or 14 with the terminator.
    LSA_UNICODE_STRING view = ToLsaStringView(name);
    EXPECT_EQ(view.Buffer, name);
    EXPECT_EQ(view.Length, 12);
    EXPECT_EQ(view.MaximumLength, 14);
    LSA_UNICODE_STRING none = ToLsaStringView(nullptr);
    EXPECT_EQ(none.Length, 0);
    EXPECT_EQ(none.MaximumLength, 0);
    EXPECT_EQ(none.Buffer, nullptr);

    // Too long for the 16-bit byte counts.
    WString huge(40000, u'a');
    EXPECT_FALSE(ToLsaString(huge.c_str(), right));
    EXPECT_EQ(right.Value().Buffer, nullptr);
    EXPECT_EQ(ToLsaStringView(huge.c_str()).Buffer, nullptr);
}

TEST(HostUtilsTexts, AllPrivilegesTable)
{
    std::vector<LsaString> rights;
    std::vector<WString> texts;
    // The odd starting value proves that the count is set by the call and not added to.
    DWORD count = 99;
    GetAllPrivileges(rights, texts, count);
    // These three checks are fatal because the lines below index up to 26.
    ASSERT_EQ(count, 27u);
    ASSERT_EQ(rights.size(), 27u);
    ASSERT_EQ(texts.size(), 27u);
    EXPECT_EQ(Narrow(rights[0].Value().Buffer), "SeInteractiveLogonRight");
    EXPECT_EQ(Narrow(texts[0]), "Log on locally.");
    EXPECT_EQ(Narrow(rights[7].Value().Buffer), "SeChangeNotifyPrivilege");
    EXPECT_EQ(Narrow(texts[7]), "Bypass traverse checking.");
    EXPECT_EQ(Narrow(rights[26].Value().Buffer), "SeTakeOwnershipPrivilege");
    EXPECT_EQ(Narrow(texts[26]), "Take ownership of files or other objects.");
    for (const LsaString& right : rights) {
        // Measures the text in the buffer itself, so a length that disagrees with its terminated
        // copy is found for any entry of the table.
        size_t characters = WideLength(right.Value().Buffer);
        EXPECT_EQ(right.Value().Length, 2 * characters);
        EXPECT_EQ(right.Value().MaximumLength, 2 * characters + 2);
    }
}

// ---- Messages ----

TEST_F(HostUtils, ErrorMessages)
{
    sim::NetworkBuilder().Workgroup("WORK").Computer("HERE").Install();

    // The expected text is fetched from the system and not written out here, so the test does not
    // depend on the wording of the message.
    WString system = SystemText(5);
    ASSERT_GE(system.size(), 2u);
    ASSERT_EQ(system.back(), u'\n');
    WString text;
    GetErrorMessage(5, text);
    // Just the final line feed is removed, so the result is one character shorter than the
    // system's text.
    EXPECT_EQ(text, system.substr(0, system.size() - 1));  // a carriage return before it stays

    // A network status: the system's table does not know it, netmsg.dll does.
    ASSERT_TRUE(SystemText(2114).empty());
    GetErrorMessage(2114, text);
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text.back(), u'\n');
    // Searching backwards from position 0 tests the beginning of the text only; npos means that a
    // real message was found and not the numeric fallback.
    EXPECT_EQ(Narrow(text).rfind("Error Number", 0), std::string::npos);

    // A code that no table knows becomes upper-case hexadecimal without leading zeros, unlike the
    // lower-case codes in the log lines.
    GetErrorMessage(0xABCDE, text);
    EXPECT_EQ(Narrow(text), "Error Number : 0xABCDE");
    GetErrorMessage(0xC000000D, text);
    EXPECT_EQ(Narrow(text), "Error Number : 0xC000000D");
    // Not finding a message is an ordinary outcome and must leave no line in the log.
    EXPECT_TRUE(LogLines().empty());
}

// ---- Connections ----

TEST_F(HostUtils, ConnectWithCredentialsOrTheCurrentLogon)
{
    // PC01 accepts its administrator only; the user at the prompt either
    // enters those credentials or declines.
    auto install = [](bool promptEntersAdmin) {
        sim::NetworkBuilder builder;
        builder.Logon("WORK\\auditor", "secret");
        if (promptEntersAdmin)
            builder.PromptEnters("PC01\\admin", "pw");
        else
            builder.PromptDeclines();
        builder.Workgroup("WORK").Computer("HERE").Computer("PC01").DeniesUntilConnected("PC01\\admin", "pw").Install();
    };

    // Both texts given: those credentials, and no prompt whatever the user would answer.
    install(true);
    // The prompt would enter the right password, so a logon failure proves that the given
    // credentials were used and nobody was asked.
    EXPECT_EQ(ConnectToComputer(OLESTR("PC01"), OLESTR("PC01\\admin"), OLESTR("wrong"), nullptr),
              static_cast<DWORD>(ERROR_LOGON_FAILURE));
    EXPECT_EQ(WorkstationStatus(OLESTR("PC01")), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ConnectToComputer(OLESTR("PC01"), OLESTR("PC01\\admin"), OLESTR("pw"), nullptr), 0u);
    EXPECT_EQ(WorkstationStatus(OLESTR("\\\\PC01")), 0u);

    // A user without a password is the current logon, asked interactively:
    // the answer at the prompt decides.
    install(true);
    // PC01 does not accept this user, so the success can only come from the administrator entered
    // at the prompt.
    EXPECT_EQ(ConnectToComputer(OLESTR("\\\\PC01"), OLESTR("PC01\\other"), OLESTR(""), nullptr), 0u);
    EXPECT_EQ(WorkstationStatus(OLESTR("PC01")), 0u);

    install(false);
    // The right user name does not help without a password: the prompt decides, and declining it
    // gives ERROR_CANCELLED and leaves PC01 closed.
    EXPECT_EQ(ConnectToComputer(OLESTR("PC01"), OLESTR("PC01\\admin"), nullptr, nullptr),
              static_cast<DWORD>(ERROR_CANCELLED));
    EXPECT_EQ(WorkstationStatus(OLESTR("PC01")), static_cast<DWORD>(ERROR_ACCESS_DENIED));

    EXPECT_EQ(ConnectToComputer(OLESTR("NOWHERE"), nullptr, nullptr, nullptr), static_cast<DWORD>(ERROR_BAD_NETPATH));
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(HostUtils, ConnectCancelsAnEarlierConnectionFirst)
{
    InstallPc01DenyingUntilConnected();

    // The Connect member's connection (the current logon) does not cancel,
    // so a second one as another user conflicts with the first ...
    DomainInfo domain;
    EXPECT_EQ(domain.Connect(OLESTR("PC01")), 0u);
    // The resource below keeps a pointer into this string, so the string has to live until the
    // connection call has returned.
    WString remote = IpcShareName(OLESTR("PC01"));
    // The fields are filled by position: scope, type, display type, usage, local name, remote
    // name, comment and provider. Without a local name no drive letter is assigned.
    NETRESOURCEW resource{RESOURCE_GLOBALNET,
                          RESOURCETYPE_ANY,
                          RESOURCEDISPLAYTYPE_SERVER,
                          RESOURCEUSAGE_CONNECTABLE,
                          nullptr,
                          remote.data(),
                          nullptr,
                          nullptr};
    // This function takes the password before the user name. The expected conflict proves that the
    // first connection still stands; without it the success below would say nothing about
    // cancelling.
    EXPECT_EQ(WNetAddConnection3W(nullptr, &resource, OLESTR("pw"), OLESTR("PC01\\admin"), CONNECT_UPDATE_PROFILE),
              static_cast<DWORD>(ERROR_SESSION_CREDENTIAL_CONFLICT));
    // ... which ConnectToComputer removes before it connects.
    EXPECT_EQ(ConnectToComputer(OLESTR("PC01"), OLESTR("PC01\\admin"), OLESTR("pw"), nullptr), 0u);
    EXPECT_EQ(WorkstationStatus(OLESTR("PC01")), 0u);
}

TEST_F(HostUtils, ConnectionExceptionsAreLoggedAndNeverReadAsConnected)
{
    sim::NetworkBuilder()
        .Workgroup("WORK")
        .Computer("HERE")
        .Computer("PC01")
        .Throws("WNetAddConnection3W", 0xC0000005)
        .Install();

    // After an exception the function answers with the thread's last error when there is one and
    // with the exception's code when there is none. Clearing it first brings out 0xC0000005, and
    // the second call below shows the other case.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(ConnectToComputer(OLESTR("PC01"), nullptr, nullptr, nullptr), 0xC0000005u);
    ExpectOnlyExceptionLine("ConnectToComputer", "c0000005");

    // The helper above accepted exactly one line; clearing keeps the following lines from being
    // counted with it.
    log_.Clear();
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(ConnectToComputer(OLESTR("PC01"), nullptr, nullptr, nullptr),
              static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));

    // The Connect member's connection writes the same text through its
    // collector's writer.
    log_.Clear();
    SetLastError(ERROR_SUCCESS);
    DomainInfo domain;
    EXPECT_NE(domain.Connect(OLESTR("PC01")), 0u);
    auto lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    // The field joins three parts with dashes. Here the first is empty and the collector is named,
    // while the free functions leave both empty and so begin with two dashes.
    std::string field = "-DomainInfo-ConnectToComputer";
    field.resize(60, ' ');
    EXPECT_NE(
        lines[0].find(" C " + field + std::string(30, ' ') + "0\tException in ConnectToComputer, Code(HEX) = c0000005"),
        std::string::npos)
        << lines[0];
}

// ---- The security policy ----

TEST_F(HostUtils, OpenPolicyReconnectsOnlyWhenAllowed)
{
    auto install = InstallPc01DenyingUntilConnected;

    install();
    // With the setting off, the denial comes straight back, and the probe below confirms that no
    // connection was tried with success.
    StoreInteractive(Settings(), OLESTR("N"));
    platform::LsaPolicy policy;
    EXPECT_EQ(OpenPolicy(OLESTR("PC01"), POLICY_LOOKUP_NAMES, policy.put(), nullptr),
              static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(policy);
    EXPECT_EQ(WorkstationStatus(OLESTR("PC01")), static_cast<DWORD>(ERROR_ACCESS_DENIED));  // no connection made

    install();
    // The lower-case letter counts as yes as well.
    StoreInteractive(Settings(), OLESTR("y"));
    EXPECT_EQ(OpenPolicy(OLESTR("PC01"), POLICY_LOOKUP_NAMES, policy.put(), nullptr), 0u);
    EXPECT_TRUE(policy);

    // This computer: no name, or an empty one.
    EXPECT_EQ(OpenPolicy(nullptr, POLICY_VIEW_LOCAL_INFORMATION, policy.put(), nullptr), 0u);
    EXPECT_TRUE(policy);
    EXPECT_EQ(OpenPolicy(OLESTR(""), POLICY_VIEW_LOCAL_INFORMATION, policy.put(), nullptr), 0u);
    // A name too long to pass is refused, not taken for this computer.
    WString huge(40000, u'A');
    EXPECT_EQ(OpenPolicy(huge.c_str(), POLICY_VIEW_LOCAL_INFORMATION, policy.put(), nullptr),
              static_cast<DWORD>(ERROR_INVALID_COMPUTERNAME));
    EXPECT_FALSE(policy);
    policy.reset();
    // The same wrapper received several handles in turn, so a count of zero also shows that each
    // earlier one was closed when it was replaced.
    EXPECT_EQ(sim::OutstandingResources().handles, 0u);
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(HostUtils, OpenPolicyAnswersAFailedConnection)
{
    DecliningWorkgroup().Throws("LsaOpenPolicy", 0xC0000005).Install();
    platform::LsaPolicy policy;
    // PC01 refuses, the setting allows a reconnection and the prompt is declined. The caller sees
    // the status of that connection attempt, not the first denial.
    EXPECT_EQ(OpenPolicy(OLESTR("PC01"), POLICY_LOOKUP_NAMES, policy.put(), nullptr),
              static_cast<DWORD>(ERROR_CANCELLED));
    EXPECT_TRUE(LogLines().empty());

    // The fault's code comes back only when no last error is set, as with ConnectToComputer.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(OpenPolicy(OLESTR("PC02"), POLICY_LOOKUP_NAMES, policy.put(), nullptr), 0xC0000005u);
    ExpectOnlyExceptionLine("OpenPolicy", "c0000005");
}

// ---- Servers ----

TEST_F(HostUtils, ServerInformationReconnectsWhateverInteractiveSays)
{
    // Without a place for the record the call is refused as an invalid argument; this test has
    // installed no network yet.
    EXPECT_EQ(GetServerInfoWithReconnect(OLESTR("PC01"), nullptr, nullptr), static_cast<DWORD>(E_INVALIDARG));

    // Both statuses count as a denial that a connection may cure, so the whole sequence runs once
    // for each of them.
    for (DWORD denial : {DWORD{ERROR_ACCESS_DENIED}, DWORD{ERROR_LOGON_FAILURE}}) {
        sim::NetworkBuilder()
            .Logon("WORK\\auditor", "secret")
            .Workgroup("WORK")
            .Computer("HERE")
            .Computer("PC01", Version(5, 2, SV_TYPE_SERVER_NT | SV_TYPE_NT))
            .DeniesUntilConnected("PC01\\admin", "pw", denial)
            .AcceptsCurrentLogon()
            .Install();
        // Stored as "N" on purpose: unlike OpenPolicy, this function connects and asks again all
        // the same.
        StoreInteractive(Settings(), OLESTR("N"));
        platform::NetBuffer<SERVER_INFO_101> info;
        ASSERT_EQ(GetServerInfoWithReconnect(OLESTR("PC01"), info.put(), nullptr), 0u) << denial;
        ASSERT_TRUE(info);
        EXPECT_EQ(info->sv101_version_major, 5u);
        EXPECT_EQ(info->sv101_version_minor, 2u);
    }

    // A connection that fails is the last status; other failures come back as they are.
    DecliningWorkgroup().FailsWith("NetServerGetInfo", ERROR_MORE_DATA).Install();
    // The variable's own address serves as a value that is certainly not null, so the null found
    // after the failure must have been written by the call.
    LPBYTE record = reinterpret_cast<LPBYTE>(&record);
    EXPECT_EQ(GetServerInfoWithReconnect(OLESTR("PC01"), &record, nullptr), static_cast<DWORD>(ERROR_CANCELLED));
    EXPECT_EQ(record, nullptr);
    // This status is no denial, so it is returned without an attempt to connect.
    EXPECT_EQ(GetServerInfoWithReconnect(OLESTR("PC02"), &record, nullptr), static_cast<DWORD>(ERROR_MORE_DATA));
    // A call that answers with more data can still have handed over a buffer, which then belongs
    // to the caller and would be counted below.
    if (record) NetApiBufferFree(record);
    EXPECT_EQ(GetServerInfoWithReconnect(OLESTR("NOWHERE"), &record, nullptr), static_cast<DWORD>(ERROR_BAD_NETPATH));
    EXPECT_EQ(sim::OutstandingResources().netApiBuffers, 0u);
}

TEST_F(HostUtils, OsNamesOfEveryVersion)
{
    constexpr DWORD kNt = SV_TYPE_NT;
    constexpr DWORD kServerNt = SV_TYPE_SERVER_NT | SV_TYPE_NT;
    struct Case {
        const char* name;
        sim::ComputerOptions options;
        const char* expected;
        // The default lets the rows leave the field out; the last one sets it to false to get a
        // computer that exists but does not answer.
        bool reachable = true;
    };
    // The version picks the group and the type bits pick the name within it. For 6.1, both bits
    // give the server name, SV_TYPE_NT alone gives Windows 7 and neither gives "Unknown". Version
    // 5.1 needs SV_TYPE_NT, since the server bit by itself is not enough, and 5.2 has no
    // workstation name. Versions without a group, such as 6.4 and 10.0, are "Unknown" too.
    const Case cases[] = {
        {"NT4S", Version(4, 0, kServerNt), "Windows NT Server"},
        {"NT4W", Version(4, 0, kNt), "Windows NT Workstation"},
        {"NT4X", Version(4, 9, SV_TYPE_WORKSTATION), "Unknown"},
        {"W2KDC", Version(5, 0, SV_TYPE_DOMAIN_CTRL), "Windows 2000 Server/Advanced Server"},
        {"W2KP", Version(5, 0, kNt | SV_TYPE_WORKSTATION), "Windows 2000 Professional"},
        {"XPS", Version(5, 1, kServerNt), "Windows XP Professional"},
        {"XPNONT", Version(5, 1, SV_TYPE_SERVER_NT), "Unknown"},
        {"W2K3BDC", Version(5, 2, SV_TYPE_DOMAIN_BAKCTRL), "Windows 2003 Server"},
        {"W2K3W", Version(5, 2, kNt), "Unknown"},
        {"S2008", Version(6, 0, kServerNt), "Windows Server 2008"},
        {"VISTA", Version(6, 0, kNt), "Windows Vista"},
        {"S2008R2", Version(6, 1, kServerNt), "Windows Server 2008 R2"},
        {"WIN7", Version(6, 1, kNt), "Windows 7 Enterprise"},
        {"WIN7X", Version(6, 1, SV_TYPE_WORKSTATION), "Unknown"},
        {"S2012", Version(6, 2, kServerNt), "Windows Server 2012"},
        {"WIN8", Version(6, 2, kNt), "Windows 8 Enterprise"},
        {"S2012R2", Version(6, 3, kServerNt), "Windows Server 2012 R2"},
        {"WIN81", Version(6, 3, kNt), "Windows 8.1 Enterprise"},
        {"WIN10", Version(10, 0, kServerNt), "Unknown"},
        {"V64", Version(6, 4, kNt), "Unknown"},
        {"NT35", Version(3, 51, kNt), "Unknown"},
        {"GONE", Version(6, 1, kNt), "Unknown", false},
    };
    sim::NetworkBuilder builder;
    builder.Workgroup("WORK").Computer("HERE");
    for (const Case& c : cases) {
        builder.Computer(c.name, c.options);
        // Has to follow directly on the Computer call, as it applies to the computer added last.
        if (!c.reachable) builder.Unreachable();
    }
    builder.Computer("FAULTY").Throws("NetServerGetInfo", 0xC0000005).Install();

    for (const Case& c : cases) {
        // The temporary string lives until the end of the whole expression, so the pointer stays
        // valid during the call.
        EXPECT_EQ(Narrow(GetOsName(FromUtf8(c.name).c_str())), c.expected) << c.name;
        EXPECT_EQ(Narrow(GetOsName(FromUtf8(std::string("\\\\") + c.name).c_str())), c.expected) << c.name;
    }
    EXPECT_EQ(Narrow(GetOsName(OLESTR("NOWHERE"))), "Unknown");
    EXPECT_EQ(sim::OutstandingResources().netApiBuffers, 0u);
    // Checked before the faulty computer is asked: a version without a name or a computer that
    // does not answer writes nothing, while the exception below writes one line.
    EXPECT_TRUE(LogLines().empty());

    EXPECT_EQ(Narrow(GetOsName(OLESTR("FAULTY"))), "Unknown");
    ExpectOnlyExceptionLine("GetOsName", "c0000005");
}

// ---- Accounts ----

TEST_F(HostUtils, AccountNamesOfSids)
{
    sim::NetworkBuilder()
        .Workgroup("WORK")
        .Computer("HERE")
        .Computer("PC01")
        .Sid("S-1-5-21-100-200-300")
        .LocalAccount("alice", 1001)
        .Computer("PC02")
        .Throws("LookupAccountSidW", 0xC0000005)
        .Install();
    // Hands back the owning wrapper, so each SID stays allocated until the end of the test and
    // callers borrow it with get().
    auto sidOf = [](const char* text) {
        platform::LocalMemory<void> sid;
        EXPECT_TRUE(ConvertStringSidToSidW(FromUtf8(text).c_str(), sid.put())) << text;
        return sid;
    };

    WString text = OLESTR("old");
    // The account's SID is the computer's own SID with the number 1001 given to alice added at the
    // end.
    auto alice = sidOf("S-1-5-21-100-200-300-1001");
    EXPECT_EQ(Narrow(GetAccountNameFromSid(text, OLESTR("\\\\PC01"), alice.get())), "PC01\\alice");
    EXPECT_EQ(Narrow(text), "PC01\\alice");

    // Everyone belongs to no domain: the name alone.
    auto everyone = sidOf("S-1-1-0");
    EXPECT_EQ(Narrow(GetAccountNameFromSid(text, OLESTR("\\\\PC01"), everyone.get())), "Everyone");

    // The computer's SID is right but no account has the number 4242. This case, an unknown
    // computer and a null SID all give the same text, so a caller cannot tell them apart.
    auto deleted = sidOf("S-1-5-21-100-200-300-4242");
    EXPECT_EQ(Narrow(GetAccountNameFromSid(text, OLESTR("\\\\PC01"), deleted.get())), "Unknown Account");
    EXPECT_EQ(Narrow(GetAccountNameFromSid(text, OLESTR("\\\\NOWHERE"), alice.get())), "Unknown Account");
    EXPECT_EQ(Narrow(GetAccountNameFromSid(text, OLESTR("\\\\PC01"), nullptr)), "Unknown Account");
    EXPECT_TRUE(LogLines().empty());

    // This SID was resolved on PC01 above, so the different answer here comes from the fault
    // alone.
    EXPECT_EQ(Narrow(GetAccountNameFromSid(text, OLESTR("\\\\PC02"), everyone.get())), "Unknown Account");
    ExpectOnlyExceptionLine("GetAccountNameFromSid", "c0000005");
}

// ---- The system root ----

TEST_F(HostUtils, SystemRootFoundOrKept)
{
    const char* key = "HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    sim::NetworkBuilder()
        .Workgroup("WORK")
        .Computer("HERE")
        .Computer("PC01")
        .Key(key)
        .Value("SystemRoot", "D:\\WINNT")
        .Computer("PC02")
        .Key(key)
        .Value("CurrentVersion", "6.1")
        .Computer("PC03")
        .Key(key)
        .Value("SystemRoot", std::string(140, 'x'))  // 282 bytes with its terminator
        .Computer("PC04")
        .Key(key)
        .Denied()
        .Computer("PC05")
        .Key(key)
        .Value("SystemRoot", uint32_t{5})  // not a text
        .Install();

    struct Case {
        LPCWSTR computer;
        const char* expected;
    };
    // PC01 alone has a usable value. PC02 lacks it, PC03 holds one that is too long, PC04 denies
    // the key, PC05 stores a number and the last name does not exist.
    const Case cases[] = {
        {OLESTR("PC01"), "D:\\WINNT"}, {OLESTR("\\\\PC01"), "D:\\WINNT"}, {OLESTR("PC02"), "kept"},
        {OLESTR("PC03"), "kept"},      {OLESTR("PC04"), "kept"},          {OLESTR("PC05"), "kept"},
        {OLESTR("NOWHERE"), "kept"},
    };
    for (const Case& c : cases) {
        WString text = OLESTR("kept");
        // The answer is 1 even when nothing was found, so a caller must put a default into the
        // text beforehand and judge by the text alone.
        EXPECT_EQ(GetSystemRoot(c.computer, text), 1);
        EXPECT_EQ(Narrow(text), c.expected) << Narrow(c.computer);
    }
    // Also covers the failing cases, in which a key may have been opened before its value turned
    // out to be missing or unfit.
    EXPECT_EQ(sim::OutstandingResources().handles, 0u);
    EXPECT_TRUE(LogLines().empty());
}
