// Network management: servers, the browser's lists, the workstation record
// and domain controllers, with the failures the collectors react to.
#include <vector>

#include "platform/fault.h"
#include "platform/handles.h"
#include "platform/netapi.h"
#include "sim_test.h"

using namespace simtest;
using platform::NetBuffer;

namespace {

// Each test starts with the network installed in SetUp; a test that needs another one installs its
// own, which takes the place of this one.
class NetApi : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        // Order carries meaning here: a computer joins the domain or workgroup named last, and a
        // setting such as Unreachable applies to the computer named last. ADMINPC, the first
        // computer, acts as the local one, which the tests with a null server or domain rely on.
        sim::NetworkBuilder()
            .Domain("CORP")
            .Computer("ADMINPC", {.major = 6, .minor = 1})
            .Computer("DC01", {.major = 5,
                               .minor = 2,
                               .type = SV_TYPE_SERVER_NT | SV_TYPE_DOMAIN_CTRL | SV_TYPE_NT,
                               .comment = "Primary controller"})
            .Computer("BDC01", {.major = 5, .minor = 0, .type = SV_TYPE_SERVER_NT | SV_TYPE_DOMAIN_BAKCTRL})
            .Computer("UNIX1", {.type = SV_TYPE_SERVER_UNIX})
            .Computer("HIDDEN", {.listed = false})
            .Computer("LOCKED")
            .DeniesUntilConnected("CORP\\admin", "pw", ERROR_LOGON_FAILURE)
            .Computer("GONE")
            .Unreachable()
            .Domain("SALES")
            .Computer("SDC", {.type = SV_TYPE_SERVER_NT | SV_TYPE_DOMAIN_CTRL})
            .Workgroup("HOME")
            .Computer("LAPTOP")
            .Install();
    }

    // The buffer does not know its own length, so count must be the number of entries the call
    // reported as read. The names are copied out and stay valid after the buffer is released.
    std::vector<std::string> Names(const NetBuffer<SERVER_INFO_101>& buffer, DWORD count)
    {
        std::vector<std::string> names;
        for (DWORD i = 0; i < count; ++i) names.push_back(N(buffer[i].sv101_name));
        return names;
    }
};

TEST_F(NetApi, DomainListHoldsEveryDomainAndWorkgroup)
{
    NetBuffer<SERVER_INFO_100> domains;
    DWORD read = 0, total = 0;
    ASSERT_EQ(NetServerEnum(nullptr, 100, domains.put(), MAX_PREFERRED_LENGTH, &read, &total, SV_TYPE_DOMAIN_ENUM,
                            nullptr, nullptr),
              NERR_Success);
    // Asserted because the lines below index the first three entries.
    ASSERT_EQ(read, 3u);
    EXPECT_EQ(total, 3u);
    EXPECT_EQ(N(domains[0].sv100_name), "CORP");
    EXPECT_EQ(N(domains[1].sv100_name), "SALES");
    EXPECT_EQ(N(domains[2].sv100_name), "HOME");
    EXPECT_EQ(domains[0].sv100_platform_id, PLATFORM_ID_NT);
}

