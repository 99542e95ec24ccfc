// The registry, local and remote: connection, the 32- and 64-bit views,
// missing and refused keys, value types with their size queries, key and
// value enumeration with last-write times, and key security.
#include <cstring>
#include <vector>

#include "platform/fault.h"
#include "platform/handles.h"
#include "platform/registry.h"
#include "platform/service.h"
#include "sim_test.h"

using namespace simtest;
using platform::RegKey;

namespace {

// Runs registry calls against a simulated network and checks the status codes, value bytes, sizes
// and orderings they give back. The fixture describes local, 64-bit, 32-bit, locked and
// unreachable computers before each test. Open connects to one of them, opens a key and leaves the
// outcome in m_status, which has to be read before the next Open overwrites it. Text and Strings
// then read values through the opened key, asking for the size first and the data second. The last
// four tests install networks of their own after the fixture's, for standard keys, JSON
// descriptions and a refused connection.
const char* kCurrentVersion = "HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

class Registry : public SimTest {
protected:
    // The builder calls are order-dependent: a computer, key, value or time applies to whatever
    // was named last. Written after "alpha" therefore dates that subkey alone. HERE holds only the
    // Wow6432Node copy of Vendor, while SRV64 holds both copies with different "Bits", so a test
    // can tell which view answered.
    void SetUp() override
    {
        SimTest::SetUp();
        sim::NetworkBuilder()
            .Workgroup("W")
            .Computer("HERE", {.architecture = "amd64"})
            .Key("HKLM\\SOFTWARE\\Wow6432Node\\Vendor")
            .Value("Bits", "32")
            .Computer("SRV64", {.architecture = "amd64"})
            .Key("HKLM\\SOFTWARE\\Vendor")
            .Value("Bits", "64")
            .Key("HKLM\\SOFTWARE\\Wow6432Node\\Vendor")
            .Value("Bits", "32")
            .Computer("SRV32", {.architecture = "x86"})
            .Key(kCurrentVersion)
            .Written("2012-03-04T10:00:00Z")
            .Value("CurrentVersion", "5.2")
            .ExpandValue("PathName", "%SystemRoot%")
            .Value("InstallDate", 1262304000u)
            .BinaryValue("DigitalProductId", {1, 2, 3})
            .MultiValue("Paths", {"a", "bc"})
            .QwordValue("Big", 0x1122334455667788ull)
            .Value("", "default")
            .Key("HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Zeta")
            .Key("HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\alpha")
            .Written("2001-02-03")
            .Key("HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Mid")
            .Key("HKLM\\SOFTWARE\\Secret")
            .Denied()
            .Computer("LOCKED")
            .DeniesUntilConnected("admin", "pw")
            .Computer("GONE")
            .Unreachable()
            .Install();
    }

    // Failures are split in two. A failed connection is a test failure, since callers name
    // reachable computers, while the result of opening the key is only stored for the caller to
    // judge. EXPECT is used because the fatal ASSERT macros of GoogleTest need a function
    // returning void. The local root is gone once this returns, so the returned key has to work
    // without it.
    RegKey Open(const char* computer, const char* path, REGSAM access = KEY_READ | KEY_WOW64_64KEY)
    {
        RegKey root, key;
        WString name = W(computer);
        EXPECT_EQ(RegConnectRegistryW(name.c_str(), HKEY_LOCAL_MACHINE, root.put()), ERROR_SUCCESS) << computer;
        WString sub = W(path);
        m_status = RegOpenKeyExW(root.handle(), sub.c_str(), 0, access, key.put());
        return key;
    }

    // Any failure of the size query gives "<missing>", whether the value is absent or the key was
    // never opened. A test that expects "<missing>" therefore needs other evidence that its key is
    // open.
    std::string Text(HKEY key, const char16_t* name)
    {
        DWORD type = 0, size = 0;
        if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return "<missing>";
        // Sizes are in bytes. The two extra bytes are zero and are not offered to the second call,
        // so the text ends even when the stored data has no terminator. For "5.2" the query says 8
        // and the buffer has 10.
        std::vector<BYTE> data(size + 2);
        EXPECT_EQ(RegQueryValueExW(key, name, nullptr, &type, data.data(), &size), ERROR_SUCCESS);
        return N(reinterpret_cast<const WCHAR*>(data.data()));
    }

