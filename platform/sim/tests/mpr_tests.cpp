// Connections to "\\COMPUTER\IPC$" and the access they give: computers that
// deny until connected, credentials right and wrong, the current logon, the
// prompt, computers that keep denying, unreachable computers.
#include <thread>
#include <vector>

#include "platform/handles.h"
#include "platform/mpr.h"
#include "platform/netapi.h"
#include "sim_test.h"

using namespace simtest;
using platform::NetBuffer;

namespace {

// CONNECT_PROMPT asks for a prompt only together with CONNECT_INTERACTIVE. Calls with these flags
// therefore use the credentials they pass, and a wrong password ends in ERROR_LOGON_FAILURE, not
// ERROR_CANCELLED.
constexpr DWORD kWithCredentials = CONNECT_PROMPT | CONNECT_UPDATE_PROFILE;    // 0x11
// With the interactive flag, a refused current logon leads on to the prompt, so the outcome
// depends on how the network under test describes the prompt's answer.
constexpr DWORD kCurrentLogon = CONNECT_INTERACTIVE | CONNECT_UPDATE_PROFILE;  // 0x9

// A null user and password stand for the current logon. The share defaults to IPC$, the one Cancel
// names, so a connection made to another share is not what Cancel asks to end.
DWORD Connect(const char* computer, const char16_t* user, const char16_t* password, DWORD flags,
              const char* share = "IPC$")
{
    // lpRemoteName is a non-const pointer into this string, so the string has to be a named local
    // that outlives the call.
    WString remote = W(std::string("\\\\") + computer + "\\" + share);
    NETRESOURCEW resource{};
    resource.dwScope = RESOURCE_GLOBALNET;
    resource.dwType = RESOURCETYPE_ANY;
    resource.dwDisplayType = RESOURCEDISPLAYTYPE_SERVER;
    resource.dwUsage = RESOURCEUSAGE_CONNECTABLE;
    resource.lpRemoteName = remote.data();
    return WNetAddConnection3W(nullptr, &resource, password, user, flags);
}

// TRUE forces the disconnect even if something is still open on the connection; the zero leaves
// the user's profile alone.
DWORD Cancel(const char* computer)
{
    WString remote = W(std::string("\\\\") + computer + "\\IPC$");
    return WNetCancelConnection2W(remote.c_str(), 0, TRUE);
}

// Probes access: only the status matters to the tests, and the buffer is released on return. The
// name goes through as given, so callers can try other spellings.
NET_API_STATUS Ask(const char* computer)
{
    NetBuffer<SERVER_INFO_101> info;
    WString name = W(computer);
    return NetServerGetInfo(name.data(), 101, info.put());
}

class Connections : public SimTest {
protected:
    void Build(sim::NetworkBuilder builder) { builder.Install(); }

