// GetOS, GetNETBIOSName and Connect, called late-bound by name as the host
// calls them, against small simulated networks.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "corvane/framework/host_utils.h"
#include "corvane/framework/testing/error_log_lines.h"
#include "corvane/server/module_settings.h"
#include "platform/handles.h"
#include "platform/sim/network.h"
#include "test_support.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

// PC01 refuses everyone but its administrator until connected; PC02 also
// takes the current logon; GONE cannot be reached.
void InstallOffice(const char* faultyOperation = nullptr)
{
    // A computer belongs to the workgroup or domain named before it, so PC01 reports "WORK" and
    // PC02 "CORP". PromptDeclines makes a connection prompt end in ERROR_CANCELLED instead of
    // waiting for a user.
    sim::NetworkBuilder builder;
    builder.Logon("WORK\\auditor", "secret")
        .PromptDeclines()
        .Workgroup("WORK")
        .Computer("HERE")
        .Computer("PC01", {.major = 6, .minor = 1, .type = SV_TYPE_NT})
        .DeniesUntilConnected("PC01\\admin", "pw")
        .Domain("CORP")
        .Computer("PC02", {.major = 5, .minor = 2, .type = SV_TYPE_SERVER_NT | SV_TYPE_NT})
        .DeniesUntilConnected("CORP\\admin", "pw")
        .AcceptsCurrentLogon()
        .Computer("GONE")
        .Unreachable();
    // Only calls of the named operation against FAULTY throw, so one network can serve both the
    // ordinary cases and the exception.
    if (faultyOperation) builder.Computer("FAULTY").Throws(faultyOperation, 0xC0000005);
    builder.Install();
}

// Asks with no credentials and no attempt to connect, so the status tells whether an earlier call
// has left the computer connected. The buffer frees the record on return.
DWORD WorkstationStatus(LPCWSTR computer)
{
    platform::NetBuffer<WKSTA_INFO_100> record;
    return NetWkstaGetInfo(const_cast<LMSTR>(computer), 100, record.put());
}

// Gives the text the code under test should report, taken from the same GetErrorMessage, so the
// expectations hold no message wording of their own.
WString MessageOf(DWORD code)
{
    WString text;
    GetErrorMessage(code, text);
    return text;
}

class NetworkIdentity : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs, which is why it
        // checks object_ for null.
        ASSERT_EQ(comrt::ComObject<MirelInfo>::CreateInstance(IID_IDispatch, reinterpret_cast<void**>(&object_)), S_OK);
    }
    void TearDown() override
    {
        if (object_) object_->Release();
        // The simulated network is shared by the whole process, so it is reset to keep connections
        // made here out of the next test.
        sim::ResetNetwork();
    }

    std::vector<std::string> LogLines() const { return log_.Lines(); }

    struct NetbiosAnswer {
        // A code none of the cases expects, so an answer that was never written cannot pass for
        // success.
        LONG code = 12345;
        BSTR computer = nullptr;
        BSTR domain = nullptr;
        BSTR description = nullptr;
        // SysFreeString accepts null, so outputs that were not set need no test.
        ~NetbiosAnswer()
        {
            SysFreeString(computer);
            SysFreeString(domain);
            SysFreeString(description);
        }
    };

    void GetNetbiosName(LPCOLESTR server, LPCOLESTR user, LPCOLESTR password, LONG showConnectAsDlg,
                        NetbiosAnswer& answer)
    {
        Var code;
        // The error code is the member's last parameter and arrives as the call's result. A failed
        // assertion leaves only this helper; answer.code then keeps its starting value and the
        // caller's own check fails too.
        ASSERT_EQ(CallByName(object_, OLESTR("GetNETBIOSName"),
                             {Text(server), Text(user), Text(password), I4(showConnectAsDlg), OutBstr(&answer.computer),
                              OutBstr(&answer.domain), OutBstr(&answer.description)},
                             &code),
                  S_OK);
        ASSERT_EQ(code.vt, VT_I4);
        answer.code = code.lVal;
    }

    corvane_test::TestErrorLog log_{"corvane-identity"};
    IDispatch* object_ = nullptr;
};

}  // namespace