    // The strings of a REG_MULTI_SZ value, without the empty one that ends them.
    std::vector<std::string> Strings(HKEY key, const char16_t* name)
    {
        DWORD type = 0, size = 0;
        if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {"<missing>"};
        EXPECT_EQ(type, static_cast<DWORD>(REG_MULTI_SZ));
        // One spare zero character guarantees that the walk below stops inside the buffer. A value
        // of 12 bytes gets 12 / 2 + 1 = 7 characters.
        std::vector<WCHAR> data(size / sizeof(WCHAR) + 1);
        EXPECT_EQ(RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size),
                  ERROR_SUCCESS);
        std::vector<std::string> strings;
        // Each step skips a string and its terminator. With "a" and "bc" the pointer goes from 0
        // to 2 to 5, where it meets the closing zero. An empty string in the middle of a list
        // would end the walk early.
        for (const WCHAR* at = data.data(); *at; at += WideLength(at) + 1) strings.push_back(N(at));
        return strings;
    }

    // Open returns the key, so the status of RegOpenKeyExW has to travel separately. Each call to
    // Open replaces it.
    LSTATUS m_status = 0;
};

TEST_F(Registry, ConnectionFailuresOfRemoteComputers)
{
    struct Case {
        const char16_t* computer;
        HKEY root;
        LSTATUS status;
    };
    // The name is matched with or without leading backslashes and in either case, as "\\srv32"
    // shows. A described but unreachable computer and one that was never described give the same
    // error, so a caller cannot tell them apart. A root that is not available is reported as an
    // invalid handle, not as a missing key.
    const Case cases[] = {
        {u"SRV32", HKEY_LOCAL_MACHINE, ERROR_SUCCESS},
        {u"\\\\srv32", HKEY_USERS, ERROR_SUCCESS},
        {u"SRV32", HKEY_CURRENT_USER, ERROR_INVALID_HANDLE},  // no such root described
        {u"SRV32", reinterpret_cast<HKEY>(0), ERROR_INVALID_HANDLE},
        {u"GONE", HKEY_LOCAL_MACHINE, ERROR_BAD_NETPATH},
        {u"NOWHERE", HKEY_LOCAL_MACHINE, ERROR_BAD_NETPATH},
        {u"LOCKED", HKEY_LOCAL_MACHINE, ERROR_ACCESS_DENIED},
        {nullptr, HKEY_CURRENT_USER, ERROR_SUCCESS},  // this computer: every root
        {u"HERE", HKEY_CLASSES_ROOT, ERROR_SUCCESS},
    };
    for (const Case& c : cases) {
        RegKey root;
        EXPECT_EQ(RegConnectRegistryW(c.computer, c.root, root.put()), c.status)
            << (c.computer ? N(c.computer) : "local");
    }
}

// Each row opens the same path, SOFTWARE\Vendor, and the "Bits" value reveals which copy was
// reached. The row for HERE can succeed only through redirection, because that computer has no
// Vendor key outside Wow6432Node.
TEST_F(Registry, ViewsOfA64BitComputer)
{
    struct Case {
        const char* computer;
        REGSAM access;
        const char* bits;
    };
    // Without a view flag the bitness of the calling process decides, so plain KEY_READ on SRV64
    // reads "64". With KEY_WOW64_32KEY the same path leads to Wow6432Node and reads "32".
    const Case cases[] = {
        {"SRV64", KEY_READ | KEY_WOW64_64KEY, "64"},
        {"SRV64", KEY_READ, "64"},  // this process is a 64-bit one
        {"SRV64", KEY_READ | KEY_WOW64_32KEY, "32"},
        {"HERE", KEY_READ | KEY_WOW64_32KEY, "32"},
    };
    for (const Case& c : cases) {
        RegKey key = Open(c.computer, "SOFTWARE\\Vendor", c.access);
        ASSERT_EQ(m_status, ERROR_SUCCESS) << c.computer << " " << std::hex << c.access;
        EXPECT_EQ(Text(key.handle(), u"Bits"), c.bits);
    }
    // The explicit Wow6432Node path needs no view.
    RegKey native = Open("HERE", "SOFTWARE\\Wow6432Node\\Vendor", KEY_READ);
    EXPECT_EQ(m_status, ERROR_SUCCESS);
    // A 32-bit computer has one view; the flags change nothing.
    RegKey flat = Open("SRV32", "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", KEY_READ | KEY_WOW64_32KEY);
    EXPECT_EQ(m_status, ERROR_SUCCESS);
    // The two view flags exclude each other. The key exists in both views, so the error can only
    // come from the combination. The returned key is dropped because just m_status matters.
    Open("SRV64", "SOFTWARE\\Vendor", KEY_READ | KEY_WOW64_32KEY | KEY_WOW64_64KEY);
    EXPECT_EQ(m_status, ERROR_INVALID_PARAMETER);
}

