// Message files: message DLLs in the PE format and inline message tables,
// loaded as data files by a local path or through a computer's
// administrative share, their messages formatted with FormatMessageW in the
// language asked for, and damaged DLLs refused with what is wrong.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "file_test.h"
#include "platform/handles.h"
#include "platform/kernel.h"
#include "platform/sim/testing/message_dll_writer.h"

using namespace simtest;
using platform::LibraryModule;

namespace {

// US English, 0x0409: primary language 9 in the low ten bits and sublanguage 1 above them, 1024 +
// 9. German below is 0x0407, 1024 + 7.
constexpr DWORD kEnglish = 1033;
constexpr DWORD kGerman = 1031;

// German has only the first message, so the tests can tell a message missing from a language that
// is there apart from a language that is not there at all. The first two English ids follow each
// other and the third lies far off, which gives the English table two blocks. The offsets in the
// test of damaged DLLs rely on that.
const std::vector<MessageTableSpec> kTables = {
    {kEnglish,
     {{0x40000064, u"The %1 service entered the %2 state.\r\n"},
      {0x40000065, u"Second.\r\n"},
      {0xC0000200, u"Failure %1.\r\n"}}},
    {kGerman, {{0x40000064, u"Der Dienst %1 ist jetzt %2.\r\n"}}},
};

// The message as FormatMessageW gives it, or "" with *error set.
std::string Format(HMODULE module, DWORD id, DWORD language, std::vector<const WCHAR*> strings = {},
                   DWORD* error = nullptr)
{
    WCHAR text[512] = {};
    // Inserts run from %1 to %99, and an argument array carries no count. Each slot therefore
    // points to an empty string at first, so that a message with more inserts than the test
    // supplies still reads a valid pointer.
    std::vector<DWORD_PTR> arguments(99, reinterpret_cast<DWORD_PTR>(u""));
    for (size_t i = 0; i < strings.size(); ++i) arguments[i] = reinterpret_cast<DWORD_PTR>(strings[i]);
    const DWORD flags = FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY;
    if (!FormatMessageW(flags, module, id, language, text, 512, reinterpret_cast<va_list*>(arguments.data()))) {
        // Set only on failure. A test that reuses its variable after a success would see the code
        // from before.
        if (error) *error = GetLastError();
        return "";
    }
    return N(text);
}

// The tests write DLL bytes to a file on the host, describe that file or an inline table as a path
// on a simulated computer, and install the network. LoadLibraryExW then finds the module by its
// simulated path, and Format reads its messages.
class MessageFiles : public FileTest {
protected:
    // Returns the path of the file on the host. This is what MessageFile takes as the source, and
    // what a refusal names.
    std::string Dll(const std::string& name, const std::string& bytes) { return File(name, bytes); }
};

TEST_F(MessageFiles, MessageDllsAreFormattedInTheLanguageAskedFor)
{
    // PE32 and PE32+ have optional headers of different size, so the resource directory is found
    // at a different offset in each. Everything after that must behave the same.
    for (bool pe32Plus : {false, true}) {
        SCOPED_TRACE(pe32Plus ? "PE32+" : "PE32");
        const std::string dll = Dll("svc.dll", MessageDllBytes(kTables, {.pe32Plus = pe32Plus}));
        // %SystemRoot% in the description becomes C:\WINDOWS, the directory of a computer that
        // names none, and the module is loaded below by that full path.
        sim::NetworkBuilder()
            .Workgroup("W")
            .Computer("HERE")
            .MessageFile("%SystemRoot%\\System32\\svcmsg.dll", dll)
            .Install();
        LibraryModule module(LoadLibraryExW(u"C:\\WINDOWS\\System32\\svcmsg.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE));
        ASSERT_TRUE(module);
        EXPECT_EQ(Format(module.handle(), 0x40000064, kEnglish, {u"Telnet", u"running"}),
                  "The Telnet service entered the running state.\r\n");
        // One id, another language, another text: the language argument chooses the table.
        EXPECT_EQ(Format(module.handle(), 0x40000064, kGerman, {u"Telnet", u"aktiv"}),
                  "Der Dienst Telnet ist jetzt aktiv.\r\n");
        EXPECT_EQ(Format(module.handle(), 0x40000065, 0), "Second.\r\n");  // any language: English
        EXPECT_EQ(Format(module.handle(), 0x40000065, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT)), "Second.\r\n");
        DWORD error = 0;
        // The German table exists but lacks this id. The English text is not used in its place,
        // and the error concerns the message, not the language.
        EXPECT_EQ(Format(module.handle(), 0x40000065, kGerman, {}, &error), "");
        EXPECT_EQ(error, static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
        EXPECT_EQ(Format(module.handle(), 0x40000064, 0x040C, {}, &error), "");  // French
        EXPECT_EQ(error, static_cast<DWORD>(ERROR_RESOURCE_LANG_NOT_FOUND));
        EXPECT_EQ(Format(module.handle(), 0x64, kEnglish, {}, &error), "");  // the severity bits belong to the id
        EXPECT_EQ(error, static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
    }
}

TEST_F(MessageFiles, TablesOfTheNeutralLanguageServeEveryLanguageAndAnsiTextsAreRead)
{
    // Language 0 marks the table as neutral, and the false after the messages has the texts stored
    // as ANSI. The é lies outside ASCII, so it comes out right only if the bytes are converted
    // from a code page and not merely widened.
    const std::string dll =
        Dll("neutral.dll", MessageDllBytes({{0, {{1, u"Neutral caf\u00e9 %1"}, {2, u"Two"}}, false}}));
    const std::string empty = Dll("none.dll", MessageDllBytes({}, {.noResources = true}));
    sim::NetworkBuilder()
        .Workgroup("W")
        .Computer("HERE")
        .MessageFile("C:\\App\\neutral.dll", dll)
        .MessageFile("C:\\App\\none.dll", empty)
        .Install();
    LibraryModule module(LoadLibraryExW(u"C:\\App\\neutral.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(module);
    // German and English are asked for in turn, and neither has a table of its own: the neutral
    // one answers both.
    EXPECT_EQ(Format(module.handle(), 1, kGerman, {u"x"}), "Neutral caf\u00e9 x");
    EXPECT_EQ(Format(module.handle(), 2, kEnglish), "Two");
    LibraryModule bare(LoadLibraryExW(u"C:\\App\\none.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE));
    // A DLL without resources is still a valid module. Loading succeeds, and the lack of a message
    // table shows only when a message is asked for.
    ASSERT_TRUE(bare);
    DWORD error = 0;
    EXPECT_EQ(Format(bare.handle(), 1, kEnglish, {}, &error), "");
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

TEST_F(MessageFiles, InlineTablesEndTheirMessagesAsTheMessageCompilerDoes)
{
    // The texts are described without a line break and come back with one. Without a language
    // argument a table is English, as the first one here.
    sim::NetworkBuilder()
        .Workgroup("W")
        .Computer("HERE")
        .MessageTable("C:\\Program Files\\Ledger\\ledgermsg.dll", {{0x40000064, "Ledger %1 started."}, {7, "Seven"}})
        .MessageTable("C:\\Program Files\\Ledger\\german.dll", {{1, "Eins"}}, kGerman)
        .Install();
    // The path is looked up without regard to case.
    LibraryModule ledger(
        LoadLibraryExW(u"c:\\program files\\ledger\\LEDGERMSG.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(ledger);
    EXPECT_EQ(Format(ledger.handle(), 0x40000064, kEnglish, {u"2.1"}), "Ledger 2.1 started.\r\n");
    EXPECT_EQ(Format(ledger.handle(), 7, kEnglish), "Seven\r\n");
    LibraryModule german(LoadLibraryExW(u"C:\\Program Files\\Ledger\\german", nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(german);  // ".dll" added to a name without extension
    DWORD error = 0;
    // The file has a German table only, so English fails on the language even though id 1 exists.
    EXPECT_EQ(Format(german.handle(), 1, kEnglish, {}, &error), "");
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_RESOURCE_LANG_NOT_FOUND));
    EXPECT_EQ(Format(german.handle(), 1, kGerman), "Eins\r\n");
}

TEST_F(MessageFiles, MessageFilesAreReachedThroughTheAdministrativeShare)
{
    // What follows a Computer call applies to that computer. GONE, LOCKED and FAULTY each hold
    // x.dll, so their errors come from reaching the computer and cannot be put down to a missing
    // file.
    sim::NetworkBuilder()
        .Workgroup("W")
        .Computer("HERE")
        .Computer("SRV", {.systemRoot = "C:\\WINNT"})
        .MessageTable("%SystemRoot%\\System32\\svcmsg.dll", {{1, "On SRV"}})
        .Computer("GONE")
        .Unreachable()
        .MessageTable("C:\\WINDOWS\\x.dll", {{1, "x"}})
        .Computer("LOCKED")
        .DeniesUntilConnected("admin", "pw")
        .MessageTable("C:\\WINDOWS\\x.dll", {{1, "x"}})
        .Computer("FAULTY")
        .FailsWith("LoadLibraryExW", 1722)
        .MessageTable("C:\\WINDOWS\\x.dll", {{1, "x"}})
        .Install();
    struct Case {
        const char16_t* path;
        DWORD error;  // 0: loads
    };
    // ADMIN$ stands for the system root, here C:\WINNT, and C$ for the drive, so both lead to the
    // same file. The errors tell the stages apart: no such computer or no share named, then no
    // such share, then no such file. A fault set on the computer comes through with its own code.
    const Case cases[] = {
        {u"\\\\SRV\\C$\\WINNT\\System32\\svcmsg.dll", 0},
        {u"\\\\srv\\admin$\\system32\\SVCMSG.DLL", 0},
        {u"//SRV/C$/WINNT/System32/svcmsg.dll", 0},
        {u"\\\\SRV\\ADMIN$\\System32\\netmsg.dll", 0},  // every computer has netmsg.dll
        {u"\\\\SRV\\D$\\WINNT\\System32\\svcmsg.dll", ERROR_BAD_NET_NAME},
        {u"\\\\SRV\\Share\\svcmsg.dll", ERROR_BAD_NET_NAME},
        {u"\\\\SRV", ERROR_BAD_NETPATH},  // no share named: as the file calls answer
        {u"\\\\SRV\\C$\\WINNT\\System32\\other.dll", ERROR_MOD_NOT_FOUND},
        {u"C:\\WINNT\\System32\\svcmsg.dll", ERROR_MOD_NOT_FOUND},  // SRV's file, not this computer's
        {u"svcmsg.dll", ERROR_MOD_NOT_FOUND},
        {u"System32\\svcmsg.dll", ERROR_MOD_NOT_FOUND},
        {u"\\\\GONE\\C$\\WINDOWS\\x.dll", ERROR_BAD_NETPATH},
        {u"\\\\NOSUCH\\C$\\WINDOWS\\x.dll", ERROR_BAD_NETPATH},
        {u"\\\\LOCKED\\C$\\WINDOWS\\x.dll", ERROR_ACCESS_DENIED},
        {u"\\\\FAULTY\\C$\\WINDOWS\\x.dll", 1722},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(N(c.path));
        LibraryModule module(LoadLibraryExW(c.path, nullptr, LOAD_LIBRARY_AS_DATAFILE));
        if (c.error) {
            EXPECT_FALSE(module);
            // Read right after the load, before another call can replace the error.
            EXPECT_EQ(GetLastError(), c.error);
        } else {
            EXPECT_TRUE(module);
        }
    }
    // The loop shows only that a module came back. This reads a message, to show that it is the
    // one described on SRV.
    LibraryModule module(
        LoadLibraryExW(u"\\\\SRV\\C$\\WINNT\\System32\\svcmsg.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE));
    EXPECT_EQ(Format(module.handle(), 1, kEnglish), "On SRV\r\n");
}

TEST_F(MessageFiles, PathsLeadToMessageFilesAsTheyLeadToFiles)
{
    // Once a computer's files are described, a message table must belong to one of them, so SRV
    // lists both DLLs with File as well. HERE describes no files and needs no such entry. The
    // share Apps and the drive share D$ offer two ways to the same ledgermsg.dll.
    sim::NetworkBuilder()
        .Workgroup("W")
        .Computer("HERE")
        .MessageTable("C:\\WINDOWS\\System32\\here.dll", {{1, "Here"}})
        .Computer("SRV")
        .File("D:\\Apps\\Ledger\\ledgermsg.dll")
        .File("C:\\WINDOWS\\System32\\svcmsg.dll")
        .Share("Apps", "D:\\Apps")
        .MessageTable("D:\\Apps\\Ledger\\ledgermsg.dll", {{1, "Ledger"}})
        .MessageTable("%SystemRoot%\\System32\\svcmsg.dll", {{1, "Service"}})
        .Install();
    struct Case {
        const char16_t* path;
        DWORD error;  // 0: loads, with the message `text`
        const char* text = "";
    };
    // Dots, doubled separators, forward slashes and a missing ".dll" are settled before the
    // lookup. ".." does not climb out of a share: \\SRV\Apps\..\Apps\Ledger stays in D:\Apps and
    // so means D:\Apps\Apps\Ledger, which is not there. The ADMIN$ path likewise ends up looking
    // for a folder named D$ in C:\WINDOWS. An empty computer name, as in the path with three
    // backslashes, is a bad network path.
    const Case cases[] = {
        // Every disk share: a drive's, a described one, ADMIN$.
        {u"\\\\SRV\\D$\\Apps\\Ledger\\ledgermsg.dll", 0, "Ledger\r\n"},
        {u"\\\\SRV\\Apps\\Ledger\\ledgermsg.dll", 0, "Ledger\r\n"},
        {u"\\\\srv\\apps\\.\\Ledger\\\\LEDGERMSG", 0, "Ledger\r\n"},
        {u"\\\\SRV\\ADMIN$\\System32\\..\\System32\\svcmsg.dll", 0, "Service\r\n"},
        {u"\\\\SRV\\C$\\WINDOWS\\Temp\\..\\System32\\svcmsg.dll", 0, "Service\r\n"},
        {u"C:\\WINDOWS\\System32\\..\\System32\\here.dll", 0, "Here\r\n"},
        {u"C:/WINDOWS//System32/here.dll", 0, "Here\r\n"},
        // ".." stops at the share's folder.
        {u"\\\\SRV\\ADMIN$\\..\\..\\D$\\Apps\\Ledger\\ledgermsg.dll", ERROR_MOD_NOT_FOUND},
        {u"\\\\SRV\\Apps\\..\\Apps\\Ledger\\ledgermsg.dll", ERROR_MOD_NOT_FOUND},
        // A UNC path names a computer and one of its disk shares.
        {u"\\\\\\ADMIN$\\System32\\here.dll", ERROR_BAD_NETPATH},
        {u"\\\\SRV\\IPC$\\x.dll", ERROR_BAD_NET_NAME},
        {u"\\\\SRV\\E$\\x.dll", ERROR_BAD_NET_NAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(N(c.path));
        LibraryModule module(LoadLibraryExW(c.path, nullptr, LOAD_LIBRARY_AS_DATAFILE));
        if (c.error) {
            EXPECT_FALSE(module);
            EXPECT_EQ(GetLastError(), c.error);
        } else {
            ASSERT_TRUE(module);
            // Comparing the text shows which of the three tables the path led to.
            EXPECT_EQ(Format(module.handle(), 1, kEnglish), c.text);
        }
    }
}

TEST_F(MessageFiles, DamagedDllsAreRefusedWithWhatIsWrong)
{
    // Each case but the first two is this valid DLL with a single field overwritten or its end cut
    // off, so the message can be traced to that one change.
    const std::string good = MessageDllBytes(kTables);
    // Overwrites four bytes of a copy. The offset must lie within the DLL, since nothing here
    // checks it.
    auto patched32 = [&](size_t at, uint32_t value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    // The same for fields of two bytes. Writing four would damage the neighbouring field too.
    auto patched16 = [&](size_t at, uint16_t value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + at, &value, 2);
        return bytes;
    };
    const uint32_t section = kDllSectionTable;
    // The resource tree: root (0x00), type (0x18), names (0x30), data
    // entries (0x50 for two languages), the first table after them.
    const uint32_t resources = kDllResourceStart;
    // A directory is a header of 16 bytes followed by entries of 8. The first entry's second half,
    // 4 bytes on, is the offset it leads to, and the top bit set there means another directory
    // instead of data.
    const uint32_t firstEntry = resources + 0x30 + 16;
    // A data entry begins with the table's RVA, followed by its size 4 bytes later. The cases
    // below damage one or the other.
    const uint32_t firstData = resources + 0x50;
    // Two data entries of 16 bytes lie between 0x50 and 0x70. The table starts with the number of
    // blocks, then come blocks of 12 bytes: first id, last id, offset of the entries. With two
    // blocks, the first entry is at 4 + 24.
    const uint32_t firstTable = resources + 0x70;
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // Offsets from the PE signature: 6 is the number of sections, and 24 the optional header,
    // after 4 bytes of signature and 20 of file header. In PE32 the data directories start 96
    // bytes into that header, 8 bytes each, so 16 more reaches the third, the resources. Offset 14
    // of a resource directory counts its entries with ids. Raising the first block's first id to
    // 0x50000000 puts it above the block's last id.
    const Case cases[] = {
        {"empty", "", "no \"MZ\" signature"},
        {"text", "just some text, not a program at all, long enough to look at", "no \"MZ\" signature"},
        {"PE offset past the end", patched32(0x3C, 0x100000), "PE signature at 0x100000 runs past the end"},
        {"no PE signature", patched32(kDllPeOffset, 0x12345678), "no \"PE\" signature at 0x40"},
        {"optional header magic", patched16(kDllPeOffset + 24, 0x999), "unknown optional header magic 0x999"},
        {"too many sections", patched16(kDllPeOffset + 6, 500), "500 sections"},
        {"section past the end", patched32(section + 16, 0x100000), "section 1 (raw data at 0x200"},
        {"resource table in no section", patched32(kDllPeOffset + 24 + 96 + 16, 0x9000),
         "the resource table (RVA 0x9000) lies in no section"},
        {"directory entries past the end", patched16(resources + 14, 0x7000), "resource directory entries"},
        {"language entry is a directory", patched32(firstEntry + 4, 0x80000010),
         "a message table language entry is not a language's data"},
        {"table outside the image", patched32(firstData, 0x50000), "lies in no section"},
        {"table longer than its section", patched32(firstData + 4, 0x100000), "is not all in the file"},
        {"blocks past the table", patched32(firstTable, 0x10000), "blocks at 0x4 runs past the end"},
        {"block ids backwards", patched32(firstTable + 4, 0x50000000), "is below its first"},
        {"entry length", patched16(firstTable + 4 + 24, 2), "entry length 2 (at least 4)"},
        {"entry flags", patched16(firstTable + 4 + 24 + 2, 0x80), "unknown text flags 0x80"},
        {"cut", good.substr(0, good.size() - 0x100), "section 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dll = Dll("bad.dll", c.bytes);
        try {
            // Build is enough, with nothing installed: the DLL is read and checked while the
            // description is loaded, not at the first LoadLibraryExW.
            sim::NetworkBuilder().Workgroup("W").Computer("HERE").MessageFile("C:\\bad.dll", dll).Build();
            ADD_FAILURE() << "accepted";
        } catch (const sim::LoadError& error) {
            const std::string message = error.what();
            // A refusal names the place in the description, then the file on the host, and then
            // the damage, which the next check looks for.
            EXPECT_NE(message.find("/computers/0/messageFiles/C:\\bad.dll/file: " + dll + ": "), std::string::npos)
                << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

TEST_F(MessageFiles, MessageFileDescriptionsAreChecked)
{
    // A described path must be full and name a file. Unlike a path given to LoadLibraryExW, it may
    // not contain "." or ".." or an empty name. "file" and "messages" exclude each other, so
    // having neither and having both give the same message. %SystemRoot% is expanded before paths
    // are compared, without regard to case, which is how the last entry describes one file twice.
    const Refusal refusals[] = {
        {R"({"computers": [{"name": "A", "messageFiles": []}]})", "/computers/0/messageFiles: expected an object"},
        {R"({"computers": [{"name": "A", "messageFiles": {"x.dll": {"messages": {}}}}]})",
         "expected a path on the computer"},
        {R"({"computers": [{"name": "A", "messageFiles": {"C:\\x.dll": {}}}]})", "either \"file\""},
        {R"({"computers": [{"name": "A", "messageFiles": {"C:\\": {"messages": {}}}}]})",
         "expected a path on the computer"},
        {R"({"computers": [{"name": "A", "messageFiles": {"C:\\Apps\\..\\x.dll": {"messages": {}}}}]})",
         "\"C:\\Apps\\..\\x.dll\" has \".\" or \"..\" as a name"},
        {R"({"computers": [{"name": "A", "messageFiles": {"C:\\a:b\\x.dll": {"messages": {}}}}]})",
         "has a name holding a control character or one of"},
        {R"({"computers": [{"name": "A", "messageFiles": {"C:\\Apps\\\\x.dll": {"messages": {}}}}]})",
         "has an empty name"},
        {R"({"computers": [{"name": "A", "files": {"D:\\Apps": {}},
             "messageFiles": {"D:\\Apps\\x.dll": {"messages": {}}}}]})",
         "/computers/0/messageFiles/D:\\Apps\\x.dll: no file \"D:\\Apps\\x.dll\" in the computer's files"},
        {R"({"computers": [{"name": "A", "files": {"C:\\WINDOWS\\x.dll": {}},
             "messageFiles": {"%SystemRoot%\\x.dll": {"messages": {}}}}]})",
         "no file \"C:\\WINDOWS\\x.dll\" in the computer's files"},
        {R"({"computers": [{"name": "A", "messageFiles": {"C:\\x.dll": {"file": "a", "messages": {}}}}]})",
         "either \"file\""},
        {R"({"computers": [{"name": "A", "messageFiles": {"C:\\x.dll": {"messages": {"one": "x"}}}}]})",
         "/computers/0/messageFiles/C:\\x.dll/messages/one: expected a number"},
        {R"({"computers": [{"name": "A", "messageFiles": {"C:\\x.dll": {"messages": {"1": 2}}}}]})", "expected a text"},
        {R"({"computers": [{"name": "A", "messageFiles": {"C:\\x.dll": {"file": "/nonexistent.dll"}}}]})",
         "no such file"},
        {R"({"computers": [{"name": "A", "messageFiles": {"C:\\WINDOWS\\x.dll": {"messages": {}},
             "%SystemRoot%\\X.DLL": {"messages": {}}}}]})",
         "is described twice (also at /computers/0/messageFiles/C:\\WINDOWS\\x.dll)"},
    };
    ExpectRefusals(refusals);
}

TEST_F(MessageFiles, OneDllServesEveryComputerThatHoldsIt)
{
    const std::string dll = Dll("svc.dll", MessageDllBytes(kTables));
    sim::NetworkBuilder builder;
    // HERE is the local computer. It holds no copy of the DLL, so the messages must come over the
    // administrative shares.
    builder.Workgroup("W").Computer("HERE");
    // The same host file is given to three computers, each of which must then offer it under its
    // own C$ share.
    for (const char* name : {"PC1", "PC2", "PC3"}) builder.Computer(name).MessageFile("C:\\x.dll", dll);
    builder.Install();
    // The first and the last of them: serving one computer must not use up the DLL for another.
    for (const char16_t* path : {u"\\\\PC1\\C$\\x.dll", u"\\\\PC3\\C$\\x.dll"}) {
        LibraryModule module(LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE));
        EXPECT_EQ(Format(module.handle(), 0x40000065, kEnglish), "Second.\r\n");
    }
}

// A message table whose blocks all read the same entries: 4,000 blocks of
// ids 0 to 3999 over one run of 4,000 entries, about 80 KB in all.  Read
// naively it would be 16 million messages; it is refused instead, and a
// table whose blocks overlap only in part still loads.
TEST_F(MessageFiles, BlocksThatReuseTheirEntriesAreBoundedByTheImage)
{
    // The number of blocks and also the number of ids in each, hence 4000 × 4000 = 16 million
    // messages if every block were read in full.
    constexpr uint32_t kIds = 4000;
    constexpr uint32_t kEntry = 8;  // length, flags, one character and its terminator
    // Ten thousand messages of one letter each, in one block: the table is
    // the block count, one block and the entries from offset 16.
    std::vector<std::pair<uint32_t, std::u16string>> messages;
    // The letters repeat from A to Z, with id 0 as A. A text therefore tells which entry it was
    // read from, as the last part of this test needs.
    for (uint32_t id = 0; id < 10000; ++id) messages.emplace_back(id, std::u16string(1, u'A' + id % 26));
    const std::string dll = MessageDllBytes({{kEnglish, messages}});
    uint32_t tableRva = 0;  // in the data entry after the three directories
    // Each of the three directories has one entry and takes 16 + 8 bytes, so the data entry starts
    // at 72. Its first field is the table's RVA.
    std::memcpy(&tableRva, dll.data() + kDllResourceStart + 72, 4);
    // Turns the RVA into an offset in the file: take off the section's address in memory, then add
    // where the section starts in the file.
    const size_t table = tableRva - kDllResourceAddress + kDllResourceStart;
    // The first 16 bytes are the block count and the one block of the original table: 4 + 12.
    auto entryAt = [](uint32_t index) { return 16 + kEntry * index; };
    // `dll` with the table's blocks replaced by `blocks` (low, high, offset).
    auto withBlocks = [&](const std::vector<std::array<uint32_t, 3>>& blocks) {
        // The table keeps its size, so new blocks are written over the entries at its start. The
        // offsets passed in must point past the blocks themselves.
        std::string bytes = dll;
        auto put = [&](size_t at, uint32_t value) { std::memcpy(bytes.data() + table + at, &value, 4); };
        put(0, static_cast<uint32_t>(blocks.size()));
        for (size_t b = 0; b < blocks.size(); ++b)
            for (size_t i = 0; i < 3; ++i) put(4 + 12 * b + 4 * i, blocks[b][i]);
        return bytes;
    };
    // The description holding `bytes` as a message DLL: refused with this
    // message, or "" when it loads.
    auto refusal = [&](const std::string& bytes) {
        try {
            // Installs and does not merely build, because the last case loads its module from the
            // network left behind here.
            sim::NetworkBuilder().Workgroup("W").Computer("HERE").MessageFile("C:\\x.dll", Dll("x.dll", bytes)).Install();
        } catch (const sim::LoadError& error) {
            return std::string(error.what());
        }
        return std::string();
    };

    // 4000 blocks take 4 + 48,000 bytes and so overwrite nearly the first 6000 entries. Entry 6000
    // starts at 48,016, just past them, and the 4000 entries from there run exactly to the end of
    // the table.
    const std::string crafted =
        withBlocks(std::vector<std::array<uint32_t, 3>>(kIds, {0, kIds - 1, entryAt(6000)}));
    ASSERT_LT(crafted.size(), 84000u);
    const std::string message = refusal(crafted);
    // Each block reads 4000 × 8 = 32,000 bytes of entries. Two make 64,000, still less than the
    // image of over 80,000. The third would bring it to 96,000, so the limit is passed partway
    // through block 3.
    EXPECT_NE(message.find("block 3 message 0x"), std::string::npos) << message;
    EXPECT_NE(message.find("the message tables read more entry bytes than the image holds"), std::string::npos)
        << message;

    // A block claiming more ids than the rest of the table can hold.
    EXPECT_NE(refusal(withBlocks({{0, 0xFFFFFFFF, 16}})).find("block 1: 4294967296 messages from 0x10 cannot fit"),
              std::string::npos);

    // Blocks sharing some of their entries: every id once, with the text
    // of the first block that has it.
    ASSERT_EQ(refusal(withBlocks({{0, 1, entryAt(2)}, {1, 2, entryAt(5)}})), "");
    LibraryModule module(LoadLibraryExW(u"C:\\x.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(module);
    // Entries 2 and 3 hold C and D, and entries 5 and 6 hold F and G. The first block gives ids 0
    // and 1 the texts C and D. The second covers ids 1 and 2, but id 1 is already taken, so its F
    // is dropped and only G is added for id 2.
    EXPECT_EQ(Format(module.handle(), 0, kEnglish), "C");
    EXPECT_EQ(Format(module.handle(), 1, kEnglish), "D");
    EXPECT_EQ(Format(module.handle(), 2, kEnglish), "G");
    DWORD error = 0;
    // Id 3 had a text in the DLL this one was made from, but neither of the new blocks covers it.
    // Its entry being in the file is not enough.
    EXPECT_EQ(Format(module.handle(), 3, kEnglish, {}, &error), "");
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
}

}  // namespace