TEST_F(NetApi, ComputerListsFollowTheTypeMaskInBrowserOrder)
{
    struct Case {
        DWORD mask;
        const char16_t* domain;
        std::vector<std::string> names;
    };
    // An entry matches when it shares at least one bit with the mask: DC01 and BDC01 each carry
    // just one of the two controller bits, yet both are listed. BDC01 and UNIX1 lack SV_TYPE_NT
    // and drop out of the second row. HIDDEN is in no list, while LOCKED and GONE are listed
    // although they cannot be queried.
    const Case cases[] = {
        {SV_TYPE_ALL, u"CORP", {"ADMINPC", "DC01", "BDC01", "UNIX1", "LOCKED", "GONE"}},
        {SV_TYPE_NT, u"corp", {"ADMINPC", "DC01", "LOCKED", "GONE"}},
        {SV_TYPE_DOMAIN_CTRL | SV_TYPE_DOMAIN_BAKCTRL, u"CORP", {"DC01", "BDC01"}},
        {SV_TYPE_ALL, nullptr, {"ADMINPC", "DC01", "BDC01", "UNIX1", "LOCKED", "GONE"}},  // the local domain
        {SV_TYPE_ALL, u"HOME", {"LAPTOP"}},
    };
    for (const Case& c : cases) {
        NetBuffer<SERVER_INFO_101> servers;
        DWORD read = 0, total = 0;
        ASSERT_EQ(
            NetServerEnum(nullptr, 101, servers.put(), MAX_PREFERRED_LENGTH, &read, &total, c.mask, c.domain, nullptr),
            NERR_Success);
        EXPECT_EQ(Names(servers, read), c.names) << std::hex << c.mask;
        // With no length limit a single call delivers everything, so the total must equal the
        // number read.
        EXPECT_EQ(total, read);
    }
    NetBuffer<SERVER_INFO_101> servers;
    DWORD read = 0, total = 0;
    ASSERT_EQ(NetServerEnum(nullptr, 101, servers.put(), MAX_PREFERRED_LENGTH, &read, &total, SV_TYPE_DOMAIN_CTRL,
                            u"CORP", nullptr),
              NERR_Success);
    // DC01 is the only primary controller in CORP, so it is entry 0; SDC has the same role but
    // belongs to SALES.
    EXPECT_EQ(servers[0].sv101_version_major, 5u);
    EXPECT_EQ(servers[0].sv101_version_minor, 2u);
    EXPECT_EQ(servers[0].sv101_type, static_cast<DWORD>(SV_TYPE_SERVER_NT | SV_TYPE_DOMAIN_CTRL | SV_TYPE_NT));
    EXPECT_EQ(N(servers[0].sv101_comment), "Primary controller");

    // An unknown domain is an error, not an empty list that reports success.
    EXPECT_EQ(NetServerEnum(nullptr, 101, servers.put(), MAX_PREFERRED_LENGTH, &read, &total, SV_TYPE_ALL, u"NOWHERE",
                            nullptr),
              static_cast<NET_API_STATUS>(ERROR_NO_BROWSER_SERVERS_FOUND));
    EXPECT_EQ(
        NetServerEnum(nullptr, 102, servers.put(), MAX_PREFERRED_LENGTH, &read, &total, SV_TYPE_ALL, nullptr, nullptr),
        static_cast<NET_API_STATUS>(ERROR_INVALID_LEVEL));
}

TEST_F(NetApi, ASmallPreferredLengthPagesThroughTheResumeHandle)
{
    std::vector<std::string> seen;
    // Zero starts the listing from the beginning. Each call moves the handle on, and it is back at
    // zero once the last page has been read.
    DWORD resume = 0;
    NET_API_STATUS status;
    int calls = 0;
    do {
        NetBuffer<SERVER_INFO_101> servers;
        DWORD read = 0, total = 0;
        // A preferred length of 100 bytes is too small for all six entries, which forces several
        // calls.
        status = NetServerEnum(nullptr, 101, servers.put(), 100, &read, &total, SV_TYPE_ALL, u"CORP", &resume);
        ASSERT_TRUE(status == NERR_Success || status == ERROR_MORE_DATA) << status;
        // The total counts the whole list on every page, not what remains after the resume point.
        EXPECT_EQ(total, 6u);
        ASSERT_GE(read, 1u);  // at least one entry per call, however small the length
        for (const std::string& name : Names(servers, read)) seen.push_back(name);
        ++calls;
    } while (status == ERROR_MORE_DATA && calls < 10);
    EXPECT_EQ(status, NERR_Success);
    EXPECT_GT(calls, 1);
    EXPECT_EQ(resume, 0u);
    // Comparing the joined pages with the full list catches entries lost or repeated at a page
    // boundary.
    EXPECT_EQ(seen, (std::vector<std::string>{"ADMINPC", "DC01", "BDC01", "UNIX1", "LOCKED", "GONE"}));
}

TEST_F(NetApi, AMoreDataFaultGivesAPartialBatch)
{
    // The fault sits on HERE, the local computer, because the calls below pass a null server. Its
    // numbers mean two entries, for one call.
    sim::NetworkBuilder()
        .Domain("CORP")
        .Computer("HERE")
        .MoreData("NetServerEnum", 2, 1)
        .Computer("B")
        .Computer("C")
        .Install();
    NetBuffer<SERVER_INFO_101> servers;
    DWORD read = 0, total = 0;
    EXPECT_EQ(
        NetServerEnum(nullptr, 101, servers.put(), MAX_PREFERRED_LENGTH, &read, &total, SV_TYPE_ALL, nullptr, nullptr),
        static_cast<NET_API_STATUS>(ERROR_MORE_DATA));
    // The partial batch holds the first two entries in order, while the total still reports all
    // three. A caller must therefore use the entries even though the status is not NERR_Success.
    EXPECT_EQ(Names(servers, read), (std::vector<std::string>{"HERE", "B"}));
    EXPECT_EQ(total, 3u);
    // Only the first call was limited.
    EXPECT_EQ(
        NetServerEnum(nullptr, 101, servers.put(), MAX_PREFERRED_LENGTH, &read, &total, SV_TYPE_ALL, nullptr, nullptr),
        NERR_Success);
    EXPECT_EQ(read, 3u);
}