    // Returned by value and not yet installed, so each test can chain its own computers onto CORP.
    // The description takes effect with Install.
    sim::NetworkBuilder Base()
    {
        sim::NetworkBuilder builder;
        builder.Logon("CORP\\auditor", "audit").Domain("CORP").Computer("HERE");
        return builder;
    }
};

TEST_F(Connections, CredentialsDecideWhetherTheDenialEnds)
{
    struct Case {
        const char* title;
        const char16_t* user;
        const char16_t* password;
        DWORD flags;
        DWORD connect;  // WNetAddConnection3W's answer
        NET_API_STATUS after;
    };
    // "PW" against "pw" shows that the password's case counts. The last two rows differ only in
    // CONNECT_INTERACTIVE: with it (0x9) the refused logon reaches the prompt and the refusal
    // there gives ERROR_CANCELLED; without it (0x1) the logon failure itself comes back.
    const Case cases[] = {
        {"right credentials", u"CORP\\admin", u"pw", kWithCredentials, NO_ERROR, NERR_Success},
        {"user without domain", u"admin", u"pw", kWithCredentials, NO_ERROR, NERR_Success},
        {"wrong password", u"CORP\\admin", u"PW", kWithCredentials, ERROR_LOGON_FAILURE, ERROR_ACCESS_DENIED},
        {"unknown user", u"CORP\\nobody", u"pw", kWithCredentials, ERROR_LOGON_FAILURE, ERROR_ACCESS_DENIED},
        {"current logon refused, prompt declined", nullptr, nullptr, kCurrentLogon, ERROR_CANCELLED,
         ERROR_ACCESS_DENIED},
        {"current logon refused, no prompt allowed", nullptr, nullptr, CONNECT_UPDATE_PROFILE, ERROR_LOGON_FAILURE,
         ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        // Installing anew for each row drops the previous row's connection. Otherwise the success
        // of the first row would let later rows start with access.
        Base().Computer("SRV").DeniesUntilConnected("CORP\\admin", "pw").Install();
        EXPECT_EQ(Ask("SRV"), static_cast<NET_API_STATUS>(ERROR_ACCESS_DENIED)) << c.title;
        EXPECT_EQ(Connect("SRV", c.user, c.password, c.flags), c.connect) << c.title;
        // Asked under another spelling on purpose: the connection belongs to the computer,
        // whatever the letter case or leading backslashes.
        EXPECT_EQ(Ask("\\\\srv"), c.after) << c.title;
    }
}

TEST_F(Connections, TheCurrentLogonWhereTheComputerAcceptsIt)
{
    // The third argument of DeniesUntilConnected is the status the computer denies with; the tests
    // that omit it see ERROR_ACCESS_DENIED.
    Base()
        .Computer("SRV")
        .DeniesUntilConnected("CORP\\admin", "pw", ERROR_LOGON_FAILURE)
        .AcceptsCurrentLogon()
        .Install();
    EXPECT_EQ(Ask("SRV"), static_cast<NET_API_STATUS>(ERROR_LOGON_FAILURE));
    EXPECT_EQ(Connect("SRV", nullptr, nullptr, kCurrentLogon), NO_ERROR);
    EXPECT_EQ(Ask("SRV"), NERR_Success);
    // The connection lasts until it is cancelled.
    EXPECT_EQ(Ask("SRV"), NERR_Success);
    EXPECT_EQ(Cancel("srv"), NO_ERROR);
    // Cancelling brings back the original denial, and the second cancel below finds nothing left
    // to end.
    EXPECT_EQ(Ask("SRV"), static_cast<NET_API_STATUS>(ERROR_LOGON_FAILURE));
    EXPECT_EQ(Cancel("SRV"), static_cast<DWORD>(ERROR_NOT_CONNECTED));
}

TEST_F(Connections, ThePromptAnswersAsTheDescriptionSays)
{
    Base().PromptAccepts().Computer("SRV").DeniesUntilConnected("CORP\\admin", "pw").Install();
    EXPECT_EQ(Connect("SRV", nullptr, nullptr, kCurrentLogon), NO_ERROR);
    EXPECT_EQ(Ask("SRV"), NERR_Success);

    Base().PromptEnters("CORP\\admin", "pw").Computer("SRV").DeniesUntilConnected("CORP\\admin", "pw").Install();
    EXPECT_EQ(Connect("SRV", nullptr, nullptr, kCurrentLogon), NO_ERROR);
    EXPECT_EQ(Ask("SRV"), NERR_Success);

    // Wrong credentials typed at the prompt count as a failed logon, which callers can tell from a
    // declined prompt.
    Base().PromptEnters("CORP\\admin", "typo").Computer("SRV").DeniesUntilConnected("CORP\\admin", "pw").Install();
    EXPECT_EQ(Connect("SRV", nullptr, nullptr, kCurrentLogon), static_cast<DWORD>(ERROR_LOGON_FAILURE));

    // CONNECT_PROMPT with the interactive flag asks even when the current
    // logon would do.
    Base().PromptDeclines().Computer("SRV").DeniesUntilConnected("x", "y").AcceptsCurrentLogon().Install();
    EXPECT_EQ(Connect("SRV", nullptr, nullptr, CONNECT_INTERACTIVE | CONNECT_PROMPT),
              static_cast<DWORD>(ERROR_CANCELLED));
    // Same network, but without CONNECT_PROMPT the accepted current logon is used first, so the
    // declining prompt is not reached.
    EXPECT_EQ(Connect("SRV", nullptr, nullptr, CONNECT_INTERACTIVE), NO_ERROR);
}

TEST_F(Connections, AComputerThatKeepsDenying)
{
    // A successful connection does not prove access: the connect answers NO_ERROR and the next
    // question is still denied, so a caller has to look at the second answer too.
    Base().Computer("SRV").DeniesUntilConnected("CORP\\admin", "pw").KeepsDenying().Install();
    EXPECT_EQ(Connect("SRV", u"CORP\\admin", u"pw", kWithCredentials), NO_ERROR);
    EXPECT_EQ(Ask("SRV"), static_cast<NET_API_STATUS>(ERROR_ACCESS_DENIED));
}

TEST_F(Connections, UnreachableUnknownAndMalformed)
{
    Base().Computer("GONE").Unreachable().Computer("OPEN").Install();
    EXPECT_EQ(Connect("GONE", u"a", u"b", kWithCredentials), static_cast<DWORD>(ERROR_BAD_NETPATH));
    EXPECT_EQ(Ask("GONE"), static_cast<NET_API_STATUS>(ERROR_BAD_NETPATH));
    EXPECT_EQ(Connect("NOWHERE", nullptr, nullptr, kCurrentLogon), static_cast<DWORD>(ERROR_BAD_NETPATH));
    // A reachable computer without the share gives ERROR_BAD_NET_NAME, while an unreachable or
    // unknown computer gives ERROR_BAD_NETPATH.
    EXPECT_EQ(Connect("OPEN", nullptr, nullptr, kCurrentLogon, "Missing"), static_cast<DWORD>(ERROR_BAD_NET_NAME));
    EXPECT_EQ(Connect("OPEN", nullptr, nullptr, kCurrentLogon, "C$"), NO_ERROR);
    NETRESOURCEW resource{};
    // The two leading backslashes are left out, so the name is malformed even though OPEN exists.
    WString bad = u"OPEN\\IPC$";
    resource.lpRemoteName = bad.data();
    EXPECT_EQ(WNetAddConnection3W(nullptr, &resource, nullptr, nullptr, 0), static_cast<DWORD>(ERROR_BAD_NET_NAME));
}

TEST_F(Connections, OneComputerOneUser)
{
    Base()
        .Computer("SRV")
        .DeniesUntilConnected("CORP\\admin", "pw")
        .DeniesUntilConnected("CORP\\other", "pw2")
        .Install();
    EXPECT_EQ(Connect("SRV", u"CORP\\admin", u"pw", kWithCredentials, "C$"), NO_ERROR);
    // These credentials are valid too. The conflict comes from the connection already held as
    // CORP\admin, although that one is to C$ and this one to IPC$.
    EXPECT_EQ(Connect("SRV", u"CORP\\other", u"pw2", kWithCredentials),
              static_cast<DWORD>(ERROR_SESSION_CREDENTIAL_CONFLICT));
    // The same user in other letter case is no conflict, so user names are compared without regard
    // to case.
    EXPECT_EQ(Connect("SRV", u"corp\\ADMIN", u"pw", kWithCredentials), NO_ERROR);
}

TEST_F(Connections, ANewNetworkStartsWithoutConnections)
{
    Base().Computer("SRV").DeniesUntilConnected("CORP\\admin", "pw").Install();
    // Asserted, since the denial expected below would prove nothing if no connection had been made
    // first.
    ASSERT_EQ(Connect("SRV", u"CORP\\admin", u"pw", kWithCredentials), NO_ERROR);
    Base().Computer("SRV").DeniesUntilConnected("CORP\\admin", "pw").Install();
    EXPECT_EQ(Ask("SRV"), static_cast<NET_API_STATUS>(ERROR_ACCESS_DENIED));
}

TEST_F(Connections, TwoThreadsConnectAndAskAtOnce)
{
    sim::NetworkBuilder builder;
    builder.Logon("CORP\\auditor", "audit").Domain("CORP").Computer("HERE");
    for (int i = 0; i < 8; ++i) builder.Computer("SRV" + std::to_string(i)).DeniesUntilConnected("CORP\\admin", "pw");
    builder.Install();
    // Steps of two keep the threads on separate computers: 0, 2, 4, 6 for one and 1, 3, 5, 7 for
    // the other. Neither can cancel the other's connection, so every step must succeed in all 50
    // rounds. Failures are returned and checked on the test's own thread.
    auto work = [](int first) {
        for (int round = 0; round < 50; ++round) {
            for (int i = first; i < 8; i += 2) {
                std::string name = "SRV" + std::to_string(i);
                if (Connect(name.c_str(), u"CORP\\admin", u"pw", kWithCredentials) != NO_ERROR) return false;
                if (Ask(name.c_str()) != NERR_Success) return false;
                if (Cancel(name.c_str()) != NO_ERROR) return false;
            }
        }
        return true;
    };
    bool hostOk = false, collectionOk = false;
    std::thread collection([&] { collectionOk = work(1); });
    hostOk = work(0);
    // The join must come before collectionOk is read, because the other thread writes it by
    // reference.
    collection.join();
    EXPECT_TRUE(hostOk);
    EXPECT_TRUE(collectionOk);
}

}  // namespace
