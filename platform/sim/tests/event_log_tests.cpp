// Event logs: opening a computer's logs and saved log files with their
// access rules, counting and reading their records with ReadEventLogW's
// protocol (whole records, the size needed, the end), records written while
// a reader reads, and log files in the Windows event-log format: plain,
// wrapped, with a stale header, and damaged.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "file_test.h"
#include "platform/eventlog.h"
#include "platform/handles.h"
#include "platform/mpr.h"

using namespace simtest;
using platform::EventLogHandle;

namespace {

// One record as read back: the fields a reader looks at.
struct ReadRecord {
    DWORD number;
    DWORD generated;
    DWORD written;
    DWORD id;
    WORD type;
    WORD category;
    // Names and strings are kept as narrow text, converted by N(), so the tests can compare them
    // with plain literals.
    std::string source;
    std::string computer;
    // The SID's raw bytes as they lie in the record. A record without a user has a SID length of
    // zero and leaves this empty.
    std::vector<uint8_t> sid;
    std::vector<std::string> strings;
    std::string data;
};

// Turns one raw record into a ReadRecord. The source and computer names have no offsets of their
// own and are found by position, right behind the fixed part; the SID, the strings and the data
// are found by the offsets in the fixed part, counted from the record's first byte. `bytes` has to
// point at the start of a whole record, as a successful read delivers it.
ReadRecord Decode(const BYTE* bytes)
{
    const auto* record = reinterpret_cast<const EVENTLOGRECORD*>(bytes);
    // The values follow the order in which ReadRecord declares its fields, so a field added or
    // moved there has to be added or moved here too. The five empty braces stand for source,
    // computer, sid, strings and data, which are filled in below.
    ReadRecord out{record->RecordNumber,
                   record->TimeGenerated,
                   record->TimeWritten,
                   record->EventID,
                   record->EventType,
                   record->EventCategory,
                   {},
                   {},
                   {},
                   {},
                   {}};
    const auto* source = reinterpret_cast<const WCHAR*>(bytes + sizeof(EVENTLOGRECORD));
    out.source = N(source);
    // The computer name starts right after the source's terminator. For the source "Disk" that is
    // 4 characters and the terminator, so 5 WCHARs or 10 bytes further on.
    out.computer = N(source + WideLength(source) + 1);
    // A length of zero gives an empty range, whatever the offset says.
    out.sid.assign(bytes + record->UserSidOffset, bytes + record->UserSidOffset + record->UserSidLength);
    const auto* text = reinterpret_cast<const WCHAR*>(bytes + record->StringOffset);
    // The strings lie back to back, each with its terminator, and only their number is stored. The
    // start of one is therefore known only after measuring the one before it.
    for (WORD i = 0; i < record->NumStrings; ++i) {
        out.strings.push_back(N(text));
        text += WideLength(text) + 1;
    }
    // Copied by length and not as a C string, because event data is binary and may hold zero
    // bytes.
    out.data.assign(reinterpret_cast<const char*>(bytes + record->DataOffset), record->DataLength);
    return out;
}

// Every record of an open log, read with a buffer of `room` bytes that
// grows when a record needs more; `calls` counts the reads.
std::vector<ReadRecord> ReadAll(HANDLE log, DWORD room = 0x10000, int* calls = nullptr)
{
    // The log handle, not this function, holds the reading position: ReadAll starts wherever
    // earlier reads on the same handle stopped, and after it has returned the handle stands at the
    // end.
    std::vector<BYTE> buffer(room);
    std::vector<ReadRecord> records;
    for (;;) {
        DWORD read = 0, needed = 0;
        if (calls) ++*calls;
        if (!ReadEventLogW(log, EVENTLOG_SEQUENTIAL_READ | EVENTLOG_FORWARDS_READ, 0, buffer.data(),
                           static_cast<DWORD>(buffer.size()), &read, &needed)) {
            // Fetched straight after the failed call, before anything else can replace the
            // thread's last error.
            const DWORD error = GetLastError();
            if (error == ERROR_INSUFFICIENT_BUFFER) {
                // The size asked for has to exceed the size offered. Otherwise the resize below
                // would not enlarge the buffer and the same read would fail in the same way again.
                EXPECT_GT(needed, buffer.size());
                buffer.resize(needed);
                continue;
            }
            // The end of the log is the one failure that finishes a reading normally. Another
            // error is reported as a test failure, and the records read so far are still returned,
            // so the caller's own checks run as well.
            EXPECT_EQ(error, static_cast<DWORD>(ERROR_HANDLE_EOF));
            return records;
        }
        // One read may deliver several records packed together. `read` is their total size in
        // bytes, and each record's Length leads to the next one, so the loop ends exactly at
        // `read` when the records are whole.
        for (DWORD at = 0; at < read;) {
            records.push_back(Decode(buffer.data() + at));
            at += reinterpret_cast<const EVENTLOGRECORD*>(buffer.data() + at)->Length;
        }
    }
}

// Reduces records to their numbers, so a test can compare order and completeness in one
// expectation.
std::vector<DWORD> Numbers(const std::vector<ReadRecord>& records)
{
    std::vector<DWORD> numbers;
    for (const ReadRecord& record : records) numbers.push_back(record.number);
    return numbers;
}

DWORD Count(HANDLE log)
{
    // Starts from a value that no test expects, so a call that fails without writing a count
    // cannot pass for an empty log.
    DWORD count = 0xFFFFFFFF;
    EXPECT_TRUE(GetNumberOfEventLogRecords(log, &count));
    return count;
}

// Builds a record whose varying fields all follow from its number, so a test can build the same
// record again to learn its size or contents. Number 300, for example, gives the generated time
// 1370246700, a written time one second later and category 0.
EvtRecord MakeRecord(uint32_t number, size_t padding = 0)
{
    EvtRecord record;
    record.number = number;
    // 1370246400 is 2013-06-03T08:00:00Z, so the record number counts the seconds after eight
    // o'clock.
    record.generated = 1370246400 + number;
    record.written = record.generated + 1;
    record.eventId = 0x40001B7C;
    record.type = EVENTLOG_INFORMATION_TYPE;
    record.category = static_cast<uint16_t>(number % 3);
    record.source = u"Service Control Manager";
    record.computer = u"SRV";
    // Encodes S-1-5-18, which takes 12 bytes: 8 for the revision, the count and the authority, and
    // 4 for the single sub-authority.
    record.sid = SidBytes(5, {18});
    // Each character of padding lengthens the record by two bytes, since the strings are stored as
    // UTF-16. This is how the tests control record sizes.
    record.strings = {u"Telnet", u"running " + FromUtf8(std::string(padding, 'x'))};
    record.data = "\x01\x02";
    return record;
}

std::vector<EvtRecord> MakeRecords(uint32_t first, uint32_t count, size_t padding = 0)
{
    std::vector<EvtRecord> records;
    // The extra padding runs from 0 to 6 and starts over, so neighbouring records differ in size
    // and a reader that assumed a fixed step would lose its way. The first record gets exactly
    // `padding`, which makes it equal to MakeRecord(first, padding).
    for (uint32_t i = 0; i < count; ++i) records.push_back(MakeRecord(first + i, padding + i % 7));
    return records;
}

// Takes the temporary folder for log files from FileTest. Each test that needs a network describes
// its own, so no test depends on the logs of another.
class EventLogs : public FileTest {};

// The three records leave out different fields, so the test covers the defaults as well as the
// values given: type information, the log's own computer, numbers that count from 1, and a written
// time equal to the generated one.
TEST_F(EventLogs, ReadsWholeRecordsInOrderWithTheirFields)
{
    sim::NetworkBuilder()
        .Workgroup("W")
        .Computer("HERE")
        .Computer("SRV")
        .EventLog("System")
        .Record({.id = 0x40001B7C,
                 .source = "Service Control Manager",
                 .strings = {"Telnet", "running"},
                 .user = "S-1-5-18",
                 .generated = "2013-06-03T08:00:05Z",
                 .data = "01 02 03"})
        .Record({.id = 0xC0000409, .type = "error", .category = 7, .source = "Disk", .computer = "OTHER"})
        .Record({.id = 5, .type = "auditFailure", .source = "Security", .number = 40})
        .Install();
    // The log was described as "System" and is opened as "system", and the server name carries its
    // leading backslashes; neither may matter.
    EventLogHandle log(OpenEventLogW(u"\\\\SRV", u"system"));
    ASSERT_TRUE(log);
    EXPECT_EQ(Count(log.handle()), 3u);
    const std::vector<ReadRecord> records = ReadAll(log.handle());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].number, 1u);
    EXPECT_EQ(records[0].generated, 1370246405u);
    EXPECT_EQ(records[0].written, 1370246405u);
    EXPECT_EQ(records[0].id, 0x40001B7Cu);
    EXPECT_EQ(records[0].type, EVENTLOG_INFORMATION_TYPE);
    EXPECT_EQ(records[0].source, "Service Control Manager");
    EXPECT_EQ(records[0].computer, "SRV");
    // The layout of a binary SID: revision 1, one sub-authority, the authority 5 as six bytes with
    // the highest first, then 18 as four bytes with the lowest first.
    EXPECT_EQ(records[0].sid, (std::vector<uint8_t>{1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0}));
    EXPECT_EQ(records[0].strings, (std::vector<std::string>{"Telnet", "running"}));
    EXPECT_EQ(records[0].data, "\x01\x02\x03");
    EXPECT_EQ(records[1].number, 2u);
    EXPECT_EQ(records[1].generated, 1370246405u);  // the previous record's time
    EXPECT_EQ(records[1].id, 0xC0000409u);
    EXPECT_EQ(records[1].type, EVENTLOG_ERROR_TYPE);
    EXPECT_EQ(records[1].category, 7u);
    EXPECT_EQ(records[1].computer, "OTHER");
    // No user was described, so the record has a SID length of zero and Decode leaves the vector
    // empty.
    EXPECT_TRUE(records[1].sid.empty());
    EXPECT_TRUE(records[1].strings.empty());
    // A number given in the description is used as it stands, so the numbers in a log may have
    // gaps.
    EXPECT_EQ(records[2].number, 40u);
    EXPECT_EQ(records[2].type, EVENTLOG_AUDIT_FAILURE);
}