TEST_F(NetApi, ServerInfoByAnySpellingOfTheName)
{
    // Lookup ignores letter case and accepts the name with or without backslashes; the answer
    // carries the name as described, without them.
    for (const char16_t* name : {u"DC01", u"\\\\DC01", u"dc01", u"\\\\Dc01"}) {
        NetBuffer<SERVER_INFO_101> info;
        ASSERT_EQ(NetServerGetInfo(const_cast<LMSTR>(name), 101, info.put()), NERR_Success) << N(name);
        EXPECT_EQ(N(info->sv101_name), "DC01");
        EXPECT_EQ(info->sv101_platform_id, PLATFORM_ID_NT);
        EXPECT_EQ(info->sv101_version_major, 5u);
    }
    // A null name means the local computer. The cast gives nullptr a pointer type, since the
    // braced list needs one common type for its elements.
    for (const char16_t* local : {static_cast<const char16_t*>(nullptr), u""}) {
        NetBuffer<SERVER_INFO_100> info;
        ASSERT_EQ(NetServerGetInfo(const_cast<LMSTR>(local), 100, info.put()), NERR_Success);
        EXPECT_EQ(N(info->sv100_name), "ADMINPC");
    }
}

TEST_F(NetApi, ServerInfoFailures)
{
    struct Case {
        const char16_t* name;
        NET_API_STATUS status;
    };
    // LOCKED answers with the status given to it in SetUp, not the usual ERROR_ACCESS_DENIED.
    // Being unlisted affects only the browser's lists, so HIDDEN still answers.
    const Case cases[] = {
        {u"GONE", ERROR_BAD_NETPATH},      // unreachable
        {u"NOWHERE", ERROR_BAD_NETPATH},   // not on the network
        {u"LOCKED", ERROR_LOGON_FAILURE},  // denies until connected
        {u"HIDDEN", NERR_Success},         // not listed, still there
    };
    for (const Case& c : cases) {
        NetBuffer<SERVER_INFO_101> info;
        EXPECT_EQ(NetServerGetInfo(const_cast<LMSTR>(c.name), 101, info.put()), c.status) << N(c.name);
        // A buffer is handed out exactly when the call succeeds, so a failed call leaves nothing
        // to read or release.
        EXPECT_EQ(static_cast<bool>(info), c.status == NERR_Success);
    }
    NetBuffer<SERVER_INFO_101> info;
    EXPECT_EQ(NetServerGetInfo(const_cast<LMSTR>(u"DC01"), 102, info.put()),
              static_cast<NET_API_STATUS>(ERROR_INVALID_LEVEL));
    // A null output pointer is reported as a status and raises no fault.
    EXPECT_EQ(NetServerGetInfo(const_cast<LMSTR>(u"DC01"), 101, nullptr),
              static_cast<NET_API_STATUS>(ERROR_INVALID_PARAMETER));
}

TEST_F(NetApi, WorkstationRecordNamesTheComputerAndItsDomain)
{
    NetBuffer<WKSTA_INFO_100> info;
    ASSERT_EQ(NetWkstaGetInfo(const_cast<LMSTR>(u"\\\\laptop"), 100, info.put()), NERR_Success);
    EXPECT_EQ(N(info->wki100_computername), "LAPTOP");
    // For a computer in a workgroup, this field holds the workgroup's name in place of a domain.
    EXPECT_EQ(N(info->wki100_langroup), "HOME");
    EXPECT_EQ(info->wki100_platform_id, PLATFORM_ID_NT);
    // The denial covers this operation as well as NetServerGetInfo.
    EXPECT_EQ(NetWkstaGetInfo(const_cast<LMSTR>(u"LOCKED"), 100, info.put()),
              static_cast<NET_API_STATUS>(ERROR_LOGON_FAILURE));
}