// Three failures have to stay distinct: a key that is not there, a key that is there but denied,
// and a path that starts with a backslash. Callers may react differently to each, so none may be
// folded into another.
TEST_F(Registry, MissingRefusedAndMalformedKeys)
{
    Open("SRV32", "SOFTWARE\\Nothing");
    EXPECT_EQ(m_status, ERROR_FILE_NOT_FOUND);
    Open("SRV32", "SOFTWARE\\Secret");
    EXPECT_EQ(m_status, ERROR_ACCESS_DENIED);
    Open("SRV32", "\\SOFTWARE");
    EXPECT_EQ(m_status, ERROR_BAD_PATHNAME);
    // Key names are compared without regard to case. The fixture described this path in mixed
    // case.
    RegKey same = Open("SRV32", "software\\MICROSOFT\\windows nt\\currentversion");
    EXPECT_EQ(m_status, ERROR_SUCCESS);
    RegKey root = Open("SRV32", "");  // the root itself
    EXPECT_EQ(m_status, ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(0x1234)), ERROR_INVALID_HANDLE);
    // Closing a predefined root is accepted, unlike closing the made-up handle above. Code that
    // closes whatever handle it holds can thus be given a root.
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

TEST_F(Registry, ValueTypesAndSizeQueries)
{
    RegKey key = Open("SRV32", "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
    ASSERT_EQ(m_status, ERROR_SUCCESS);
    struct Case {
        const char16_t* name;
        DWORD type;
        DWORD size;
    };
    // Sizes are in bytes and text counts its terminator at two bytes a character. "%SystemRoot%"
    // has 12 characters, so (12 + 1) * 2 = 26, and "default" gives (7 + 1) * 2 = 16. "Paths" is
    // "a" with its zero, "bc" with its zero and one closing zero: 6 characters, 12 bytes.
    const Case cases[] = {
        {u"CurrentVersion", REG_SZ, 8},  // "5.2" and its terminator
        {u"PathName", REG_EXPAND_SZ, 26},
        {u"InstallDate", REG_DWORD, 4},
        {u"DigitalProductId", REG_BINARY, 3},
        {u"Paths", REG_MULTI_SZ, 12},  // "a", "bc", the final empty string
        {u"Big", REG_QWORD, 8},
        {u"", REG_SZ, 16},
        {nullptr, REG_SZ, 16},  // the default value either way
    };
    for (const Case& c : cases) {
        DWORD type = 0, size = 0;
        // With no data buffer the call succeeds and reports type and size. That differs from the
        // call with a buffer that is too small, further down, which fails with ERROR_MORE_DATA.
        ASSERT_EQ(RegQueryValueExW(key.handle(), c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(size, c.size);
    }
    DWORD number = 0, size = sizeof number, type = 0;
    ASSERT_EQ(RegQueryValueExW(key.handle(), u"InstallDate", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(number, 1262304000u);
    BYTE small[2];
    // The size is both input and output, so it is set again before each read. Here 2 bytes are
    // offered for a value of 8; the call fails but still writes 8 back, which is what a caller
    // needs to retry.
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExW(key.handle(), u"CurrentVersion", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u);
    uint64_t big = 0;
    size = sizeof big;
    ASSERT_EQ(RegQueryValueExW(key.handle(), u"Big", nullptr, &type, reinterpret_cast<BYTE*>(&big), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(big, 0x1122334455667788ull);
    // The query returns the stored text of an expandable value and leaves the variable unexpanded.
    // Expansion is up to the caller.
    EXPECT_EQ(Text(key.handle(), u"PathName"), "%SystemRoot%");
    EXPECT_EQ(RegQueryValueExW(key.handle(), u"Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, EnumerationInOrderWithLastWriteTimes)
{
    RegKey key = Open("SRV32", "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
    DWORD subkeys = 0, longest = 0, values = 0, longestValue = 0, longestData = 0, security = 0;
    FILETIME written{};
    // Name lengths come back in characters without the terminator, so a caller sizing a buffer
    // from them has to add one. "alpha" gives 5 and needs room for 6.
    ASSERT_EQ(RegQueryInfoKeyW(key.handle(), nullptr, nullptr, nullptr, &subkeys, &longest, nullptr, &values,
                               &longestValue, &longestData, &security, &written),
              ERROR_SUCCESS);
    EXPECT_EQ(subkeys, 3u);
    EXPECT_EQ(longest, 5u);  // "alpha"
    // The unnamed default value counts like the others: six named values and that one make seven.
    EXPECT_EQ(values, 7u);
    EXPECT_EQ(longestValue, 16u);  // "DigitalProductId"
    EXPECT_GT(security, 0u);
    SYSTEMTIME time;
    // The described time is 10:00 UTC, and FileTimeToSystemTime does not shift to local time, so
    // the hour holds in any time zone.
    FileTimeToSystemTime(&written, &time);
    EXPECT_EQ(time.wYear, 2012);
    EXPECT_EQ(time.wHour, 10);

    std::vector<std::string> names;
    // The count is deliberately not used: the end of the list is signalled by ERROR_NO_MORE_ITEMS.
    // Any other failure ends the test through ASSERT_EQ, so the loop cannot spin on an error.
    for (DWORD i = 0;; ++i) {
        WCHAR name[64];
        // The length goes in as the room including the terminator and comes out as the length
        // without it. It must be reset on each pass; after "Mid" it would be 3, too little for
        // "Zeta".
        DWORD length = 64;
        LSTATUS status = RegEnumKeyExW(key.handle(), i, name, &length, nullptr, nullptr, nullptr, &written);
        if (status == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(status, ERROR_SUCCESS);
        EXPECT_EQ(length, WideLength(name));
        names.push_back(N(name));
        if (names.back() == "alpha") {
            FileTimeToSystemTime(&written, &time);
            EXPECT_EQ(time.wYear, 2001);
            EXPECT_EQ(time.wDay, 3);
        }
    }
    // Subkeys come sorted without regard to case, not in the order described, which was Zeta,
    // alpha, Mid. A plain comparison of character codes would put "alpha" last, since lower-case
    // letters follow upper-case ones.
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Mid", "Zeta"}));
    WCHAR tiny[3];
    // The first subkey is "alpha", which needs 6 characters with its terminator, so 3 are too few.
    DWORD room = 3;
    EXPECT_EQ(RegEnumKeyExW(key.handle(), 0, tiny, &room, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

    std::vector<std::string> valueNames;
    for (DWORD i = 0;; ++i) {
        WCHAR name[260];
        DWORD length = 260, type = 0, size = 0;
        LSTATUS status = RegEnumValueW(key.handle(), i, name, &length, nullptr, &type, nullptr, &size);
        if (status == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(status, ERROR_SUCCESS);
        valueNames.push_back(N(name));
    }
    // Values, unlike subkeys, keep the order in which they were described. The default value
    // appears under its empty name.
    EXPECT_EQ(valueNames, (std::vector<std::string>{"CurrentVersion", "PathName", "InstallDate", "DigitalProductId",
                                                    "Paths", "Big", ""}));
}

TEST_F(Registry, KeySecurityBySizeQueryHandleAndName)
{
    RegKey key = Open("SRV32", "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
    DWORD size = 0;
    // A size query for security fails with ERROR_INSUFFICIENT_BUFFER while filling in the size.
    // Treating it like RegQueryValueExW, where the same kind of query succeeds, would misread it
    // as an error.
    ASSERT_EQ(RegGetKeySecurity(key.handle(), DACL_SECURITY_INFORMATION | OWNER_SECURITY_INFORMATION, nullptr, &size),
              ERROR_INSUFFICIENT_BUFFER);
    std::vector<BYTE> descriptor(size);
    ASSERT_EQ(RegGetKeySecurity(key.handle(), DACL_SECURITY_INFORMATION | OWNER_SECURITY_INFORMATION, descriptor.data(),
                                &size),
              ERROR_SUCCESS);
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    // The list returned points into the descriptor buffer, so that vector has to stay alive and
    // unchanged while dacl and its entries are read.
    ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor.data(), &present, &dacl, &defaulted));
    ASSERT_TRUE(present);
    ASSERT_EQ(dacl->AceCount, 4);
    void* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, 0, &ace));
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    // 0xF003F is KEY_ALL_ACCESS, full control of a registry key.
    EXPECT_EQ(allowed->Mask, 0xF003Fu);
    platform::LocalMemory<WCHAR> sid;
    // SidStart is only the first part of an identifier of variable length stored at the end of the
    // entry, so its address is passed on instead of its value being copied.
    ASSERT_TRUE(ConvertSidToStringSidW(&allowed->SidStart, sid.put()));
    EXPECT_EQ(N(sid.get()), "S-1-5-32-544");

    platform::LocalMemory<void> named;
    PACL namedDacl = nullptr;
    // By name, the local-machine root is written MACHINE after the computer, not HKLM. The list
    // pointer refers to memory held by `named`, so it is read before `named` is filled again
    // below.
    ASSERT_EQ(
        GetNamedSecurityInfoW(u"\\\\SRV32\\MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", SE_REGISTRY_KEY,
                              DACL_SECURITY_INFORMATION, nullptr, nullptr, &namedDacl, nullptr, named.put()),
        ERROR_SUCCESS);
    EXPECT_EQ(namedDacl->AceCount, 4);
    EXPECT_EQ(GetNamedSecurityInfoW(u"\\\\SRV32\\MACHINE\\SOFTWARE\\Nothing", SE_REGISTRY_KEY,
                                    DACL_SECURITY_INFORMATION, nullptr, nullptr, &namedDacl, nullptr, named.put()),
              static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    platform::LocalMemory<void> byHandle;
    ASSERT_EQ(GetSecurityInfo(key.handle(), SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, &namedDacl,
                              nullptr, byHandle.put()),
              ERROR_SUCCESS);
}

TEST_F(Registry, StandardKeysOnRequest)
{
    // The standard keys follow from the described version: 5.1 yields build 2600 and "Service Pack
    // 3" without either being spelled out. XP also names CurrentVersion itself to add an
    // InstallDate, and the checks below show that this adds to the standard values instead of
    // replacing them.
    sim::NetworkBuilder()
        .Workgroup("W")
        .Computer("HERE")
        .Computer("XP", {.major = 5, .minor = 1, .systemRoot = "C:\\WINDOWS"})
        .StandardKeys()
        .Key(kCurrentVersion)
        .Value("InstallDate", 1000u)
        .Computer("W7", {.major = 6, .minor = 1, .architecture = "amd64"})
        .StandardKeys()
        .Install();
    RegKey xp = Open("XP", "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
    ASSERT_EQ(m_status, ERROR_SUCCESS);
    EXPECT_EQ(Text(xp.handle(), u"CurrentVersion"), "5.1");
    EXPECT_EQ(Text(xp.handle(), u"CurrentBuildNumber"), "2600");
    EXPECT_EQ(Text(xp.handle(), u"CSDVersion"), "Service Pack 3");
    EXPECT_EQ(Text(xp.handle(), u"SystemRoot"), "C:\\WINDOWS");
    RegKey environment = Open("W7", "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment");
    ASSERT_EQ(m_status, ERROR_SUCCESS);
    EXPECT_EQ(Text(environment.handle(), u"PROCESSOR_ARCHITECTURE"), "AMD64");
    // Nothing in the description mentions Wow6432Node, so this succeeds only because the standard
    // keys of a 64-bit computer fill the 32-bit view too.
    RegKey wow = Open("W7", "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", KEY_READ | KEY_WOW64_32KEY);
    EXPECT_EQ(m_status, ERROR_SUCCESS);
}

TEST_F(Registry, StandardInstallDateAndFirmwareInBothViews)
{
    sim::NetworkBuilder()
        .Workgroup("W")
        .Computer("HERE")
        .Computer("NT4", {.major = 4, .minor = 0, .systemRoot = "C:\\WINNT"})
        .StandardKeys()
        .Computer("W7", {.major = 6, .minor = 1, .architecture = "amd64"})
        .StandardKeys()
        .Computer("TEN", {.major = 10, .minor = 0, .architecture = "amd64"})
        .StandardKeys()
        .Install();
    struct Case {
        const char* computer;
        REGSAM view;
        DWORD installDate;  // 0: none
        std::vector<std::string> bios;
        const char* biosDate;
    };
    // Both W7 rows share these strings: the firmware values under HARDWARE read the same in either
    // view.
    const std::vector<std::string> w7Bios = {"HPQOEM - 20090825", "BIOS Date: 08/25/09 15:49:11 Ver: 786G1 v01.18"};
    const Case cases[] = {
        {"NT4", KEY_WOW64_64KEY, 858157200, {"PTLTD  - 6040000", "PhoenixBIOS 4.0 Release 6.0"}, "09/30/96"},
        {"W7", KEY_WOW64_64KEY, 1273482000, w7Bios, "08/25/09"},  // 2010-05-10 09:00 UTC
        {"W7", KEY_WOW64_32KEY, 1273482000, w7Bios, "08/25/09"},
        {"TEN", KEY_WOW64_64KEY, 0, {"AMI    - 1072009", "BIOS Date: 05/02/14 Ver: 04.06.05"}, "05/02/14"},
    };
    for (const Case& c : cases) {
        // W7 appears twice and each row makes several checks, so a failure message needs both the
        // computer and the view to be traceable.
        SCOPED_TRACE(std::string(c.computer) + (c.view == KEY_WOW64_32KEY ? " 32-bit view" : " 64-bit view"));
        RegKey version = Open(c.computer, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", KEY_READ | c.view);
        ASSERT_EQ(m_status, ERROR_SUCCESS);
        DWORD installed = 0, size = sizeof installed, type = 0;
        LSTATUS status = RegQueryValueExW(version.handle(), u"InstallDate", nullptr, &type,
                                          reinterpret_cast<BYTE*>(&installed), &size);
        // The absent date is tested by status, because a stored zero would leave the same number
        // in `installed`. TEN still has its firmware values, so a missing date does not mean that
        // the standard keys are missing.
        if (c.installDate) {
            ASSERT_EQ(status, ERROR_SUCCESS);
            EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
            EXPECT_EQ(installed, c.installDate);
        } else {
            EXPECT_EQ(status, ERROR_FILE_NOT_FOUND);  // a version the standard keys do not know
        }
        RegKey system = Open(c.computer, "HARDWARE\\DESCRIPTION\\System", KEY_READ | c.view);
        ASSERT_EQ(m_status, ERROR_SUCCESS);
        EXPECT_EQ(Strings(system.handle(), u"SystemBiosVersion"), c.bios);
        EXPECT_EQ(Text(system.handle(), u"SystemBiosDate"), c.biosDate);
        EXPECT_EQ(Text(system.handle(), u"Identifier"), "AT/AT COMPATIBLE");
    }
}

TEST_F(Registry, DescriptionEmptiesRemovesAndDeniesStandardKeys)
{
    // In the description, null removes a standard value or key, an empty list keeps the value but
    // empties it, and "denied" keeps the key but refuses to open it. Removing a key that was not
    // there, such as Nowhere, is accepted. The raw string passes each double backslash on to the
    // JSON parser, which reads it as one.
    sim::InstallNetwork(sim::ParseNetwork(R"({
      "domains": [{"name": "W", "workgroup": true}],
      "computers": [
        {"name": "HERE"},
        {"name": "PC", "version": "6.1", "architecture": "amd64", "standardKeys": true, "registry": {
          "HKLM\\HARDWARE\\DESCRIPTION\\System": {"values": {"SystemBiosVersion": {"multi_sz": []},
                                                           "SystemBiosDate": null}},
          "HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion": {"values": {"InstallDate": null}},
          "HKLM\\SYSTEM\\Setup": null,
          "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Windows": {"denied": true},
          "HKLM\\SOFTWARE\\Nowhere": null}}]})",
                                          "test.json"));
    RegKey system = Open("PC", "HARDWARE\\DESCRIPTION\\System");
    ASSERT_EQ(m_status, ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    ASSERT_EQ(RegQueryValueExW(system.handle(), u"SystemBiosVersion", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_MULTI_SZ));
    EXPECT_EQ(size, 2u);  // the final empty string alone
    EXPECT_EQ(Text(system.handle(), u"SystemBiosDate"), "<missing>");
    EXPECT_EQ(Text(system.handle(), u"Identifier"), "AT/AT COMPATIBLE");
    RegKey version = Open("PC", "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
    EXPECT_EQ(Text(version.handle(), u"InstallDate"), "<missing>");
    // This also proves that the key was opened, so the "<missing>" above means an absent value and
    // not a failed Open.
    EXPECT_EQ(Text(version.handle(), u"CurrentVersion"), "6.1");
    RegKey wow = Open("PC", "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", KEY_READ | KEY_WOW64_32KEY);
    EXPECT_NE(Text(wow.handle(), u"InstallDate"), "<missing>");  // the other view keeps its own
    Open("PC", "SYSTEM\\Setup");
    EXPECT_EQ(m_status, ERROR_FILE_NOT_FOUND);
    Open("PC", "SYSTEM\\CurrentControlSet\\Control\\Windows");
    EXPECT_EQ(m_status, ERROR_ACCESS_DENIED);
    Open("PC", "SOFTWARE\\Nowhere");
    EXPECT_EQ(m_status, ERROR_FILE_NOT_FOUND);

    // The refusal names the exact place in the description, so the author of a faulty one can find
    // it. Keys below a root may be set to null, but the root itself may not.
    ExpectRefusals({
        {R"({"computers": [{"name": "A", "registry": {"HKLM": null}}]})",
         "/computers/0/registry/HKLM: a root cannot be removed"},
    });
}

TEST_F(Registry, RegistryThatRefusesTheConnection)
{
    // Status 1722 is RPC_S_SERVER_UNAVAILABLE. The fault is tied to one operation by name, which
    // leaves the computer's other calls untouched.
    sim::InstallNetwork(sim::ParseNetwork(R"({
      "domains": [{"name": "W", "workgroup": true}],
      "computers": [
        {"name": "HERE"},
        {"name": "NORPC", "standardKeys": true, "services": [{"name": "W3SVC"}],
         "faults": [{"operation": "RegConnectRegistryW", "status": 1722}]}]})",
                                          "test.json"));
    RegKey root;
    // The second attempt shows that the fault persists and is not used up by the first call.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(RegConnectRegistryW(u"\\\\NORPC", HKEY_LOCAL_MACHINE, root.put()), RPC_S_SERVER_UNAVAILABLE);
    EXPECT_FALSE(root);
    // Only the registry refuses: the computer's services still answer.
    platform::ServiceHandle manager(OpenSCManagerW(u"NORPC", nullptr, SC_MANAGER_CONNECT));
    ASSERT_TRUE(manager);
    platform::ServiceHandle service(OpenServiceW(manager.handle(), u"W3SVC", SERVICE_QUERY_STATUS));
    EXPECT_TRUE(service);
}

}  // namespace