// Follows one handle through reads that are too small, exactly large enough and larger than
// needed. The steps build on each other, because each successful read moves the handle's position
// and a failed one must not.
TEST_F(EventLogs, AReadAnswersTheSizeNeededAndKeepsItsPlace)
{
    sim::NetworkBuilder()
        .Workgroup("W")
        .Computer("HERE")
        .EventLog("Application")
        .Record({.id = 1, .source = "A", .strings = {std::string(300, 'a')}})
        .Record({.id = 2, .source = "B"})
        .Record({.id = 3, .source = "C"})
        .Install();
    EventLogHandle log(OpenEventLogW(nullptr, u"Application"));
    ASSERT_TRUE(log);
    const DWORD flags = EVENTLOG_SEQUENTIAL_READ | EVENTLOG_FORWARDS_READ;
    std::vector<BYTE> buffer(0x1000);
    // Both start at 99, so the zero expected in `read` below shows that the failing call wrote it.
    DWORD read = 99, needed = 99;
    // The vector is larger than the 50 bytes announced; only the size argument counts. 50 bytes do
    // not even hold the 56-byte fixed part of a record.
    ASSERT_FALSE(ReadEventLogW(log.handle(), flags, 0, buffer.data(), 50, &read, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(read, 0u);
    const DWORD first = needed;
    // The 300 letters alone take 600 bytes in UTF-16, and the fixed part and the names come on
    // top.
    EXPECT_GT(first, 600u);
    // Again: the record is still the next one.
    ASSERT_FALSE(ReadEventLogW(log.handle(), flags, 0, buffer.data(), first - 1, &read, &needed));
    EXPECT_EQ(needed, first);
    // Exactly its size: one record; then the two short ones in one read.
    ASSERT_TRUE(ReadEventLogW(log.handle(), flags, 0, buffer.data(), first, &read, &needed));
    EXPECT_EQ(read, first);
    EXPECT_EQ(Decode(buffer.data()).id, 1u);
    ASSERT_TRUE(ReadEventLogW(log.handle(), flags, 0, buffer.data(), 0x1000, &read, &needed));
    const DWORD second = reinterpret_cast<const EVENTLOGRECORD*>(buffer.data())->Length;
    // The lengths of the two records add up to the bytes read, so the answer holds exactly two
    // whole records and nothing behind them.
    EXPECT_EQ(read, second + reinterpret_cast<const EVENTLOGRECORD*>(buffer.data() + second)->Length);
    EXPECT_EQ(Decode(buffer.data() + second).id, 3u);
    ASSERT_FALSE(ReadEventLogW(log.handle(), flags, 0, buffer.data(), 0x1000, &read, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HANDLE_EOF));
    // Reaching the end also sets the byte count to zero, so the 0x1000-byte read before it leaves
    // no old value behind.
    EXPECT_EQ(read, 0u);
}

TEST_F(EventLogs, ReadsOnlySequentiallyForwardsWithinTheLargestBuffer)
{
    sim::NetworkBuilder()
        .Workgroup("W")
        .Computer("HERE")
        .EventLog("Application")
        .Record({.id = 1, .source = "A"})
        .Install();
    EventLogHandle log(OpenEventLogW(nullptr, u"Application"));
    // As large as the largest size tried below, so each case announces only memory that exists.
    std::vector<BYTE> buffer(0x80000);
    DWORD read = 0, needed = 0;
    struct Case {
        DWORD flags;
        DWORD size;
        DWORD error;
    };
    // A valid read names exactly one of sequential or seek, exactly one direction, no unknown flag
    // and a size below 0x80000. The first five cases each break one of these rules and are invalid
    // parameters. The last two keep them all but ask for a way of reading that is not implemented,
    // which has its own error.
    const Case cases[] = {
        {0, 0x100, ERROR_INVALID_PARAMETER},
        {EVENTLOG_SEQUENTIAL_READ, 0x100, ERROR_INVALID_PARAMETER},
        {EVENTLOG_SEQUENTIAL_READ | EVENTLOG_SEEK_READ | EVENTLOG_FORWARDS_READ, 0x100, ERROR_INVALID_PARAMETER},
        {EVENTLOG_SEQUENTIAL_READ | EVENTLOG_FORWARDS_READ | 0x100, 0x100, ERROR_INVALID_PARAMETER},
        {EVENTLOG_SEQUENTIAL_READ | EVENTLOG_FORWARDS_READ, 0x80000, ERROR_INVALID_PARAMETER},
        {EVENTLOG_SEQUENTIAL_READ | EVENTLOG_BACKWARDS_READ, 0x100, ERROR_CALL_NOT_IMPLEMENTED},
        {EVENTLOG_SEEK_READ | EVENTLOG_FORWARDS_READ, 0x100, ERROR_CALL_NOT_IMPLEMENTED},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ReadEventLogW(log.handle(), c.flags, 1, buffer.data(), c.size, &read, &needed)) << c.flags;
        EXPECT_EQ(GetLastError(), c.error) << c.flags;
    }
    EXPECT_FALSE(ReadEventLogW(log.handle(), EVENTLOG_SEQUENTIAL_READ | EVENTLOG_FORWARDS_READ, 0, buffer.data(), 0x100,
                               nullptr, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // None of the refused calls moved the reading position, so the single record is still there to
    // be read. 0x7FFFF is one byte less than the size refused above.
    EXPECT_EQ(ReadAll(log.handle(), 0x7FFFF).size(), 1u);  // the largest buffer there is
}

TEST_F(EventLogs, OpensByNameOrTheApplicationLogAsTheComputerAllows)
{
    sim::NetworkBuilder()
        .Workgroup("W")
        .Computer("HERE")
        .Computer("SRV")
        .EventLog("Application")
        .Record({.id = 1, .source = "App"})
        .EventLog("Security")
        .Record({.id = 2, .source = "Security"})
        .LogDenied()
        .EventLog("DNS Server")
        .Record({.id = 3, .source = "DNS"})
        .Computer("PLAIN")
        .Computer("GONE")
        .Unreachable()
        .Computer("LOCKED")
        .DeniesUntilConnected("admin", "pw")
        .Computer("FAULTY")
        .FailsWith("OpenEventLogW", 1722)
        .Install();
    // `ids` has a default, so the failing cases and the logs without records can leave it out.
    struct Case {
        const char16_t* server;
        const char16_t* log;
        DWORD error;                  // 0: opens
        std::vector<DWORD> ids = {};  // the records it reads
    };
    const Case cases[] = {
        {u"SRV", u"Application", 0, {1}},
        {u"srv", u"dns server", 0, {3}},
        {u"SRV", u"No Such Log", 0, {1}},  // opens the Application log
        {u"SRV", u"", 0, {1}},
        {u"SRV", u"Security", ERROR_ACCESS_DENIED},
        {u"PLAIN", u"System", 0, {}},  // every computer has the standard logs
        {u"PLAIN", u"Whatever", 0, {}},
        {u"GONE", u"System", ERROR_BAD_NETPATH},
        {u"NOSUCH", u"System", ERROR_BAD_NETPATH},
        {u"LOCKED", u"System", ERROR_ACCESS_DENIED},
        {u"FAULTY", u"System", 1722},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(N(c.server) + " " + N(c.log));
        EventLogHandle log(OpenEventLogW(c.server, c.log));
        // A failed open has to give an empty handle as well as the right error, and there is
        // nothing to count or read after it.
        if (c.error) {
            EXPECT_FALSE(log);
            EXPECT_EQ(GetLastError(), c.error);
            continue;
        }
        ASSERT_TRUE(log);
        EXPECT_EQ(Count(log.handle()), c.ids.size());
        std::vector<DWORD> ids;
        for (const ReadRecord& record : ReadAll(log.handle())) ids.push_back(record.id);
        EXPECT_EQ(ids, c.ids);
    }
    // A null name is an invalid parameter, unlike the empty name in the table, which opens the
    // Application log.
    EXPECT_EQ(OpenEventLogW(u"SRV", nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // A connection with the computer's credentials lets the reader in.
    WString remote = u"\\\\LOCKED\\IPC$";
    NETRESOURCEW resource{};
    resource.lpRemoteName = remote.data();
    // This call takes the password before the user name. The pair has to match what LOCKED was
    // described with, since the same open was denied in the table above.
    ASSERT_EQ(WNetAddConnection3W(nullptr, &resource, u"pw", u"admin", 0), static_cast<DWORD>(NO_ERROR));
    EventLogHandle opened(OpenEventLogW(u"LOCKED", u"System"));
    EXPECT_TRUE(opened);
    // The log is closed first and the connection that let the reader in is dropped afterwards.
    opened.reset();
    WNetCancelConnection2W(remote.c_str(), 0, TRUE);
}

TEST_F(EventLogs, HandlesAreCheckedAndClosedOnce)
{
    sim::NetworkBuilder().Workgroup("W").Computer("HERE").Install();
    // Held as a plain HANDLE because the test closes it itself, twice. An owning EventLogHandle
    // would add a close of its own.
    HANDLE log = OpenEventLogW(nullptr, u"System");
    ASSERT_NE(log, nullptr);
    DWORD count = 0, read = 0, needed = 0;
    BYTE buffer[64];
    // Called while the handle is still open, so the missing count pointer is the only reason to
    // fail.
    EXPECT_FALSE(GetNumberOfEventLogRecords(log, nullptr));
    EXPECT_TRUE(CloseEventLog(log));
    EXPECT_FALSE(CloseEventLog(log));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // A closed handle has to be refused by counting and reading too, not only by a second close.
    EXPECT_FALSE(GetNumberOfEventLogRecords(log, &count));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(ReadEventLogW(log, EVENTLOG_SEQUENTIAL_READ | EVENTLOG_FORWARDS_READ, 0, buffer, 64, &read, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(EventLogs, RecordsWrittenWhileReadingJoinAtTheEnd)
{
    sim::NetworkBuilder()
        .Workgroup("W")
        .Computer("HERE")
        .EventLog("System")
        .Record({.id = 1, .source = "A"})
        .Record({.id = 2, .source = "A"})
        .ArrivingRecord({.id = 3, .source = "A"})
        .ArrivingRecord({.id = 4, .source = "A"})
        .Install();
    EventLogHandle log(OpenEventLogW(nullptr, u"System"));
    // Arriving records are not part of the log when it is opened, so the count covers the two
    // plain ones only.
    EXPECT_EQ(Count(log.handle()), 2u);
    // Reaching the end brings in the arriving records with the numbers that follow. ReadAll
    // therefore returns all four in one go, and the count taken afterwards has grown from 2 to 4.
    const std::vector<ReadRecord> records = ReadAll(log.handle());
    EXPECT_EQ(Numbers(records), (std::vector<DWORD>{1, 2, 3, 4}));
    EXPECT_EQ(Count(log.handle()), 4u);
    // Another reader sees them only once it reaches the end in turn.
    EventLogHandle other(OpenEventLogW(nullptr, u"System"));
    EXPECT_EQ(Count(other.handle()), 2u);
}

TEST_F(EventLogs, InjectedFaultsOfReadingAndCounting)
{
    // The last argument limits each fault to one call: the first count and the first read fail,
    // and the next ones work.
    sim::NetworkBuilder()
        .Workgroup("W")
        .Computer("HERE")
        .FailsWith("GetNumberOfEventLogRecords", 1722, 1)
        .FailsWith("ReadEventLogW", 1726, 1)
        .EventLog("System")
        .Record({.id = 1, .source = "A"})
        .Install();
    EventLogHandle log(OpenEventLogW(nullptr, u"System"));
    DWORD count = 0, read = 0, needed = 0;
    std::vector<BYTE> buffer(0x1000);
    EXPECT_FALSE(GetNumberOfEventLogRecords(log.handle(), &count));
    EXPECT_EQ(GetLastError(), 1722u);
    EXPECT_EQ(Count(log.handle()), 1u);
    EXPECT_FALSE(ReadEventLogW(log.handle(), EVENTLOG_SEQUENTIAL_READ | EVENTLOG_FORWARDS_READ, 0, buffer.data(),
                               0x1000, &read, &needed));
    EXPECT_EQ(GetLastError(), 1726u);
    // The failed read consumed nothing, so the record is still delivered to the next one.
    EXPECT_EQ(ReadAll(log.handle()).size(), 1u);
}

// ---- Saved log files ----

TEST_F(EventLogs, SavedLogsOpenByTheirPathOnTheServer)
{
    // Three records numbered from 11, written to a real file that the described log takes its
    // contents from.
    const std::string file = File("app.evt", EvtFileBytes(MakeRecords(11, 3)));
    sim::NetworkBuilder()
        .Workgroup("W")
        .Computer("HERE")
        .Computer("SRV", {.systemRoot = "D:\\WINNT"})
        .SavedLog("C:\\Logs\\App.evt")
        .LogFile(file)
        .SavedLog("%SystemRoot%\\Saved\\inline.evt")
        .Record({.id = 7, .source = "Inline"})
        .Install();
    struct Case {
        const char16_t* server;
        const char16_t* path;
        DWORD error;
        size_t records = 0;
    };
    // %SystemRoot% in the description stands for D:\WINNT, the root given to SRV, so the inline
    // log is also reached through ADMIN$, which leads to that folder, and through D$. The path
    // through \\SRV\Logs fails at the share, because no share of that name was described.
    const Case cases[] = {
        {u"SRV", u"C:\\Logs\\App.evt", 0, 3},
        {u"\\\\srv", u"c:/logs/app.EVT", 0, 3},
        {u"SRV", u"D:\\WINNT\\Saved\\inline.evt", 0, 1},
        {u"SRV", u"\\\\SRV\\ADMIN$\\Saved\\inline.evt", 0, 1},
        {u"SRV", u"\\\\SRV\\D$\\WINNT\\Saved\\inline.evt", 0, 1},
        {u"SRV", u"C:\\Logs\\Other.evt", ERROR_FILE_NOT_FOUND},
        {u"SRV", u"", ERROR_FILE_NOT_FOUND},
        {u"SRV", u"\\\\SRV\\Logs\\App.evt", ERROR_BAD_NET_NAME},
        {u"HERE", u"C:\\Logs\\App.evt", ERROR_FILE_NOT_FOUND},  // SRV's file, not this computer's
        {u"NOSUCH", u"C:\\Logs\\App.evt", ERROR_BAD_NETPATH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(N(c.server) + " " + N(c.path));
        EventLogHandle log(OpenBackupEventLogW(c.server, c.path));
        if (c.error) {
            EXPECT_FALSE(log);
            EXPECT_EQ(GetLastError(), c.error);
            continue;
        }
        ASSERT_TRUE(log);
        // Counting and reading have to agree, so both are checked on the same handle.
        EXPECT_EQ(Count(log.handle()), c.records);
        EXPECT_EQ(ReadAll(log.handle()).size(), c.records);
    }
    EXPECT_EQ(OpenBackupEventLogW(u"SRV", nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(EventLogs, PathsLeadToSavedLogsAsTheyLeadToFiles)
{
    // The log is described twice over, as a file and as a saved log, because a computer whose
    // files are described must list its saved logs among them. LogDescriptionsAreChecked covers
    // the refusal.
    sim::NetworkBuilder()
        .Workgroup("W")
        .Computer("HERE")
        .Computer("SRV")
        .File("D:\\Logs\\App.evt")
        .Share("Logs", "D:\\Logs")
        .SavedLog("D:\\Logs\\App.evt")
        .Record({.id = 7, .source = "Saved"})
        .Install();
    struct Case {
        const char16_t* path;
        DWORD error;
    };
    // Doubled separators, "." and ".." are resolved before the log is looked up. In the ADMIN$
    // case the ".." parts stop at the share's folder, so "D$" is taken as a folder name below it
    // and the file is not found. An empty computer name fails as a network path, and the share of
    // a drive that does not exist fails as a share name.
    const Case cases[] = {
        {u"D:\\Logs\\\\App.evt", 0},
        {u"d:\\logs\\.\\..\\Logs\\App.evt", 0},
        {u"D:/Logs/App.evt", 0},
        {u"\\\\SRV\\D$\\Logs\\App.evt", 0},
        {u"\\\\SRV\\Logs\\App.evt", 0},
        {u"\\\\SRV\\ADMIN$\\..\\..\\D$\\Logs\\App.evt", ERROR_FILE_NOT_FOUND},
        {u"\\\\\\D$\\Logs\\App.evt", ERROR_BAD_NETPATH},
        {u"\\\\SRV\\E$\\Logs\\App.evt", ERROR_BAD_NET_NAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(N(c.path));
        EventLogHandle log(OpenBackupEventLogW(u"SRV", c.path));
        if (c.error) {
            EXPECT_FALSE(log);
            EXPECT_EQ(GetLastError(), c.error);
            continue;
        }
        ASSERT_TRUE(log);
        EXPECT_EQ(Count(log.handle()), 1u);
    }
}

TEST_F(EventLogs, LogFilesAreReadInTheEventLogFormat)
{
    // Numbers 300 to 339, with second strings of 28 to 34 characters, so the records have varying
    // sizes wherever the layouts place them.
    const std::vector<EvtRecord> records = MakeRecords(300, 40, 20);
    struct Case {
        const char* what;
        EvtLayoutOptions layout;
        bool paddedEnd = false;  // the file ends in padding (else in records)
    };
    // Three records and 24 bytes before the file's end: too short for the
    // fourth, which the service then writes after the header.
    uint32_t padded = 0x3000 - 24;
    // Moves the start back by the exact sizes of the first three records. They then end at 0x2FE8,
    // which leaves 24 bytes up to the end of the file at 0x3000.
    for (int i = 0; i < 3; ++i) padded -= static_cast<uint32_t>(EvtRecordBytes(records[i]).size());
    // A ring of 12 KB: the oldest records near the end of the file, the
    // newer ones after the header, one record split over the end or padding
    // in its place.
    const Case cases[] = {
        {"never wrapped", {}},
        {"wrapped, a record split at the end", {.fileSize = 0x3000, .start = 0x2800, .padShortEnds = false}},
        {"wrapped, padding at the end", {.fileSize = 0x3000, .start = padded, .padShortEnds = true}, true},
        {"wrapped, oldest at the start", {.fileSize = 0x3000, .start = 0x30}},
        {"header left dirty", {.dirty = true}},
        {"wrapped with the header left dirty", {.fileSize = 0x3000, .start = 0x1800, .dirty = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = EvtFileBytes(records, c.layout);
        // Checks the layout itself before anything reads it: a file of fixed size ends in the
        // padding value 0x27 only in the case that is meant to be padded. The length 4 is given
        // explicitly because the text contains zero bytes.
        if (c.layout.fileSize) EXPECT_EQ(bytes.substr(bytes.size() - 4) == std::string("\x27\0\0\0", 4), c.paddedEnd);
        const std::string file = File("log.evt", bytes);
        sim::NetworkBuilder().Workgroup("W").Computer("HERE").EventLog("System").LogFile(file).Install();
        EventLogHandle log(OpenEventLogW(nullptr, u"System"));
        ASSERT_TRUE(log);
        EXPECT_EQ(Count(log.handle()), 40u);
        // Even the smallest of these records takes more than 200 bytes: 56 for the fixed part, 56
        // for the names, 12 for the SID, 72 for the strings, 2 for the data and 4 for the closing
        // length make 202. So the first read always has to ask for a larger buffer.
        const std::vector<ReadRecord> read = ReadAll(log.handle(), 200);
        ASSERT_EQ(read.size(), 40u);
        for (size_t i = 0; i < read.size(); ++i) {
            // The records come back oldest first, numbered without a gap, wherever the ring begins
            // in the file.
            EXPECT_EQ(read[i].number, 300 + i);
            EXPECT_EQ(read[i].generated, records[i].generated);
            EXPECT_EQ(read[i].strings[1], ToUtf8(records[i].strings[1]));
            EXPECT_EQ(read[i].sid, (std::vector<uint8_t>{1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0}));
            EXPECT_EQ(read[i].data, "\x01\x02");
        }
    }
}

TEST_F(EventLogs, AnEmptyLogFileHasNoRecords)
{
    const std::string file = File("empty.evt", EvtFileBytes({}));
    sim::NetworkBuilder().Workgroup("W").Computer("HERE").SavedLog("C:\\empty.evt").LogFile(file).Install();
    EventLogHandle log(OpenBackupEventLogW(nullptr, u"C:\\empty.evt"));
    ASSERT_TRUE(log);
    // A log without records is still a valid log: it opens, counts zero, and its very first read
    // reports the end.
    EXPECT_EQ(Count(log.handle()), 0u);
    EXPECT_TRUE(ReadAll(log.handle()).empty());
}

TEST_F(EventLogs, DamagedLogFilesAreRefusedWithWhatIsWrong)
{
    const std::string good = EvtFileBytes(MakeRecords(1, 3));
    // MakeRecords gives its first record no extra padding, so MakeRecord(1) has the same size as
    // the first record in `good`. The size is needed to find the length repeated at that record's
    // end.
    const uint32_t firstLength = static_cast<uint32_t>(EvtRecordBytes(MakeRecord(1)).size());
    // Returns a copy of the good file with four bytes replaced at `at`. `good` itself stays as it
    // is, so each case has exactly one kind of damage.
    auto patched = [&](size_t at, uint32_t value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // Offsets below 0x30 lie in the file header: its size at 0, the signature at 4, the version at
    // 8, the start and end of the records at 16 and 20. The first record follows at 0x30, with its
    // length at 0, its signature at 4, the strings offset at 36, the SID length at 40 and the data
    // length at 48.
    const Case cases[] = {
        {"too short", good.substr(0, 0x40), "too short for an event log file"},
        {"no signature", patched(4, 0x12345678), "no \"LfLe\" signature"},
        {"header size", patched(0, 0x20), "the header size is not 0x30"},
        {"version", patched(8, 3), "unknown format version 3"},
        {"start outside", patched(16, 0x7FFFFFF0), "lies outside the records"},
        {"end misses the end-of-file record", patched(20, 0x30), "no end-of-file record at 0x30"},
        {"record length too short", patched(0x30, 0x20), "the record at 0x30 has the length 0x20"},
        {"record length past the end", patched(0x30, 0x7000), "has the length 0x7000"},
        {"record signature", patched(0x34, 0), "the record at 0x30: no \"LfLe\" signature"},
        {"trailing length", patched(0x30 + firstLength - 4, 8), "the length at its end"},
        {"strings offset", patched(0x30 + 36, 0x7FFF), "its strings offset 0x7fff lies outside the record"},
        {"user SID", patched(0x30 + 40, 0x4000), "its user SID lies outside the record"},
        {"data", patched(0x30 + 48, 0x4000), "its data lies outside the record"},
        {"cut", good.substr(0, good.size() - 8), "no end-of-file record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = File("bad.evt", c.bytes);
        try {
            // Build() is enough to provoke the refusal, because a log file is checked while the
            // network is being loaded. No network is installed.
            sim::NetworkBuilder().Workgroup("W").Computer("HERE").EventLog("System").LogFile(file).Build();
            ADD_FAILURE() << "accepted";
        } catch (const sim::LoadError& error) {
            const std::string message = error.what();
            // The message has to name the place in the description and the file before it gives
            // the reason, so a user can tell which of several logs is damaged.
            EXPECT_NE(message.find("/computers/0/eventLogs/System/file: " + file + ": "), std::string::npos) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

TEST_F(EventLogs, ALogFileDamagedAfterLoadingAnswersCorrupt)
{
    const std::string file = File("late.evt", EvtFileBytes(MakeRecords(1, 3)));
    sim::NetworkBuilder().Workgroup("W").Computer("HERE").EventLog("System").LogFile(file).Install();
    // Rewritten with the second record damaged: same size and offsets.
    std::string bytes = EvtFileBytes(MakeRecords(1, 3));
    // The first record starts behind the 0x30-byte header, so adding its size gives the start of
    // the second.
    const size_t second = 0x30 + EvtRecordBytes(MakeRecord(1)).size();
    // Byte 4 of a record is the first letter of its "LfLe" signature.
    bytes[second + 4] = 'X';
    // Written only after Install(), so the check at loading saw the intact file and the damage is
    // met by the reader.
    WriteBytes(file, bytes);
    EventLogHandle log(OpenEventLogW(nullptr, u"System"));
    ASSERT_TRUE(log);
    std::vector<BYTE> buffer(0x10000);
    DWORD read = 0, needed = 0;
    const DWORD flags = EVENTLOG_SEQUENTIAL_READ | EVENTLOG_FORWARDS_READ;
    // The buffer could hold all three records, yet the read stops before the damaged one and
    // succeeds with what it has. Only the next read, which would begin at the damage, reports it.
    ASSERT_TRUE(ReadEventLogW(log.handle(), flags, 0, buffer.data(), 0x10000, &read, &needed));
    EXPECT_EQ(Decode(buffer.data()).number, 1u);  // the records before the damage
    EXPECT_FALSE(ReadEventLogW(log.handle(), flags, 0, buffer.data(), 0x10000, &read, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_EVENTLOG_FILE_CORRUPT));
    // Cut short: opening says so.
    WriteBytes(file, bytes.substr(0, 0x20));
    // 0x20 bytes do not even hold the 0x30-byte header, so this damage already shows when the log
    // is opened.
    EXPECT_EQ(OpenEventLogW(nullptr, u"System"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_EVENTLOG_FILE_CORRUPT));
}

// ---- The description ----

TEST_F(EventLogs, LogDescriptionsAreChecked)
{
    // Each entry pairs a description with a part of the message expected for it. Several limits
    // come from the record format: the type is a 16-bit field, so 70000 is too large, the id has
    // 32 bits, and times are 32-bit seconds since 1970, which run out in 2106.
    const Refusal refusals[] = {
        {R"({"computers": [{"name": "A", "eventLogs": []}]})", "/computers/0/eventLogs: expected an object"},
        {R"({"computers": [{"name": "A", "eventLogs": {"Sys\\tem": {}}}]})", "invalid log name"},
        {R"({"computers": [{"name": "A", "eventLogs": {"System": {}, "SYSTEM": {}}}]})",
         "log \"SYSTEM\" is described twice"},
        {R"({"computers": [{"name": "A", "eventLogs": {"System": {"record": []}}}]})",
         "/computers/0/eventLogs/System/record: unknown field"},
        {R"({"computers": [{"name": "A", "eventLogs": {"System": {"records": [{"source": "S"}]}}}]})",
         "/computers/0/eventLogs/System/records/0: missing field \"id\""},
        {R"({"computers": [{"name": "A", "eventLogs": {"System": {"records": [{"id": 1}]}}}]})",
         "missing field \"source\""},
        {R"({"computers": [{"name": "A", "eventLogs": {"System": {"records": [{"id": 1, "source": ""}]}}}]})",
         "an event's source has a name"},
        {R"({"computers": [{"name": "A", "eventLogs": {"System": {"records": [{"id": 1, "source": "S", "type": "fatal"}]}}}]})",
         "unknown event type \"fatal\""},
        {R"({"computers": [{"name": "A", "eventLogs": {"System": {"records": [{"id": 1, "source": "S", "type": 70000}]}}}]})",
         "out of range"},
        {R"({"computers": [{"name": "A", "eventLogs": {"System": {"records": [{"id": "0x1FFFFFFFF", "source": "S"}]}}}]})",
         "/records/0/id: out of range"},
        {R"({"computers": [{"name": "A", "eventLogs": {"System": {"records": [{"id": 1, "source": "S", "user": "me"}]}}}]})",
         "expected a SID"},
        {R"({"computers": [{"name": "A", "eventLogs": {"System": {"records": [{"id": 1, "source": "S", "generated": "1960-01-01"}]}}}]})",
         "between 1970 and 2106"},
        {R"({"computers": [{"name": "A", "eventLogs": {"System": {"records": [{"id": 1, "source": "S", "data": "0g"}]}}}]})",
         "expected hexadecimal bytes"},
        {R"({"computers": [{"name": "A", "eventLogs": {"System": {"file": "/nonexistent/x.evt"}}}]})",
         "/computers/0/eventLogs/System/file: no such file: \"/nonexistent/x.evt\""},
        {R"({"computers": [{"name": "A", "eventLogs": {"System": {"file": "x.evt", "records": []}}}]})",
         "either its records or a log file"},
        {R"({"computers": [{"name": "A", "savedLogs": {"Logs\\x.evt": {}}}]})", "expected a path on the computer"},
        {R"({"computers": [{"name": "A", "savedLogs": {"C:\\x.evt": {"denied": true}}}]})", "unknown field \"denied\""},
        {R"({"computers": [{"name": "A", "savedLogs": {"C:\\x.evt": {}, "c:/X.evt": {}}}]})", "described twice"},
        {R"({"computers": [{"name": "A", "savedLogs": {"C:\\Logs\\..\\x.evt": {}}}]})",
         "/computers/0/savedLogs/C:\\Logs\\..\\x.evt: \"C:\\Logs\\..\\x.evt\" has \".\" or \"..\" as a name"},
        {R"({"computers": [{"name": "A", "savedLogs": {"C:\\Logs\\\\x.evt": {}}}]})", "has an empty name"},
        {R"({"computers": [{"name": "A", "savedLogs": {"C:\\Lo*gs\\x.evt": {}}}]})", "has a name holding"},
        {R"({"computers": [{"name": "A", "savedLogs": {"C:": {}}}]})", "expected a path on the computer"},
        {R"({"computers": [{"name": "A", "files": {"C:\\Logs": {}}, "savedLogs": {"C:\\Logs\\x.evt": {}}}]})",
         "/computers/0/savedLogs/C:\\Logs\\x.evt: no file \"C:\\Logs\\x.evt\" in the computer's files"},
    };
    ExpectRefusals(refusals);
}

TEST_F(EventLogs, ARecordLongerThanAnyReadIsRefused)
{
    // Two hexadecimal digits make one byte, so the data alone takes 0x80000 bytes. The largest
    // read buffer is 0x7FFFF bytes, so no reader could ever fetch this record.
    const std::string json =
        R"({"computers": [{"name": "A", "eventLogs": {"System": {"records": [{"id": 1, "source": "S", "data": ")" +
        std::string(2 * 0x80000, 'a') + R"("}]}}}]})";
    try {
        sim::ParseNetwork(json, "test.json");
        ADD_FAILURE() << "accepted";
    } catch (const sim::LoadError& error) {
        EXPECT_NE(std::string(error.what()).find("/computers/0/eventLogs/System/records/0: the record takes"),
                  std::string::npos)
            << error.what();
    }
}

TEST_F(EventLogs, RelativeLogFilesStartFromTheDescriptionsFolder)
{
    WriteBytes(dir_.File("sys.evt"), EvtFileBytes(MakeRecords(1, 2)));
    const std::string description = dir_.File("net.json");
    // The stream is a temporary that is destroyed at the end of this statement, which closes the
    // file before it is loaded below. The log file is named without a folder and is found only if
    // the name is taken from net.json's folder.
    std::ofstream(description) << R"({"computers": [{"name": "HERE", "eventLogs": {"System": {"file": "sys.evt"}}}]})";
    sim::InstallNetwork(sim::LoadNetworkFile(description));
    EventLogHandle log(OpenEventLogW(nullptr, u"System"));
    ASSERT_TRUE(log);
    EXPECT_EQ(Count(log.handle()), 2u);
}

}  // namespace
