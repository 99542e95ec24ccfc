// Shares in detail: levels 1, 2 and 502 with uses, flags and security
// descriptors, paging through the resume handle, a computer that answers
// share security only to a connected caller, the server's record of its
// persistent shares in the registry, and what the loader refuses.
#include <vector>

#include "platform/handles.h"
#include "platform/mpr.h"
#include "platform/netapi.h"
#include "platform/registry.h"
#include "platform/security.h"
#include "sim_test.h"

using namespace simtest;
using platform::NetBuffer;

namespace {

// The share functions take names as pointers to writable text. The cast is good for names that are
// merely read, since writing to a literal is undefined.
LMSTR Name(const char16_t* text) { return const_cast<LMSTR>(text); }

// SRV has shares of different types, flags and security, and LOCKED refuses one kind of question
// until the caller connects. The tests find the shares of SRV by position, so new ones belong at
// the end, with the counts adjusted.
class Shares : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        // ShareFields adds its JSON to the share named just before it. Three of the shares differ
        // in their access list: Data has entries, Empty has a list without entries, which grants
        // nobody access, and Open has none, which restricts nobody.
        sim::NetworkBuilder()
            .Domain("CORP")
            .Computer("ADMINWS")
            .Computer("SRV")
            .Share("Data", "D:\\Data", "disk", "Department files")
            .ShareFields(R"({"maxUses": 10, "currentUses": 3, "security": {"dacl": [
                {"type": "allow", "sid": "S-1-1-0", "mask": "0x1200A9"},
                {"type": "deny", "sid": "S-1-5-32-546", "mask": "0x1F01FF"}]}})")
            .Share("Empty", "D:\\Empty")
            .ShareFields(R"({"security": {"dacl": []}})")
            .Share("Open", "D:\\Open")
            .ShareFields(R"({"security": {"owner": "S-1-5-32-544", "dacl": null}})")
            .Share("Scratch", "D:\\Scratch")
            .ShareFields(R"({"temporary": true})")
            .Share("Hidden$", "D:\\Hidden")
            .ShareFields(R"({"special": true})")
            .Share("HPLJ", "HP LaserJet", "printer")
            .Share("COM1", "COM1", "device")
            .Computer("LOCKED")
            .DeniesShareSecurityUntilConnected("CORP\\admin", "pw")
            .Share("Data", "D:\\Data")
            .Install();
    }
};

TEST_F(Shares, Level502CarriesUsesFlagsAndDescriptors)
{
    NetBuffer<SHARE_INFO_502> shares;
    DWORD read = 0, total = 0;
    // With MAX_PREFERRED_LENGTH the whole list comes in one call, so no resume handle is needed.
    ASSERT_EQ(NetShareEnum(Name(u"\\\\SRV"), 502, shares.put(), MAX_PREFERRED_LENGTH, &read, &total, nullptr),
              NERR_Success);
    ASSERT_EQ(read, 10u);  // C$, ADMIN$, IPC$, then the seven described
    const SHARE_INFO_502& data = shares[3];
    EXPECT_EQ(N(data.shi502_netname), "Data");
    EXPECT_EQ(N(data.shi502_remark), "Department files");
    EXPECT_EQ(data.shi502_max_uses, 10u);
    EXPECT_EQ(data.shi502_current_uses, 3u);
    ASSERT_NE(data.shi502_security_descriptor, nullptr);
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    // The access list returned is a pointer into the descriptor, which lies in the buffer of
    // shares, so it is valid as long as that buffer is.
    ASSERT_TRUE(GetSecurityDescriptorDacl(data.shi502_security_descriptor, &present, &dacl, &defaulted));
    ASSERT_TRUE(present);
    ASSERT_NE(dacl, nullptr);
    EXPECT_EQ(dacl->AceCount, 2);
    void* ace = nullptr;
    // Index 1 is the second entry. The deny entry is still behind the allow entry, so the list
    // keeps the order of the description.
    ASSERT_TRUE(GetAce(dacl, 1, &ace));
    EXPECT_EQ(static_cast<ACE_HEADER*>(ace)->AceType, ACCESS_DENIED_ACE_TYPE);

    ASSERT_TRUE(GetSecurityDescriptorDacl(shares[4].shi502_security_descriptor, &present, &dacl, &defaulted));
    ASSERT_NE(dacl, nullptr);
    EXPECT_EQ(dacl->AceCount, 0);  // "Empty": a DACL without entries
    ASSERT_TRUE(GetSecurityDescriptorDacl(shares[5].shi502_security_descriptor, &present, &dacl, &defaulted));
    // The pointer is not checked here, because it has no meaning when no access list is present.
    EXPECT_FALSE(present);  // "Open": no DACL at all

    // The type of a disk share is 0, so a flag on such a share is the entire value. Scratch was
    // described without security or a limit, which gives no descriptor and unlimited uses.
    EXPECT_EQ(shares[6].shi502_type, static_cast<DWORD>(STYPE_TEMPORARY));
    EXPECT_EQ(shares[6].shi502_security_descriptor, nullptr);
    EXPECT_EQ(shares[6].shi502_max_uses, SHI_USES_UNLIMITED);
    EXPECT_EQ(shares[7].shi502_type, static_cast<DWORD>(STYPE_SPECIAL));
    EXPECT_EQ(shares[8].shi502_type, static_cast<DWORD>(STYPE_PRINTQ));
    EXPECT_EQ(shares[9].shi502_type, static_cast<DWORD>(STYPE_DEVICE));

    NetBuffer<SHARE_INFO_2> one;
    // The share is found although its name is written in small letters, and the server name works
    // without backslashes.
    ASSERT_EQ(NetShareGetInfo(Name(u"SRV"), Name(u"data"), 2, one.put()), NERR_Success);
    EXPECT_EQ(one->shi2_current_uses, 3u);
    EXPECT_EQ(N(one->shi2_path), "D:\\Data");
}

