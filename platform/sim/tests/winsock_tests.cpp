// Name resolution through Windows Sockets.
#include "platform/winsock_session.h"
#include "sim_test.h"

using namespace simtest;

namespace {

// SRV has two addresses, NOIP has none, and GONE has one but does not answer.
class Winsock : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        sim::NetworkBuilder()
            .Workgroup("W")
            .Computer("HERE")
            .Computer("SRV", {.addresses = {"10.1.2.3", "192.168.0.9"}})
            .Computer("NOIP")
            .Computer("GONE", {.addresses = {"10.9.9.9"}})
            .Unreachable()
            .Install();
    }

    // Folds success and failure into one text, so one comparison checks either the address or the
    // error code.
    std::string Resolve(const char* name)
    {
        hostent* entry = gethostbyname(name);
        if (!entry) return "error " + std::to_string(WSAGetLastError());
        // inet_ntoa returns a buffer that later calls reuse; returning a string copies it at once.
        return inet_ntoa(*reinterpret_cast<in_addr*>(entry->h_addr));
    }
};

TEST_F(Winsock, NamesResolveToTheirFirstAddress)
{
    EXPECT_EQ(Resolve("SRV"), "error 10093");  // before WSAStartup
    platform::WinsockSession session;
    ASSERT_TRUE(session.Started());
    EXPECT_EQ(Resolve("SRV"), "10.1.2.3");
    EXPECT_EQ(Resolve("srv"), "10.1.2.3");
    EXPECT_EQ(Resolve("GONE"), "10.9.9.9");  // names resolve whether or not the computer answers
    // NOIP is a known name without an address, which gives another code than the unknown name
    // below.
    EXPECT_EQ(Resolve("NOIP"), "error 11004");
    EXPECT_EQ(Resolve("NOWHERE"), "error 11001");
    EXPECT_EQ(Resolve("HERE"), "127.0.0.1");  // a computer always resolves its own name
    EXPECT_EQ(Resolve("172.16.5.4"), "172.16.5.4");
    hostent* entry = gethostbyname("SRV");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->h_addrtype, AF_INET);
    EXPECT_EQ(entry->h_length, 4);
    ASSERT_NE(entry->h_addr_list[1], nullptr);
    EXPECT_EQ(entry->h_addr_list[2], nullptr);
}

TEST_F(Winsock, StartUpsAreCounted)
{
    WSADATA data;
    // A refused version must not count as a start. Two successful starts follow, so the third
    // clean-up has to fail.
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 0), &data), WSAVERNOTSUPPORTED);
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    EXPECT_EQ(data.wVersion, MAKEWORD(1, 1));
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    EXPECT_EQ(WSACleanup(), 0);
    // One of the two starts is still open, so lookups go on working.
    EXPECT_NE(gethostbyname("SRV"), nullptr);
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}

}  // namespace