TEST_F(NetApi, DomainControllerIsThePrimaryOne)
{
    NetBuffer<WCHAR> name;
    // BDC01 is only a backup controller and is passed over. The name comes back with its leading
    // backslashes, a form the other calls accept as a server name.
    ASSERT_EQ(NetGetDCName(nullptr, u"CORP", name.put()), NERR_Success);
    EXPECT_EQ(N(name.get()), "\\\\DC01");
    ASSERT_EQ(NetGetDCName(nullptr, nullptr, name.put()), NERR_Success);  // the local computer's domain
    EXPECT_EQ(N(name.get()), "\\\\DC01");
    // A workgroup and an unknown domain give the same status, so a caller cannot tell them apart
    // from this answer.
    EXPECT_EQ(NetGetDCName(nullptr, u"HOME", name.put()), static_cast<NET_API_STATUS>(NERR_DCNotFound));
    EXPECT_EQ(NetGetDCName(nullptr, u"NOWHERE", name.put()), static_cast<NET_API_STATUS>(NERR_DCNotFound));
}

TEST_F(NetApi, BuffersAreReleasedOnlyByNetApiBufferFree)
{
    // A raw pointer is used here since NetBuffer would release the block itself, and this test has
    // to control each release.
    LPBYTE buffer = nullptr;
    ASSERT_EQ(NetServerGetInfo(const_cast<LMSTR>(u"DC01"), 101, &buffer), NERR_Success);
    EXPECT_EQ(sim::OutstandingResources().netApiBuffers, 1u);
    // LocalFree returns null on success and the handle on failure, so a non-null result is the
    // refusal. It has to run while the buffer is still live, before the proper release below.
    EXPECT_NE(LocalFree(buffer), nullptr);  // not a local block: refused, nothing released
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(NetApiBufferFree(buffer), NERR_Success);
    EXPECT_EQ(NetApiBufferFree(buffer), static_cast<NET_API_STATUS>(ERROR_INVALID_PARAMETER));  // twice
    EXPECT_EQ(NetApiBufferFree(nullptr), NERR_Success);
}

TEST_F(NetApi, InjectedStatusAndExceptionOfOneOperation)
{
    // The 2 is how many calls fail before the operation recovers, so the third NetServerGetInfo on
    // FLAKY succeeds. Throws makes the call raise a fault with the given code instead of returning
    // a status.
    sim::NetworkBuilder()
        .Workgroup("W")
        .Computer("HERE")
        .Computer("FLAKY")
        .FailsWith("NetServerGetInfo", RPC_S_SERVER_UNAVAILABLE, 2)
        .Computer("CRASH")
        .Throws("NetWkstaGetInfo", 0xC0000005)
        .Install();
    NetBuffer<SERVER_INFO_101> info;
    EXPECT_EQ(NetServerGetInfo(const_cast<LMSTR>(u"FLAKY"), 101, info.put()),
              static_cast<NET_API_STATUS>(RPC_S_SERVER_UNAVAILABLE));
    EXPECT_EQ(NetServerGetInfo(const_cast<LMSTR>(u"FLAKY"), 101, info.put()),
              static_cast<NET_API_STATUS>(RPC_S_SERVER_UNAVAILABLE));
    EXPECT_EQ(NetServerGetInfo(const_cast<LMSTR>(u"FLAKY"), 101, info.put()), NERR_Success);  // a retry succeeds
    // Other operations of the computer are not affected.
    NetBuffer<WKSTA_INFO_100> workstation;
    EXPECT_EQ(NetWkstaGetInfo(const_cast<LMSTR>(u"FLAKY"), 100, workstation.put()), NERR_Success);

    try {
        NetWkstaGetInfo(const_cast<LMSTR>(u"CRASH"), 100, workstation.put());
        // Reached only if the call returns normally; without it a missing fault would let the test
        // pass.
        ADD_FAILURE() << "no fault raised";
    } catch (const comrt::SystemFault& fault) {
        EXPECT_EQ(fault.Code(), 0xC0000005u);
    }
}