TEST_F(NetworkIdentity, NetbiosNameAfterAccessDenied)
{
    struct Case {
        const char* what;
        LPCOLESTR server, user, password;
        LONG showConnectAsDlg;
        LONG code;
        const char* computer;  // null: not set
        const char* domain;
        // True also for a computer that never refused, such as HERE, since only the final state is
        // compared.
        bool connected;  // the computer answers plain calls afterwards
    };
    // With wrong credentials the first request is denied, the connection returns
    // ERROR_LOGON_FAILURE and no second request follows. GONE fails with ERROR_BAD_NETPATH, which
    // is not access denied, so its flag of 1 leads to no connection attempt.
    const Case cases[] = {
        {"no permission to connect", OLESTR("PC01"), OLESTR("PC01\\admin"), OLESTR("pw"), 0, ERROR_ACCESS_DENIED,
         nullptr, nullptr, false},
        {"connected with the right credentials", OLESTR("PC01"), OLESTR("PC01\\admin"), OLESTR("pw"), 1, 0, "PC01",
         "WORK", true},
        {"any non-zero flag permits it", OLESTR("\\\\PC01"), OLESTR("PC01\\admin"), OLESTR("pw"), -1, 0, "PC01", "WORK",
         true},
        {"wrong credentials", OLESTR("PC01"), OLESTR("PC01\\admin"), OLESTR("wrong"), 1, ERROR_LOGON_FAILURE, nullptr,
         nullptr, false},
        {"no credentials, prompt declined", OLESTR("PC01"), OLESTR(""), OLESTR(""), 1, ERROR_CANCELLED, nullptr,
         nullptr, false},
        {"current logon accepted", OLESTR("PC02"), OLESTR(""), OLESTR(""), 1, 0, "PC02", "CORP", true},
        {"not denied at all", OLESTR("HERE"), OLESTR(""), OLESTR(""), 0, 0, "HERE", "WORK", true},
        {"unreachable", OLESTR("GONE"), OLESTR("x"), OLESTR("y"), 1, ERROR_BAD_NETPATH, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A connection lasts as long as the network does. Without a new network for each case,
        // PC01 would stay connected after the second case, and the wrong credentials in the fourth
        // would appear to succeed.
        InstallOffice();
        NetbiosAnswer answer;
        GetNetbiosName(c.server, c.user, c.password, c.showConnectAsDlg, answer);
        EXPECT_EQ(answer.code, c.code);
        if (c.code == 0) {
            ASSERT_NE(answer.computer, nullptr);
            ASSERT_NE(answer.domain, nullptr);
            EXPECT_EQ(ToUtf8(answer.computer), c.computer);
            EXPECT_EQ(ToUtf8(answer.domain), c.domain);
            EXPECT_EQ(answer.description, nullptr);
        } else {
            EXPECT_EQ(answer.computer, nullptr);
            EXPECT_EQ(answer.domain, nullptr);
            ASSERT_NE(answer.description, nullptr);
            // Compares through WString to test the text itself and not the pointers.
            EXPECT_EQ(WString(answer.description), MessageOf(c.code));
        }
        EXPECT_EQ(WorkstationStatus(c.server) == 0, c.connected);
        // Covers the cases with two requests as well, where a buffer from either one could be left
        // over.
        EXPECT_EQ(sim::OutstandingResources().netApiBuffers, 0u);
    }
    // An ordinary failure status goes back to the caller only; the log is kept for exceptions.
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(NetworkIdentity, NetbiosNameAfterAnException)
{
    // The fault strikes the first request, so the flag of 1 passed below never comes into play.
    InstallOffice("NetWkstaGetInfo");
    NetbiosAnswer answer;
    GetNetbiosName(OLESTR("FAULTY"), OLESTR(""), OLESTR(""), 1, answer);
    EXPECT_EQ(answer.code, -1);
    EXPECT_EQ(answer.computer, nullptr);
    EXPECT_EQ(answer.domain, nullptr);
    // After an exception there is no status to describe, so unlike the other failures this one has
    // no text.
    EXPECT_EQ(answer.description, nullptr);
    auto lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    // The entry names the member and gives the exception code in hexadecimal, as 0xC0000005 was
    // set up for FAULTY.
    EXPECT_NE(lines[0].find("0\tException in GetNETBIOSName, Code(HEX) = c0000005"), std::string::npos) << lines[0];
}

TEST_F(NetworkIdentity, OsNames)
{
    // The operating-system name is read through NetServerGetInfo, so the fault is placed there.
    InstallOffice("NetServerGetInfo");
    // PC01 and PC02 deny until connected: PC02's name comes once the Connect
    // member has connected it with the current logon.
    struct Named {
        LPCOLESTR computer;
        const char* expected;
        bool connectFirst;
    };
    // The order matters. PC02 is connected in the third row, and the fourth, which uses the form
    // with leading backslashes, relies on that connection. For the same reason the network is
    // installed once, outside the loop.
    const Named named[] = {
        {OLESTR("HERE"), "Windows 2000 Professional", false},  // the builder's default: 5.0 workstation
        {OLESTR("PC01"), "Unknown", false},                    // denied
        {OLESTR("PC02"), "Windows 2003 Server", true},
        {OLESTR("\\\\PC02"), "Windows 2003 Server", false},
        {OLESTR("GONE"), "Unknown", false},
        {OLESTR("NOWHERE"), "Unknown", false},
        {OLESTR("FAULTY"), "Unknown", false},
    };
    for (const Named& c : named) {
        if (c.connectFirst) {
            ASSERT_EQ(CallByName(object_, OLESTR("Connect"), {Text(c.computer)}), S_OK);
        }
        Var name;
        ASSERT_EQ(CallByName(object_, OLESTR("GetOS"), {Text(c.computer)}, &name), S_OK);
        ASSERT_EQ(name.vt, VT_BSTR);
        EXPECT_EQ(ToUtf8(name.bstrVal), c.expected) << ToUtf8(c.computer);
    }
    auto lines = LogLines();
    // Four computers answer "Unknown", but PC01, GONE and NOWHERE fail with a plain status; only
    // FAULTY's exception is logged.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("0\tException in GetOsName, Code(HEX) = c0000005"), std::string::npos) << lines[0];
}

TEST_F(NetworkIdentity, ConnectUsesTheCurrentLogonAndAlwaysSucceeds)
{
    InstallOffice("WNetAddConnection3W");
    // Shows that PC02 refuses at first, so the 0 after Connect is the effect of that call.
    ASSERT_EQ(WorkstationStatus(OLESTR("PC02")), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(CallByName(object_, OLESTR("Connect"), {Text(OLESTR("PC02"))}), S_OK);
    EXPECT_EQ(WorkstationStatus(OLESTR("PC02")), 0u);

    // Refused (the prompt declined), unreachable or failing: still S_OK.
    EXPECT_EQ(CallByName(object_, OLESTR("Connect"), {Text(OLESTR("PC01"))}), S_OK);
    EXPECT_EQ(WorkstationStatus(OLESTR("PC01")), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(CallByName(object_, OLESTR("Connect"), {Text(OLESTR("GONE"))}), S_OK);
    EXPECT_EQ(CallByName(object_, OLESTR("Connect"), {Text(OLESTR("NOWHERE"))}), S_OK);
    // Checked before FAULTY is tried, so the single line found afterwards must come from that
    // call.
    EXPECT_TRUE(LogLines().empty());

    EXPECT_EQ(CallByName(object_, OLESTR("Connect"), {Text(OLESTR("FAULTY"))}), S_OK);
    auto lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    // The exception is caught and logged inside ConnectToComputer, so the entry carries its name
    // and not that of the Connect member.
    EXPECT_NE(lines[0].find("-DomainInfo-ConnectToComputer"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("0\tException in ConnectToComputer, Code(HEX) = c0000005"), std::string::npos) << lines[0];
}
