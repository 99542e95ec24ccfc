// The event-log collector's parts in-process: message-file paths through
// the administrative share, the texts a row stores, the report table's
// name, the record buffer, the modules renewed only when the files change,
// and records whose texts lie outside them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "corvane/collectors/events/event_info.h"
#include "corvane/collectors/events/event_record.h"
#include "corvane/collectors/events/event_texts.h"
#include "corvane/collectors/events/tests/event_report_fixture.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/registry.h"
#include "platform/sim/network.h"
#include "platform/sim/testing/evt_writer.h"
#include "platform/wtext.h"

namespace corvane_test {
namespace {

using corvane::EventInfo;
using corvane::MessageModules;

TEST(EventParts, MessageFilesAreReachedThroughTheServersAdministrativeShare)
{
    // S has a system root to put in place of the variable; NOROOT gets only the SOFTWARE key,
    // without the standard keys, so its root cannot be read.
    sim::NetworkBuilder builder;
    builder.Workgroup("W").Computer("HERE").Computer("S", {.systemRoot = "C:\\WINNT"}).StandardKeys();
    builder.Computer("NOROOT").Key("HKLM\\SOFTWARE").Install();
    struct Case {
        const char* server;
        const char* value;
        DWORD type;
        const char* paths;
    };
    // A drive letter becomes the share of that name, so D:\Apps turns into \\S\D$\Apps. A path
    // that is already a network path is left alone, and in a list each file is converted by
    // itself, with blanks and empty entries dropped.
    const Case cases[] = {
        {"S", "%SystemRoot%\\System32\\x.dll", REG_EXPAND_SZ, "\\\\S\\C$\\WINNT\\System32\\x.dll"},
        {"S", "%systemroot%\\System32\\x.dll", REG_EXPAND_SZ, "\\\\S\\C$\\WINNT\\System32\\x.dll"},
        {"S", "%windir%\\x.dll", REG_EXPAND_SZ, "\\\\S\\C$\\WINNT\\x.dll"},
        {"\\\\S", "%SystemRoot%\\x.dll", REG_EXPAND_SZ, "\\\\S\\C$\\WINNT\\x.dll"},
        // Only REG_EXPAND_SZ values are expanded, and only that variable.
        {"S", "%SystemRoot%\\x.dll", REG_SZ, "\\\\S\\%SystemRoot%\\x.dll"},
        {"S", "%Sys\\x.dll", REG_EXPAND_SZ, "\\\\S\\%Sys\\x.dll"},
        {"S", "%SystemRootX%\\x.dll", REG_EXPAND_SZ, "\\\\S\\%SystemRootX%\\x.dll"},
        {"S", "\\x.dll", REG_EXPAND_SZ, "\\\\S\\\\x.dll"},
        {"S", "D:\\Apps\\msg.dll", REG_SZ, "\\\\S\\D$\\Apps\\msg.dll"},
        {"S", " a.dll ;;%SystemRoot%\\b.dll; ", REG_EXPAND_SZ, "\\\\S\\a.dll;\\\\S\\C$\\WINNT\\b.dll"},
        {"S", "\\\\FILES\\msg$\\x.dll", REG_SZ, "\\\\FILES\\msg$\\x.dll"},
        {"S", "", REG_EXPAND_SZ, ""},
        {"", "C:\\WINDOWS\\x.dll", REG_SZ, "C:\\WINDOWS\\x.dll"},  // this computer: its own path
        // A server whose system root cannot be read keeps the variable.
        {"NOROOT", "%SystemRoot%\\x.dll", REG_EXPAND_SZ, "\\\\NOROOT\\%SystemRoot%\\x.dll"},
    };
    // A new collector for each case, so nothing kept from one server or value can answer for the
    // next.
    for (const Case& c : cases) {
        EventInfo info;
        info.m_strServerName = FromUtf8(c.server);
        EXPECT_EQ(ToUtf8(info.MessageFilePaths(FromUtf8(c.value), c.type)), c.paths) << c.server << " " << c.value;
    }
    // This test has no fixture, so it removes the network it installed itself.
    sim::ResetNetwork();
}

TEST(EventParts, AFileListIsSplitAtItsSemicolons)
{
    // Covers a leading blank, a blank before a semicolon, an empty entry between two semicolons
    // and a tab; what is left keeps the order of the list.
    EXPECT_EQ(MessageModules::Split(OLESTR(" a.dll; b.dll ;;\tc.dll")),
              (std::vector<WString>{OLESTR("a.dll"), OLESTR("b.dll"), OLESTR("c.dll")}));
    // A list of blanks and separators gives no files at all, rather than empty names that would be
    // passed to LoadLibraryExW.
    EXPECT_TRUE(MessageModules::Split(OLESTR(" ; ")).empty());
}

TEST(EventParts, TheTextsARowStores)
{
    // The percent sign becomes a blank beside the one already there, hence two blanks after 100,
    // and each of the three quotes is doubled.
    EXPECT_EQ(ToUtf8(corvane::StoredDescription(OLESTR("It's 100% 'done'"))), "It''s 100  ''done''");
    // The empty second string still adds its ", ", so the reader can see how many strings the
    // record had.
    EXPECT_EQ(ToUtf8(corvane::FallbackDescription(0xC0000409, OLESTR("Disk"), {OLESTR("a"), OLESTR("")})),
              "The description for the Event ID(C0000409) in source Disk could not be found. It contains the "
              "following insertion string(s) : a, , ");
    // The type is compared as a whole value, not bit by bit: 3, which is 1 and 2 together, is
    // Unknown, and so are 0 and 32.
    const std::pair<WORD, const char*> types[] = {{0, "Unknown"},        {1, "Error Event"}, {2, "Warning"},
                                                  {3, "Unknown"},        {4, "Information"}, {8, "Success Audit"},
                                                  {16, "Failure Audit"}, {32, "Unknown"}};
    for (const auto& [type, text] : types) EXPECT_EQ(ToUtf8(corvane::EventTypeText(type)), text) << type;
}

TEST(EventParts, TheReportTableIsNamedAfterTheLog)
{
    EventInfo info;
    // The name is "tbl" and the report type as given, except that Saved Logs is matched in any
    // case and always gives the same spelling. One collector serves all the cases, so the name
    // must follow m_strReportType each time.
    for (const auto& [type, table] :
         std::vector<std::pair<const char*, const char*>>{{"System", "tblSystem"},
                                                          {"Saved Logs", "tblSaved Logs"},
                                                          {"sAVED lOGS", "tblSaved Logs"},
                                                          {"DNS Server", "tblDNS Server"}}) {
        info.m_strReportType = FromUtf8(type);
        EXPECT_EQ(ToUtf8(info.ReportTableName()), table);
    }
}

// A record whose texts run past its end, whose strings offset or SID lies
// outside it, or that claims more strings than it holds: what lies inside
// is read, nothing outside.
TEST(EventParts, TextsOutsideARecordCountAsAbsent)
{
    // One whole record is the base; each case changes a single field of a copy, so a difference in
    // the result comes from that field alone.
    simtest::EvtRecord fields;
    fields.source = u"Src";
    fields.computer = u"PC";
    fields.sid = simtest::SidBytes(5, {18});
    fields.strings = {u"one", u"two"};
    const std::string good = simtest::EvtRecordBytes(fields);
    // Overwrites the low bytes of value at an offset, which relies on little-endian order. The
    // offsets are those of EVENTLOGRECORD: 26 the number of strings (2 bytes), 36 the strings
    // offset, 40 the SID's length and 44 its offset.
    auto record = [&](size_t at, uint32_t value, size_t bytes = 4) {
        std::string copy = good;
        std::memcpy(copy.data() + at, &value, bytes);
        return copy;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* source;
        bool sid;
        std::vector<WString> strings;
    };
    // Offset 8 lies inside the 56-byte fixed part, where no string can start. The last case reads
    // the SID's offset from bytes 44 and 45 of the whole record and changes the first byte there,
    // the SID's revision, from 1 to 2. A bad SID must not cost the strings, nor bad strings the
    // SID.
    const Case cases[] = {
        {"whole", good, "Src", true, {OLESTR("one"), OLESTR("two")}},
        {"more strings than it holds", record(26, 5, 2), "Src", true, {OLESTR("one"), OLESTR("two")}},
        {"strings offset past its end", record(36, 0x7FFF), "Src", true, {}},
        {"strings offset in the fixed part", record(36, 8), "Src", true, {}},
        {"SID past its end", record(44, 0x7000), "Src", false, {OLESTR("one"), OLESTR("two")}},
        {"SID longer than the record", record(40, 0x7000), "Src", false, {OLESTR("one"), OLESTR("two")}},
        {"SID of another revision",
         record(static_cast<size_t>(good[44]) | (good[45] << 8), 2, 1),
         "Src",
         false,
         {OLESTR("one"), OLESTR("two")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> bytes(c.bytes.begin(), c.bytes.end());
        // None of the cases touches the record's length, so each still counts as whole; the checks
        // on the inner offsets are left to RecordTexts.
        ASSERT_TRUE(corvane::IsWholeRecord(bytes.data(), static_cast<DWORD>(bytes.size())));
        const corvane::EventRecordTexts texts =
            corvane::RecordTexts(*reinterpret_cast<const EVENTLOGRECORD*>(bytes.data()));
        EXPECT_EQ(ToUtf8(texts.source), c.source);
        EXPECT_EQ(ToUtf8(texts.computer), "PC");
        EXPECT_EQ(texts.userSid != nullptr, c.sid);
        EXPECT_EQ(texts.strings, c.strings);
    }
    // The source's terminator cut off: no names at all.
    std::vector<BYTE> cut(good.begin(), good.end());
    // The 56-byte fixed part and the three UTF-16 characters of "Src", 2 bytes each, without the
    // terminator that follows them: 62 bytes.
    const DWORD shortLength = 56 + 6;
    // The length is the record's first field. The buffer keeps its full size, so the terminator is
    // still in memory but outside the record, and a reader that ran on would return "Src".
    std::memcpy(cut.data(), &shortLength, 4);
    const corvane::EventRecordTexts texts = corvane::RecordTexts(*reinterpret_cast<const EVENTLOGRECORD*>(cut.data()));
    EXPECT_TRUE(texts.source.empty());
    EXPECT_TRUE(texts.computer.empty());
    // 40 bytes are fewer than the fixed part needs.
    EXPECT_FALSE(corvane::IsWholeRecord(cut.data(), 40));
    // 61 bytes are one fewer than the 62 the record now claims.
    EXPECT_FALSE(corvane::IsWholeRecord(cut.data(), shortLength - 1));
}

// The collector in-process, linked to a progress dialog for its reports.
class EventCollector : public EventReport {
protected:
    // Sets by hand the fields LoadEventLog and the other methods are called with here, and links
    // collector and dialog both ways.
    void SetUp() override
    {
        EventReport::SetUp();
        info_.m_strDbName = DbName();
        info_.m_strServerName = OLESTR("SRV");
        info_.m_strSource = OLESTR("SRV");
        info_.m_strReportType = OLESTR("System");
        info_.m_pProgressDlg = &dialog_;
        dialog_.m_pCollector = &info_;
    }

    // The two point at each other. Members are destroyed in reverse order, so the dialog goes
    // before the collector.
    EventInfo info_;
    corvane::CProgressDlg dialog_;
};

TEST_F(EventCollector, TheRecordBufferGrowsForALargeRecordAndServesTheNextReads)
{
    sim::NetworkBuilder builder;
    builder.Workgroup("W").Computer("HERE").Computer("SRV").EventLog("System");
    builder.Record({.id = 1, .source = "A"});
    // 50000 characters take 100000 bytes as UTF-16, more than the first buffer of 0x10000 (65536)
    // bytes, so this read can succeed only after the buffer has grown.
    builder.Record({.id = 2, .source = "A", .strings = {std::string(50000, 'b')}});
    // 38 small records follow, to show that reading goes on behind the large one without a record
    // lost or repeated.
    for (uint32_t id = 3; id <= 40; ++id) builder.Record({.id = id, .source = "A"});
    builder.Install();
    ASSERT_EQ(info_.LoadEventLog(), 1);
    std::vector<DWORD> ids;
    std::vector<DWORD> sizes;
    while (info_.ReadNextRecord()) {
        ids.push_back(info_.CurrentRecord()->EventID);
        // Taken after each read, so sizes[i] is the buffer that served record i + 1.
        sizes.push_back(info_.m_dwRecordBufferSize);
    }
    // Must hold before the loop below indexes ids up to 39.
    ASSERT_EQ(ids.size(), 40u);
    for (DWORD i = 0; i < 40; ++i) EXPECT_EQ(ids[i], i + 1);
    EXPECT_EQ(sizes.front(), 0x10000u);
    EXPECT_GT(sizes.back(), 100000u);  // grown for record 2 and kept
    // Index 1 is the large record: the size reached there is also the last one, so the buffer grew
    // for it and did not shrink afterwards.
    EXPECT_EQ(sizes[1], sizes.back());
    // Closes the log that LoadEventLog opened, while the simulated network is still installed.
    info_.m_hEventLog.reset();
}

TEST_F(EventCollector, ModulesAreRenewedOnlyWhenTheFilesChange)
{
    sim::NetworkBuilder builder;
    builder.Workgroup("W").Computer("HERE").Computer("SRV");
    builder.MessageTable("C:\\a.dll", {{1, "A"}}).MessageTable("C:\\b.dll", {{1, "B"}});
    builder.Install();
    // Loaded modules are counted as open handles above this starting value, which shows both
    // loading and freeing without looking inside the collector.
    const size_t before = sim::OutstandingResources().handles;
    auto loaded = [&] { return sim::OutstandingResources().handles - before; };

    info_.m_strMessageFile = OLESTR("\\\\SRV\\C$\\a.dll;\\\\SRV\\C$\\missing.dll;\\\\SRV\\C$\\b.dll");
    // Three files are named and one is missing, so two modules are held.
    info_.LoadMessageModule();
    EXPECT_EQ(info_.m_messageModules.Modules().size(), 2u);  // the missing file left out
    EXPECT_EQ(loaded(), 2u);
    info_.LoadMessageModule();  // the same files, any case: nothing loaded again
    info_.m_strMessageFile = OLESTR("\\\\srv\\c$\\A.DLL;\\\\SRV\\C$\\missing.dll;\\\\SRV\\C$\\b.dll");
    info_.LoadMessageModule();
    EXPECT_EQ(loaded(), 2u);

    // The category file is the message file: the message modules serve.
    info_.m_strCategoryFile = info_.m_strMessageFile;
    // The names are the same, so no module is loaded for the categories and the count stays at 2.
    info_.LoadCategoryModule();
    EXPECT_TRUE(info_.m_bCategoryIsMessage);
    EXPECT_EQ(loaded(), 2u);
    // Its own file: one module of its own.
    info_.m_strCategoryFile = OLESTR("\\\\SRV\\C$\\b.dll");
    // b.dll is now loaded a second time, as the category's own module beside the one in the
    // message list: 2 + 1 = 3.
    info_.LoadCategoryModule();
    EXPECT_FALSE(info_.m_bCategoryIsMessage);
    EXPECT_EQ(loaded(), 3u);
    // Neither the files nor the sharing has changed, so this call returns early.
    info_.LoadCategoryModule();
    EXPECT_EQ(loaded(), 3u);

    // Another message file: the old modules are freed first.
    info_.m_strMessageFile = OLESTR("\\\\SRV\\C$\\b.dll");
    // One message module replaces two, and the category's own module is untouched: 1 + 1 = 2.
    info_.LoadMessageModule();
    EXPECT_EQ(loaded(), 2u);
    // A file that cannot be loaded is not tried again for the next record.
    info_.m_strMessageFile = OLESTR("\\\\SRV\\C$\\missing.dll");
    // The old module is freed although the new file fails to load, and the name is recorded all
    // the same; that record is what stops another try for the next event.
    info_.LoadMessageModule();
    EXPECT_TRUE(info_.m_messageModules.Empty());
    EXPECT_EQ(ToUtf8(info_.m_strLoadedMessageFile), "\\\\SRV\\C$\\missing.dll");
    // Both sets are freed by hand so that the count can be checked back to 0, which shows that no
    // handle was left behind.
    info_.m_messageModules.Free();
    info_.m_categoryModules.Free();
    EXPECT_EQ(loaded(), 0u);
}

TEST_F(EventCollector, SetMessageFileNameAnswersWhetherTheSourceHasFiles)
{
    sim::NetworkBuilder builder;
    builder.Workgroup("W").Computer("HERE").Computer("SRV", {.systemRoot = "C:\\WINNT"}).StandardKeys();
    // The fourth argument is the source's event message file and the fifth, where given, its
    // category file.
    RegisterSource(builder, "System", "Both", "%SystemRoot%\\x.dll", "%SystemRoot%\\c.dll");
    RegisterSource(builder, "System", "EventsOnly", "%SystemRoot%\\x.dll");
    RegisterSource(builder, "System", "Nothing", "");
    // A key below a source's: no record's source name reaches it.
    RegisterSource(builder, "System", "Both\\Nested", "%SystemRoot%\\nested.dll");
    builder.Install();
    struct Case {
        const char* source;
        int kind;
        int result;
        const char* path;  // the message or category file set
    };
    // Kind 2 asks for the message file and kind 1 for the category file; -1 is the answer
    // GatherDetails takes as found, 2 the one for nothing there. The two kinds differ for a key
    // without values: "Nothing" still answers -1 for messages, with an empty path, but 2 for
    // categories.
    const Case cases[] = {
        {"Both", 2, -1, "\\\\SRV\\C$\\WINNT\\x.dll"},
        {"Both", 1, -1, "\\\\SRV\\C$\\WINNT\\c.dll"},
        {"EventsOnly", 1, 2, ""},
        {"Nothing", 2, -1, ""},  // a key without the value: no file to load
        {"Nothing", 1, 2, ""},
        {"Missing", 2, 2, ""},
        {"Both\\Nested", 2, 2, ""},  // a source name holding a backslash names no source
        {"..\\System\\Both", 2, 2, ""},
        {"", 2, 2, ""},  // nor does an empty one: the key would be the log's own
    };
    for (const Case& c : cases) {
        // Both names are emptied first, so an empty path after a 2 shows that the call set
        // nothing, not that an earlier case's path was lost.
        info_.m_strMessageFile.clear();
        info_.m_strCategoryFile.clear();
        EXPECT_EQ(info_.SetMessageFileName(FromUtf8(c.source), c.kind), c.result) << c.source << " " << c.kind;
        EXPECT_EQ(ToUtf8(c.kind == 2 ? info_.m_strMessageFile : info_.m_strCategoryFile), c.path) << c.source;
    }
}

// Two collectors format the same message through the same modules. The texts must come from each
// one's m_texts; if they were shared, both descriptions would name the same disk.
TEST_F(EventCollector, EachCollectorFormatsIntoTextsOfItsOwn)
{
    sim::NetworkBuilder builder;
    builder.Workgroup("W").Computer("HERE").Computer("SRV");
    builder.MessageTable("C:\\a.dll", {{1, "Disk %1 is full."}});
    builder.Install();
    info_.m_strMessageFile = OLESTR("\\\\SRV\\C$\\a.dll");
    info_.LoadMessageModule();
    ASSERT_FALSE(info_.m_messageModules.Empty());

    EventInfo other;
    // Set before either call, so that strings kept in a common place would already be overwritten
    // by the next line.
    other.m_texts.strings = {OLESTR("D:")};
    info_.m_texts.strings = {OLESTR("C:")};
    // Message 1, kind 2 for a description, with one insertion string, the same way
    // StoreEventRecord calls it.
    info_.FormatEventMessage(info_.m_messageModules, 1, 2, 1);
    other.FormatEventMessage(info_.m_messageModules, 1, 2, 1);
    EXPECT_EQ(ToUtf8(info_.m_texts.description), "Disk C: is full.\r\n");
    EXPECT_EQ(ToUtf8(other.m_texts.description), "Disk D: is full.\r\n");
    // Formatting leaves the strings as they were; StoreEventRecord needs this, because it lists
    // them when no message is found.
    EXPECT_EQ(info_.m_texts.strings, std::vector<WString>{OLESTR("C:")});
    info_.m_messageModules.Free();
}

}  // namespace
}  // namespace corvane_test