TEST_F(NetApi, TrustAccountsAndUsersAtAController)
{
    // A trust shows up as an account at the trusted side: CORP and LAB trust SALES, so SDC holds
    // CORP$ and LAB$. The trust of SALES in CORP adds no account at SDC.
    sim::NetworkBuilder()
        .Domain("CORP")
        .Trusts("SALES")
        .Computer("HERE")
        .Computer("DC01", {.type = SV_TYPE_SERVER_NT | SV_TYPE_DOMAIN_CTRL})
        .Domain("SALES")
        .Trusts("CORP")
        .DomainAccount("jsmith", 1105)
        .Computer("SDC", {.type = SV_TYPE_SERVER_NT | SV_TYPE_DOMAIN_CTRL})
        .Domain("LAB")
        .Trusts("SALES")
        .Install();
    NetBuffer<USER_INFO_1> users;
    DWORD read = 0, total = 0;
    ASSERT_EQ(NetUserEnum(u"\\\\SDC", 1, FILTER_INTERDOMAIN_TRUST_ACCOUNT, users.put(), 1024, &read, &total, nullptr),
              NERR_Success);
    ASSERT_EQ(read, 2u);
    EXPECT_EQ(N(users[0].usri1_name), "CORP$");
    EXPECT_EQ(N(users[1].usri1_name), "LAB$");
    EXPECT_TRUE(users[0].usri1_flags & UF_INTERDOMAIN_TRUST_ACCOUNT);

    NetBuffer<USER_INFO_0> normal;
    ASSERT_EQ(NetUserEnum(u"SDC", 0, FILTER_NORMAL_ACCOUNT, normal.put(), MAX_PREFERRED_LENGTH, &read, &total, nullptr),
              NERR_Success);
    ASSERT_EQ(read, 3u);
    // The described account comes after two others that every check here leaves unnamed; code that
    // expects only described accounts would miscount.
    EXPECT_EQ(N(normal[2].usri0_name), "jsmith");
}

TEST_F(NetApi, DescribedTrustAccountsReplaceTheDerivedOnes)
{
    // The trust of CORP in SALES would by itself give SDC the account CORP$. The described list
    // takes over completely: CORP$ appears once, in the order given, and PARTNER keeps its name
    // without a dollar sign added.
    sim::NetworkBuilder()
        .Domain("CORP")
        .Trusts("SALES")
        .Computer("HERE")
        .Domain("SALES")
        .TrustAccounts({"PARTNER", "CORP$"})
        .Computer("SDC", {.type = SV_TYPE_SERVER_NT | SV_TYPE_DOMAIN_CTRL})
        .Install();
    NetBuffer<USER_INFO_0> users;
    DWORD read = 0, total = 0;
    ASSERT_EQ(NetUserEnum(u"SDC", 0, FILTER_INTERDOMAIN_TRUST_ACCOUNT, users.put(), MAX_PREFERRED_LENGTH, &read, &total,
                          nullptr),
              NERR_Success);
    ASSERT_EQ(read, 2u);
    EXPECT_EQ(N(users[0].usri0_name), "PARTNER");
    EXPECT_EQ(N(users[1].usri0_name), "CORP$");
}

TEST_F(NetApi, AdministrativeSharesOfEveryComputer)
{
    // The shares follow from systemRoot: D:\WINNT gives the drive share D$ with path D:\, then the
    // share of the system directory itself, then the IPC share.
    sim::NetworkBuilder().Workgroup("W").Computer("HERE").Computer("OLD", {.systemRoot = "D:\\WINNT"}).Install();
    NetBuffer<SHARE_INFO_502> shares;
    DWORD read = 0, total = 0;
    ASSERT_EQ(
        NetShareEnum(const_cast<LMSTR>(u"\\\\OLD"), 502, shares.put(), MAX_PREFERRED_LENGTH, &read, &total, nullptr),
        NERR_Success);
    ASSERT_EQ(read, 3u);
    EXPECT_EQ(N(shares[0].shi502_netname), "D$");
    EXPECT_EQ(N(shares[0].shi502_path), "D:\\");
    // A disk share has type value zero, so only the special bit remains; the IPC share below adds
    // its own type to that bit.
    EXPECT_EQ(shares[0].shi502_type, static_cast<DWORD>(STYPE_SPECIAL));
    EXPECT_EQ(N(shares[1].shi502_path), "D:\\WINNT");
    EXPECT_EQ(shares[2].shi502_type, static_cast<DWORD>(STYPE_SPECIAL | STYPE_IPC));
    EXPECT_EQ(shares[2].shi502_security_descriptor, nullptr);
    NetBuffer<SHARE_INFO_2> share;
    // Share names are found whatever their letter case. A name the computer does not share gives
    // NERR_NetNameNotFound, which differs from the status for an unreachable computer.
    EXPECT_EQ(NetShareGetInfo(const_cast<LMSTR>(u"OLD"), const_cast<LMSTR>(u"admin$"), 2, share.put()), NERR_Success);
    EXPECT_EQ(NetShareGetInfo(const_cast<LMSTR>(u"OLD"), const_cast<LMSTR>(u"Data"), 2, share.put()),
              static_cast<NET_API_STATUS>(NERR_NetNameNotFound));
}

}  // namespace