// Fetches the list in small pages and joins the names. The exact comparison at the end would show
// a share lost or repeated where one page meets the next.
TEST_F(Shares, PagesThroughTheResumeHandle)
{
    std::vector<std::string> names;
    DWORD resume = 0;
    // Starts as "more data" so that the loop is entered. The limit of 20 calls ends the test if
    // the resume value should stop advancing.
    NET_API_STATUS status = ERROR_MORE_DATA;
    int calls = 0;
    while (status == ERROR_MORE_DATA && calls++ < 20) {
        NetBuffer<SHARE_INFO_1> shares;
        DWORD read = 0, total = 0;
        // Room for about two records a call.
        status = NetShareEnum(Name(u"SRV"), 1, shares.put(), 2 * sizeof(SHARE_INFO_1) + 40, &read, &total, &resume);
        ASSERT_TRUE(status == NERR_Success || status == ERROR_MORE_DATA) << status;
        // The total covers the whole list on each page, not just what is still to come.
        EXPECT_EQ(total, 10u);
        for (DWORD i = 0; i < read; ++i) names.push_back(N(shares[i].shi1_netname));
    }
    // Proves that the list was really split; a call that ignored the preferred length would pass
    // the name check with a single page.
    EXPECT_GT(calls, 2);
    EXPECT_EQ(names, (std::vector<std::string>{"C$", "ADMIN$", "IPC$", "Data", "Empty", "Open", "Scratch", "Hidden$",
                                               "HPLJ", "COM1"}));
}

// Asks LOCKED the same questions before and after connecting. The refusal covers level 502, which
// carries descriptors, while level 2 answers from the start.
TEST_F(Shares, ShareSecurityOnlyAfterConnecting)
{
    NetBuffer<SHARE_INFO_502> secured;
    NetBuffer<SHARE_INFO_2> plain;
    DWORD read = 0, total = 0;
    EXPECT_EQ(NetShareEnum(Name(u"LOCKED"), 502, secured.put(), MAX_PREFERRED_LENGTH, &read, &total, nullptr),
              static_cast<NET_API_STATUS>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(NetShareGetInfo(Name(u"LOCKED"), Name(u"Data"), 502, secured.put()),
              static_cast<NET_API_STATUS>(ERROR_ACCESS_DENIED));
    ASSERT_EQ(NetShareEnum(Name(u"LOCKED"), 2, plain.put(), MAX_PREFERRED_LENGTH, &read, &total, nullptr),
              NERR_Success);
    // The described share and the three administrative ones.
    EXPECT_EQ(read, 4u);

    // A writable string is needed because the resource structure and the cancel call take plain
    // pointers, and it has to outlive both uses.
    WString remote = u"\\\\LOCKED\\IPC$";
    NETRESOURCEW resource{};
    resource.dwType = RESOURCETYPE_ANY;
    resource.lpRemoteName = remote.data();
    // The password comes before the user name in this call. Both must match what SetUp gave for
    // LOCKED.
    ASSERT_EQ(WNetAddConnection3W(nullptr, &resource, u"pw", u"CORP\\admin", CONNECT_UPDATE_PROFILE), NO_ERROR);
    EXPECT_EQ(NetShareEnum(Name(u"LOCKED"), 502, secured.put(), MAX_PREFERRED_LENGTH, &read, &total, nullptr),
              NERR_Success);
    // Takes the connection down again, so that the test leaves none behind.
    EXPECT_EQ(WNetCancelConnection2W(remote.data(), 0, TRUE), NO_ERROR);
}

// Reads the share list from the registry of SRV, where each persistent share is a value under the
// Shares key, named like the share and in the order described.
TEST_F(Shares, TheServerRecordsItsPersistentShares)
{
    platform::RegKey root, key;
    ASSERT_EQ(RegConnectRegistryW(u"\\\\SRV", HKEY_LOCAL_MACHINE, root.put()), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExW(root.handle(), u"SYSTEM\\CurrentControlSet\\Services\\LanmanServer\\Shares", 0,
                            KEY_READ, key.put()),
              ERROR_SUCCESS);
    std::vector<std::string> names;
    for (DWORD i = 0;; ++i) {
        WCHAR name[260];
        // Set again on each turn, because the call replaces the size of the buffer with the length
        // of the name it found.
        DWORD length = 260;
        if (RegEnumValueW(key.handle(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.push_back(N(name));
    }
    // Neither the administrative shares nor the temporary one.
    EXPECT_EQ(names, (std::vector<std::string>{"Data", "Empty", "Open", "Hidden$", "HPLJ", "COM1"}));
    WCHAR data[512];
    // The registry counts this buffer in bytes, not characters.
    DWORD bytes = sizeof data;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExW(key.handle(), u"Data", nullptr, &type, reinterpret_cast<LPBYTE>(data), &bytes),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_MULTI_SZ));
    // The value is a list of texts, and reading it as one text stops at the first terminator, so
    // this checks the first line alone.
    EXPECT_EQ(N(data), "CSCFlags=0");
}

// Descriptions that break a limit by the smallest step, or contradict themselves, must be refused
// with a text that names the problem.
TEST(ShareDescriptions, Refused)
{
    const std::string longRemark(257, 'r');
    // The backslashes are doubled twice, for C++ and for JSON. After the loader has read them, the
    // path is 3 + 252 + 5 = 260 characters, one more than allowed.
    const std::string longPath = "D:\\\\" + std::string(252, 'p') + "\\\\abcd";  // 260 characters
    const std::string remarkJson = R"({"computers": [{"name": "S", "shares": [{"name": "A", "path": "D:\\A", "remark": ")" +
                                   longRemark + R"("}]}]})";
    const std::string pathJson =
        R"({"computers": [{"name": "S", "shares": [{"name": "A", "path": ")" + longPath + R"("}]}]})";
    // The first two rows point into the strings built above, which therefore have to exist as long
    // as the table is used. In the third, 3 current uses stand against a limit of 2.
    const Refusal refusals[] = {
        {remarkJson.c_str(), "a remark longer than 256 characters"},
        {pathJson.c_str(), "a path longer than 259 characters"},
        {R"({"computers": [{"name": "S", "shares": [{"name": "A", "path": "D:\\A", "maxUses": 2, "currentUses": 3}]}]})",
         "more current uses than the share allows (2)"},
        {R"({"computers": [{"name": "S", "shares": [{"name": "A", "path": "D:\\A", "security": {"dacl": [{"sid": "x", "mask": 1}]}}]}]})",
         "/computers/0/shares/0/security/dacl/0/sid"},
        {R"({"computers": [{"name": "S", "access": {"scope": "some"}}]})", "expected \"all\" or \"shareSecurity\""},
    };
    ExpectRefusals(refusals);
}

}  // namespace
