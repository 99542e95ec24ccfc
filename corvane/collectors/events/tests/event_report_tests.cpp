// GetEventDetails end to end through COM: the rows of a log with the
// descriptions and categories of its sources' message files, the records'
// columns, logs that cannot be opened or read, Cancel, records written
// while the report runs, saved logs, and the report table's failures.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "corvane/collectors/events/tests/event_report_fixture.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/ui/display.h"

namespace corvane_test {
namespace {

// Each test describes a simulated network with a builder, installs it, calls GetEventDetails
// through Run and then compares the rows of the log's table, tblError and tblStatus, in some tests
// also the lines of corvane.log. Run asserts S_OK, so a log that cannot be opened or read shows up
// in those tables and not in the call's result. Install has to come before Run. Two display
// classes hook the progress dialog to act in the middle of a run; a test that sets one puts the
// previous display back before its own goes out of scope.
const char* const kSystemRoot = "%SystemRoot%\\System32\\";
// The blank in this path matters: the Ledger descriptions are found only if a list of message
// files is not split at blanks.
const char* const kLedger = "C:\\Program Files\\Ledger\\";

// SRV (Windows folder C:\WINNT) and the sources of its System log with
// their message files: one file for messages and categories; a list whose
// first file is missing; a list whose first file lacks the identifier; a
// program's own files for messages and categories; a file that is not
// there; a source without files.
sim::NetworkBuilder SourcesNetwork()
{
    // The insert stands behind the 2000 x's, so the expected text, 5 + 2000 + 6 characters and a
    // line end, comes out only when the tail of the message was formatted too.
    const std::string longText = "Long " + std::string(2000, 'x') + " %1 end";
    sim::NetworkBuilder builder;
    // Builder calls apply to what was named last. SRV is the last computer here, so the sources
    // below are registered on SRV and not on HERE.
    builder.Logon("WORK\\auditor", "secret").Workgroup("WORK").Computer("HERE");
    builder.Computer("SRV", {.major = 5, .minor = 0, .systemRoot = "C:\\WINNT"}).StandardKeys();
    const std::string system = kSystemRoot;
    // The same file is given twice, so netevent.dll has to hold both the event texts and the
    // category text with identifier 3.
    RegisterSource(builder, "System", "Service Control Manager", system + "netevent.dll", system + "netevent.dll");
    // The blank after the semicolon is deliberate: tcpmsg.dll must be found although its path in
    // the list starts with a blank.
    RegisterSource(builder, "System", "Tcpip", system + "missing.dll; " + system + "tcpmsg.dll");
    // iologmsg.dll exists but has only message 1, so the search for 0xC0000A01 must go on to the
    // next file after a failed lookup, not just after a failed load.
    RegisterSource(builder, "System", "Disk", system + "iologmsg.dll;" + system + "netevent.dll");
    RegisterSource(builder, "System", "Ledger", std::string(kLedger) + "ledgermsg.dll",
                   std::string(kLedger) + "ledgercat.dll");
    // No message table is defined for gone.dll, so the value is there and the file is not.
    RegisterSource(builder, "System", "Broken", system + "gone.dll");
    // RegisterSource skips empty values, which leaves a key with neither message file value. That
    // differs from a source with no key at all, such as Orphan in the first test.
    RegisterSource(builder, "System", "Empty", "");
    // Messages are keyed by the full 32-bit identifier, upper bits included, and categories by the
    // plain category number. A record must carry the same full identifier to find its text: 0x1B7C
    // alone would not match 0x40001B7C.
    builder
        .MessageTable(system + "netevent.dll", {{0x40001B7C, "The %1 service entered the %2 state."},
                                                {0xC0000A01, "Disk %1 has a bad block."},
                                                {3, "Service State"}})
        .MessageTable(system + "tcpmsg.dll", {{0xC0001068, "The address %1 is in use by %2.%nCheck %3."}})
        .MessageTable(system + "iologmsg.dll", {{1, "Unrelated."}})
        .MessageTable(std::string(kLedger) + "ledgermsg.dll",
                      {{0x40000064, "Ledger used 100%% of %1.%nIt's done."}, {0x40000065, longText}})
        .MessageTable(std::string(kLedger) + "ledgercat.dll", {{1, "Posting"}, {2, "Audit"}});
    // SRV is still the current computer of the returned builder, so an EventLog call that follows
    // directly adds the log to SRV.
    return builder;
}

class EventDetails : public EventReport {};

// All cases go into one log and are read in one run, so the test also shows that the files of one
// source are not used for the next. Orphan repeats the identifier and category of the first
// record, which netevent.dll could resolve; getting the fallback text proves that nothing was kept
// from that source.
TEST_F(EventDetails, DescriptionsAndCategoriesComeFromTheSourcesMessageFiles)
{
    struct Case {
        const char* what;
        sim::EventRecordOptions record;
        // A text that was found ends in a line end. The fallback gives the identifier in
        // hexadecimal and puts a comma and a blank after each string, the last one included. In
        // both, a percent sign is stored as a blank and an apostrophe doubled: 100%% is formatted
        // to 100% and stored as 100 and a blank, which with the blank that follows makes two.
        std::string description;
        // There are three outcomes: the category file's text with its line end, the number in
        // parentheses when a category is set but no text is found, and None when the record sets
        // no category.
        std::string category;
    };
    const Case cases[] = {
        {"one file for messages and categories",
         {.id = 0x40001B7C, .category = 3, .source = "Service Control Manager", .strings = {"Telnet", "running"}},
         "The Telnet service entered the running state.\r\n",
         "Service State\r\n"},
        {"a list whose first file is missing; more inserts than strings",
         {.id = 0xC0001068, .type = "error", .source = "Tcpip", .strings = {"10.0.0.5", "00-11-22"}},
         "The address 10.0.0.5 is in use by 00-11-22.\r\nCheck .\r\n",
         "None"},
        {"a list whose first file lacks the identifier",
         {.id = 0xC0000A01, .type = "error", .source = "Disk", .strings = {"\\Device\\Harddisk0"}},
         "Disk \\Device\\Harddisk0 has a bad block.\r\n",
         "None"},
        {"%% and %n in the message, % and ' stored as blank and ''",
         {.id = 0x40000064, .category = 2, .source = "Ledger", .strings = {"50% disk"}},
         "Ledger used 100  of 50  disk.\r\nIt''s done.\r\n",
         "Audit\r\n"},
        {"a message longer than the buffer grows to",
         {.id = 0x40000065, .category = 1, .source = "Ledger", .strings = {"X"}},
         "Long " + std::string(2000, 'x') + " X end\r\n",
         "Posting\r\n"},
        {"a category the category file lacks",
         {.id = 0x40000064, .category = 9, .source = "Ledger", .strings = {"y"}},
         "Ledger used 100  of y.\r\nIt''s done.\r\n",
         "(9)"},
        {"an identifier no file holds",
         {.id = 0x40000099, .category = 1, .source = "Ledger", .strings = {"a", "b"}},
         "The description for the Event ID(40000099) in source Ledger could not be found. It contains the following "
         "insertion string(s) : a, b, ",
         "Posting\r\n"},
        {"a message file that cannot be loaded",
         {.id = 7, .source = "Broken", .strings = {"x"}},
         "The description for the Event ID(7) in source Broken could not be found. It contains the following "
         "insertion string(s) : x, ",
         "None"},
        {"a source without a message file value",
         {.id = 8, .category = 4, .source = "Empty"},
         "The description for the Event ID(8) in source Empty could not be found. It contains the following "
         "insertion string(s) : ",
         "(4)"},
        {"a source the computer has no entry for, after another source",
         {.id = 0x40001B7C, .category = 3, .source = "Orphan", .strings = {"it's", "100%"}},
         "The description for the Event ID(40001B7C) in source Orphan could not be found. It contains the "
         "following insertion string(s) : it''s, 100 , ",
         "(3)"},
    };
    sim::NetworkBuilder builder = SourcesNetwork();
    builder.EventLog("System");
    // The records keep the order of the array, and LogRows sorts by rowid, so row i belongs to
    // case i.
    for (const Case& c : cases) builder.Record(c.record);
    builder.Install();
    Run("SRV", "System");

    const Rows rows = LogRows("tblSystem", "\"Source Name\", Description, Category");
    // This must stop the test on a mismatch, because the loop runs over the rows and would read
    // past the end of cases if there were more rows than cases.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(rows[i][0], cases[i].record.source);
        EXPECT_EQ(rows[i][1], cases[i].description);
        EXPECT_EQ(rows[i][2], cases[i].category);
    }
    // A missing file, identifier, value or source key is an ordinary result with a fallback text
    // and leaves no row in tblError.
    EXPECT_EQ(Errors(), Rows{});
    EXPECT_EQ(Status(), (Rows{{"SRV", "System", "D"}}));
}

TEST_F(EventDetails, EveryColumnOfARecord)
{
    sim::NetworkBuilder builder = SourcesNetwork();
    // Only the first record sets its time and computer. The others rely on the builder's defaults,
    // which the expected rows take to be the same moment and SRV.
    builder.EventLog("Application")
        .Record({.id = 0xC0000A01,
                 .type = "error",
                 .source = "Disk",
                 .strings = {"D:"},
                 .user = "S-1-5-18",
                 .computer = "SRV.corp.example",
                 .generated = "2013-06-03T14:05:09Z"})
        .Record({.id = 0x80000002, .type = "warning", .source = "Ledger"})
        .Record({.id = 1, .type = "auditSuccess", .source = "Security", .user = "S-1-5-21-1-2-3-4"})
        .Record({.id = 2, .type = "auditFailure", .source = "Security"})
        .Record({.id = 3, .type = "success", .source = "Security"})
        .Record({.id = 4, .type = "32", .source = "Security"})
        .Install();
    // The Application log's sources are not those of System: every
    // description is the fallback.
    Run("SRV", "Application");
    // The fallback text up to the parenthesis has 33 characters, so 37 characters show the first
    // four of what follows: C000 for 0xC0000A01, but "1) i" for identifier 1. The Event ID column
    // holds the lower 16 bits in decimal: 0xC0000A01 gives 0x0A01, which is 2561, and 0x80000002
    // gives 2.
    const Rows rows = LogRows("tblApplication",
                              "\"Host Name\", \"Event Date\", \"Event Time\", \"Event ID\", \"Event Type\", "
                              "\"Source Name\", \"Computer Name\", \"User Name\", substr(Description, 1, 37)");
    const std::string fallback = "The description for the Event ID(";
    // The user column tells three cases apart: a SID that resolves gives the account name, a SID
    // that does not gives Unknown Account, and a record without a SID gives N/A. The types success
    // and 32 both come out as Unknown.
    EXPECT_EQ(rows,
              (Rows{
                  {"SRV", "06/03/13", "14:05:09", "2561", "Error Event", "Disk", "SRV.corp.example",
                   "NT AUTHORITY\\SYSTEM", fallback + "C000"},
                  {"SRV", "06/03/13", "14:05:09", "2", "Warning", "Ledger", "SRV", "N/A", fallback + "8000"},
                  {"SRV", "06/03/13", "14:05:09", "1", "Success Audit", "Security", "SRV", "Unknown Account",
                   fallback + "1) i"},
                  {"SRV", "06/03/13", "14:05:09", "2", "Failure Audit", "Security", "SRV", "N/A", fallback + "2) i"},
                  {"SRV", "06/03/13", "14:05:09", "3", "Unknown", "Security", "SRV", "N/A", fallback + "3) i"},
                  {"SRV", "06/03/13", "14:05:09", "4", "Unknown", "Security", "SRV", "N/A", fallback + "4) i"},
              }));
    EXPECT_EQ(Errors(), Rows{});
}

TEST_F(EventDetails, ARecordLargerThanTheBufferIsReadWhole)
{
    const std::string huge(40000, 'h');  // 80,000 bytes of text: more than the first buffer holds
    sim::NetworkBuilder builder = SourcesNetwork();
    // The large record stands between two small ones, so the test notices if growing the buffer
    // skips, repeats or cuts off a neighbouring record.
    builder.EventLog("System")
        .Record({.id = 7, .source = "Broken", .strings = {"before"}})
        .Record({.id = 7, .source = "Broken", .strings = {huge}})
        .Record({.id = 7, .source = "Broken", .strings = {"after"}})
        .Install();
    Run("SRV", "System");
    const std::string fallback =
        "The description for the Event ID(7) in source Broken could not be found. It contains the following "
        "insertion string(s) : ";
    EXPECT_EQ(LogRows("tblSystem", "Description"),
              (Rows{{fallback + "before, "}, {fallback + huge + ", "}, {fallback + "after, "}}));
    // A buffer that is too small is part of normal reading and must not end up in tblError.
    EXPECT_EQ(Errors(), Rows{});
}

TEST_F(EventDetails, AnEmptyLogWritesNoRowsAndNoError)
{
    sim::NetworkBuilder builder = SourcesNetwork();
    builder.Install();
    // The builder adds no log to SRV, so each of these four names opens and yields no records.
    for (const char* log : {"System", "Application", "Security", "Directory Service"}) Run("SRV", log);
    EXPECT_EQ(LogRows("tblSystem"), Rows{});
    EXPECT_EQ(LogRows("tblApplication"), Rows{});
    EXPECT_EQ(Errors(), Rows{});
    // Each run adds its own row to tblStatus, so four runs leave four rows, in the order of the
    // calls.
    EXPECT_EQ(Status(), (Rows{{"SRV", "System", "D"},
                              {"SRV", "Application", "D"},
                              {"SRV", "Security", "D"},
                              {"SRV", "Directory Service", "D"}}));
}

// The opening is tried again only after a refusal that a connection might cure. Access denied (5)
// leads to a reconnect when bstrInteractive is Y, while error 53 ends the attempt at once even
// with Y.
TEST_F(EventDetails, LogsThatCannotBeOpenedAreReported)
{
    struct Case {
        const char* what;
        const char* server;
        const char* log;
        const char* interactive;
        Rows errors;
        // The log file gives error numbers in hexadecimal and tblError gives them in decimal: 53
        // is 35 here and 1223 is 4c7.
        std::vector<std::string> lines;  // log lines, as they start
    };
    // The digit that ends the step name tells how far the opening got: 1 when the first attempt
    // failed and no reconnect followed, 2 when the connection itself failed, 3 when the log was
    // still refused after reconnecting. Leading backslashes are dropped from the server name, so
    // \\NOSUCH is reported as NOSUCH.
    const Case cases[] = {
        {"a Security log the caller may not read: reconnected, still refused",
         "SRV",
         "Security",
         "Y",
         {{"SRV", "Security", "5", "EventLog"}},
         {ErrorLineStart("Security-EventInfo-LoadEventLog-3", "SRV", "5")}},
        {"the same without reconnecting",
         "SRV",
         "Security",
         "n",
         {{"SRV", "Security", "5", "EventLog"}},
         {ErrorLineStart("Security-EventInfo-LoadEventLog-1", "SRV", "5")}},
        {"an unreachable computer",
         "GONE",
         "System",
         "Y",
         {{"GONE", "System", "53", "EventLog"}},
         {ErrorLineStart("System-EventInfo-LoadEventLog-1", "GONE", "35")}},
        {"a computer that is not there",
         "\\\\NOSUCH",
         "System",
         "Y",
         {{"NOSUCH", "System", "53", "EventLog"}},
         {ErrorLineStart("System-EventInfo-LoadEventLog-1", "NOSUCH", "35")}},
        {"a computer whose prompt the person declines",
         "LOCKED",
         "System",
         "Y",
         {{"LOCKED", "System", "1223", "EventLog"}},
         {ErrorLineStart("System-EventInfo-LoadEventLog-2", "LOCKED", "4c7")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::NetworkBuilder builder = SourcesNetwork();
        // The order of the chain decides what each call changes: LogDenied applies to SRV's
        // Security log, and the System log at the end belongs to LOCKED. Both logs hold a record,
        // so empty tables mean that nothing was read, not that there was nothing to read.
        builder.EventLog("Security")
            .Record({.id = 4624, .type = "auditSuccess", .source = "Security"})
            .LogDenied()
            .Computer("GONE")
            .Unreachable()
            .Computer("LOCKED")
            .DeniesUntilConnected("WORK\\admin", "pw")
            .EventLog("System")
            .Record({.id = 1, .source = "A"})
            .Install();
        // Set in each pass, also for the cases with Y, because the second case switches it to n.
        PutText(OLESTR("bstrInteractive"), FromUtf8(c.interactive));
        Run(c.server, c.log);
        EXPECT_EQ(Errors(), c.errors);
        EXPECT_EQ(Query("select count(*) from tblSystem union all select count(*) from tblSecurity"),
                  (Rows{{"0"}, {"0"}}));
        // D means that the run came to its end, not that it succeeded; a log that could not be
        // opened gets it too.
        EXPECT_EQ(Query("select ReportStatus from tblStatus"), (Rows{{"D"}}));
        const std::vector<std::string> lines = LogLines();
        // The loop below indexes the expected lines by the position of the actual ones, so the
        // counts must agree before it starts.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(0, c.lines[i].size()), c.lines[i]);
        // All cases share one database and one log file. Without clearing both, the next case
        // would find this one's rows and lines and fail its exact comparisons.
        Execute("delete from tblError; delete from tblStatus");
        std::filesystem::remove(Dir() / "corvane.log");
    }
    PutText(OLESTR("bstrInteractive"), OLESTR("Y"));
}

TEST_F(EventDetails, AComputerThatWantsAConnectionFirstIsReconnected)
{
    sim::NetworkBuilder builder = SourcesNetwork();
    // Unlike LOCKED in the test before, this one accepts the current logon, so reconnecting
    // succeeds without anyone answering a prompt. The first refusal is then not reported, as the
    // empty tblError shows.
    builder.Computer("LOCKED")
        .DeniesUntilConnected("WORK\\admin", "pw")
        .AcceptsCurrentLogon()
        .EventLog("System")
        .Record({.id = 1, .source = "A"})
        .Install();
    Run("LOCKED", "System");
    EXPECT_EQ(LogRows("tblSystem", "\"Host Name\", \"Event ID\""), (Rows{{"LOCKED", "1"}}));
    EXPECT_EQ(Errors(), Rows{});
}

// Cancel pressed while the dialog shows the third record as done: the
// records before it are stored, the rest are not, and the run ends "C".
class CancelAtPosition : public winui::Display {
public:
    // A position the dialog does not reach, such as -1, turns this into a plain recorder of
    // ranges.
    explicit CancelAtPosition(int position) : m_position(position) {}
    void OnProgressChanged(const winui::WindowRef& control, int low, int high, int position) override
    {
        {
            // The lock ends with this inner block. SendMessageW below returns only after the click
            // was handled, and a progress change raised during that time would otherwise lock the
            // same mutex twice on one thread.
            std::lock_guard<std::mutex> lock(m_mutex);
            ranges.push_back(high);
        }
        if (position == m_position && control.dialog) {
            // As a click: on the dialog's thread, before SetPos returns.
            ::SendMessageW(::GetDlgItem(control.dialog, IDCANCEL), BM_CLICK, 0, 0);
        }
    }
    std::mutex m_mutex;
    // Gets the upper bound at each progress change, so the same value repeats. The test reads it
    // without the lock, which is why it waits until Run has returned.
    std::vector<int> ranges;

private:
    int m_position;
};

TEST_F(EventDetails, CancelMidLogKeepsTheRowsSoFarAndEndsCancelled)
{
    sim::NetworkBuilder builder = SourcesNetwork();
    builder.EventLog("System");
    for (uint32_t i = 1; i <= 10; ++i) builder.Record({.id = i, .source = "Broken"});
    builder.Install();
    CancelAtPosition display(3);
    // The display lives on this stack frame, so the previous one must be restored before the
    // function ends. A failed assertion inside Run leaves only Run, and the restoring line is
    // still reached.
    winui::Display* previous = winui::SetDisplay(&display);
    Run("SRV", "System");
    winui::SetDisplay(previous);
    // The third record is already stored when the dialog shows position 3, and the click is
    // handled before the fourth is written, so three of the ten rows remain.
    EXPECT_EQ(LogRows("tblSystem", "\"Event ID\""), (Rows{{"1"}, {"2"}, {"3"}}));
    EXPECT_EQ(Status(), (Rows{{"SRV", "System", "C"}}));
    // Cancelling shows in the status letter alone and is not an error.
    EXPECT_EQ(Errors(), Rows{});
}

TEST_F(EventDetails, RecordsWrittenWhileTheReportRunsAreReadToo)
{
    sim::NetworkBuilder builder = SourcesNetwork();
    // Two records are there at the start and three arrive during the run, so reading must not stop
    // at the count taken first.
    builder.EventLog("System")
        .Record({.id = 1, .source = "Broken"})
        .Record({.id = 2, .source = "Broken"})
        .ArrivingRecord({.id = 3, .source = "Broken"})
        .ArrivingRecord({.id = 4, .source = "Broken"})
        .ArrivingRecord({.id = 5, .source = "Broken"})
        .Install();
    CancelAtPosition display(-1);  // records the ranges only
    winui::Display* previous = winui::SetDisplay(&display);
    Run("SRV", "System");
    winui::SetDisplay(previous);
    EXPECT_EQ(LogRows("tblSystem", "\"Event ID\""), (Rows{{"1"}, {"2"}, {"3"}, {"4"}, {"5"}}));
    EXPECT_EQ(Status(), (Rows{{"SRV", "System", "D"}}));
    // The range was the first count, then the count with the new records.
    std::vector<int> ranges;
    // Runs of equal bounds are folded into one entry: 2, 2, 5, 5, 5 becomes 2, 5.
    for (int high : display.ranges)
        if (ranges.empty() || ranges.back() != high) ranges.push_back(high);
    // The first count only has to occur somewhere, whereas the last bound must be the full count,
    // 2 + 3 = 5.
    EXPECT_NE(std::find(ranges.begin(), ranges.end(), 2), ranges.end());
    EXPECT_EQ(ranges.back(), 5);
}

TEST_F(EventDetails, SavedLogsGoToTheirTableInAnyLetterCase)
{
    sim::NetworkBuilder builder = SourcesNetwork();
    builder.SavedLog("C:\\Logs\\System-2013.evt")
        .Record({.id = 0x40001B7C, .category = 3, .source = "Service Control Manager", .strings = {"DNS", "stopped"}})
        .Record({.id = 0x40000064, .category = 1, .source = "Ledger", .strings = {"z"}})
        .Install();
    Run("SRV", "saved logs", "C:\\Logs\\System-2013.evt");
    // No saved log with this path was defined, so this run adds error 2, file not found, and no
    // rows. The rows checked below all come from the first run.
    Run("SRV", "SAVED LOGS", "C:\\Logs\\Other.evt");
    // A saved log names no log: its sources are found under the logs the
    // computer has.
    EXPECT_EQ(
        LogRows("tblSaved Logs", "\"Host Name\", \"Source Name\", Description, Category"),
        (Rows{{"SRV", "Service Control Manager", "The DNS service entered the stopped state.\r\n", "Service State\r\n"},
              {"SRV", "Ledger", "Ledger used 100  of z.\r\nIt''s done.\r\n", "Posting\r\n"}}));
    EXPECT_EQ(Errors(), (Rows{{"SRV", "SAVED LOGS", "2", "EventLog"}}));
    // The names in tblStatus and tblError keep the caller's spelling, although both runs use the
    // one table tblSaved Logs.
    EXPECT_EQ(Query("select ReportName, ReportStatus from tblStatus"),
              (Rows{{"saved logs", "D"}, {"SAVED LOGS", "D"}}));
}

TEST_F(EventDetails, ReadingFailuresAreReportedAndEndTheLog)
{
    struct Case {
        const char* what;
        // Called on the builder before Install, to make one named Windows function fail or raise
        // an exception.
        std::function<void(sim::NetworkBuilder&)> fault;
        Rows errors;       // Src, ReportName, ErrorNumber, ErrorItemName
        std::string line;  // how the first log line starts
    };
    // A function that fails puts its Windows error number into tblError, and the log line repeats
    // it in hexadecimal: 1726 is 6be and 1722 is 6ba. An exception leaves 0 there, and its code
    // appears only in the log line. The item also differs: a failed read is filed under Event
    // Record, the other cases under EventLog.
    const Case cases[] = {
        {"the read fails",
         [](sim::NetworkBuilder& b) { b.FailsWith("ReadEventLogW", 1726); },
         {{"SRV", "System", "1726", "Event Record"}},
         ErrorLineStart("System-EventInfo-ReadNextRecord", "SRV", "6be")},
        {"the count cannot be read",
         [](sim::NetworkBuilder& b) { b.FailsWith("GetNumberOfEventLogRecords", 1722); },
         {{"SRV", "System", "1722", "EventLog"}},
         ErrorLineStart("System-EventInfo-GetEventRecordCount", "SRV", "6ba")},
        {"the read raises an exception",
         [](sim::NetworkBuilder& b) { b.Throws("ReadEventLogW", 0xC0000005); },
         {{"SRV", "System", "0", "EventLog"}},
         // A field longer than its columns is written whole.
         "C System-EventInfo-Exception in ReadNextRecord, Code(HEX) = c0000005SRV "},
        {"opening raises an exception: nothing more is tried",
         [](sim::NetworkBuilder& b) { b.Throws("OpenEventLogW", 0xC0000005); },
         {{"SRV", "System", "0", "EventLog"}},
         "C System-EventInfo-Exception in LoadEventLog, Code(HEX) = c0000005SRV "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::NetworkBuilder builder = SourcesNetwork();
        c.fault(builder);
        builder.EventLog("System").Record({.id = 1, .source = "A"}).Install();
        Run("SRV", "System");
        EXPECT_EQ(LogRows("tblSystem"), Rows{});
        EXPECT_EQ(Errors(), c.errors);
        EXPECT_EQ(Query("select ReportStatus from tblStatus"), (Rows{{"D"}}));
        const std::vector<std::string> lines = LogLines();
        // Only the first line is compared, so further lines are allowed, but there must be at
        // least one before lines[0] is used.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].substr(0, c.line.size()), c.line);
        Execute("delete from tblError; delete from tblStatus");
        std::filesystem::remove(Dir() / "corvane.log");
    }
}

TEST_F(EventDetails, ARegistryThatCannotBeReadGivesTheListedStringsAndOneError)
{
    sim::NetworkBuilder builder = SourcesNetwork();
    // The records have two different sources, so the registry is needed for each of them, yet the
    // failure is to be reported once and not once per source.
    builder.FailsWith("RegConnectRegistryW", 1722)
        .EventLog("System")
        .Record({.id = 0x40001B7C, .source = "Service Control Manager", .strings = {"Telnet", "running"}})
        .Record({.id = 0x40000064, .source = "Ledger", .strings = {"x"}})
        .Install();
    Run("SRV", "System");
    // 34 characters are the 33 before the identifier and its first hexadecimal digit, 4 for both
    // records. That is enough to tell the fallback from a message text.
    EXPECT_EQ(LogRows("tblSystem", "substr(Description, 1, 34)"),
              (Rows{{"The description for the Event ID(4"}, {"The description for the Event ID(4"}}));
    EXPECT_EQ(Errors(), (Rows{{"SRV", "System", "1722", "Event Details"}}));
}

TEST_F(EventDetails, AMissingReportTableFailsOnceAndEndsTheReading)
{
    sim::NetworkBuilder builder = SourcesNetwork();
    builder.EventLog("DNS Server");
    for (uint32_t i = 1; i <= 5; ++i) builder.Record({.id = i, .source = "DNS"});
    builder.Install();
    Run("SRV", "DNS Server");  // the report database has no "tblDNS Server"
    // Five records are waiting, but the table fails to open once and the reading ends there, so
    // there is one row and not five.
    EXPECT_EQ(Errors(), (Rows{{"SRV", "DNS Server", "0", "EventLog"}}));
    EXPECT_EQ(Query("select ErrorMessage from tblError"), (Rows{{"Couldn't open tblDNS Server"}}));
    EXPECT_EQ(Status(), (Rows{{"SRV", "DNS Server", "D"}}));
    // With the table the host made for it, the same log is reported.
    Execute(R"(create table "tblDNS Server" as select * from tblSystem where 0)");
    // The table was created with "where 0", which copies the columns of tblSystem and none of its
    // rows, so the rows below come from this run. The error row of the first run is still in
    // tblError, so errors are not compared again.
    Run("SRV", "DNS Server");
    EXPECT_EQ(LogRows("tblDNS Server", "\"Event ID\""), (Rows{{"1"}, {"2"}, {"3"}, {"4"}, {"5"}}));
}

TEST_F(EventDetails, ALogNameNoTableCanHaveReadsNothing)
{
    sim::NetworkBuilder builder = SourcesNetwork();
    builder.EventLog("Application").Record({.id = 1, .source = "A"}).Install();
    // Each name contains a character that is refused in a table name: a closing bracket, a dot and
    // a backquote.
    for (const char* log : {"System] where 1=1; --", "Sys.tem", "App`"}) Run("SRV", log);
    // The item is the table name that was refused, tbl followed by the log name as passed, and 123
    // is the Windows error for an invalid name.
    EXPECT_EQ(Query("select ErrorNumber, ErrorItemName from tblError"),
              (Rows{{"123", "tblSystem] where 1=1; --"}, {"123", "tblSys.tem"}, {"123", "tblApp`"}}));
    EXPECT_EQ(LogRows("tblSystem"), Rows{});
    EXPECT_EQ(LogRows("tblApplication"), Rows{});
}

TEST_F(EventDetails, OtherReportTablesAreRefusedBeforeTheLogIsRead)
{
    // Windows opens the Application log for a name it does not know, so a
    // report type naming another report's table would fill it with records.
    sim::NetworkBuilder builder = SourcesNetwork();
    builder.EventLog("Application").Record({.id = 1, .source = "A"}).Record({.id = 2, .source = "A"}).Install();
    // Has the columns of tblSystem under a name that is no event log, to show that a table is
    // accepted for its columns and not for its name.
    Execute(R"(create table "tblServices Copy" as select * from tblSystem where 0)");
    struct Case {
        const char* log;
        const char* message;  // the error row's; none for a table that is accepted
    };
    const Case cases[] = {
        {"Error", "tblError is not an event log table"},
        {"Status", "tblStatus is not an event log table"},
        {"Servers", "tblServers is not an event log table"},
        {"services copy", nullptr},  // a table with the event columns, in any letter case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        Run("SRV", c.log);
        if (c.message) {
            // For the name Error the refused table is tblError itself, so finding exactly this one
            // row also shows that no event record was written into it.
            EXPECT_EQ(Query("select Src, ReportName, ErrorNumber, ErrorItemName, ErrorMessage from tblError"),
                      (Rows{{"SRV", c.log, "0", "GatherEventDetails", c.message}}));
        } else {
            EXPECT_EQ(Errors(), Rows{});
        }
        // The same holds for tblStatus: its single row is the run's own status.
        EXPECT_EQ(Query("select ReportName, ReportStatus from tblStatus"), (Rows{{c.log, "D"}}));
        Execute("delete from tblError; delete from tblStatus");
    }
    EXPECT_EQ(Query("select count(*) from tblServers"), (Rows{{"0"}}));
    // No log has this name, so the two records of the Application log arrive here, which is what
    // the refused tables are kept from.
    EXPECT_EQ(LogRows("tblServices Copy", "\"Event ID\""), (Rows{{"1"}, {"2"}}));
}

TEST_F(EventDetails, ARefusedRecordIsReportedAndEndsTheReading)
{
    sim::NetworkBuilder builder = SourcesNetwork();
    builder.EventLog("System");
    for (uint32_t i = 1; i <= 5; ++i) builder.Record({.id = i, .source = "Broken"});
    builder.Install();
    // The trigger makes the database reject event 3 alone. Events 4 and 5 would be accepted, so
    // their absence shows that the reading stopped, while rows 1 and 2 stay stored.
    Execute(R"(create trigger refuse before insert on tblSystem when new."Event ID" = '3')"
            R"( begin select raise(abort, 'refused'); end)");
    Run("SRV", "System");
    EXPECT_EQ(LogRows("tblSystem", "\"Event ID\""), (Rows{{"1"}, {"2"}}));
    // Event 3 is also the third record, so this message does not show which of the two numbers is
    // printed.
    EXPECT_EQ(Query("select Src, ReportName, ErrorNumber, ErrorItemName, ErrorMessage from tblError"),
              (Rows{{"SRV", "System", "0", "EventLog", "Couldn't write event record 3 to tblSystem"}}));
    EXPECT_EQ(Status(), (Rows{{"SRV", "System", "D"}}));
}

TEST_F(EventDetails, AnExceptionWhileFindingTheMessageFilesIsReported)
{
    sim::NetworkBuilder builder = SourcesNetwork();
    // Here the registry call raises an exception instead of returning an error code, so the lookup
    // is abandoned part way and the record still has to be written.
    builder.Throws("RegOpenKeyExW", 0xC0000005)
        .EventLog("System")
        .Record({.id = 0x40001B7C, .source = "Service Control Manager", .strings = {"Telnet", "running"}})
        .Install();
    Run("SRV", "System");
    // The record is stored with the texts of a record without message files.
    EXPECT_EQ(LogRows("tblSystem", "substr(Description, 1, 34)"), (Rows{{"The description for the Event ID(4"}}));
    // The table gets only 0 and a general text; the exception code and the step it happened in are
    // found in the log file.
    EXPECT_EQ(Query("select ErrorNumber, ErrorItemName, ErrorMessage from tblError"),
              (Rows{{"0", "EventLog", "Unspecified error."}}));
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    const std::string line = "C System-EventInfo-Exception in SetMessageFileName, Code(HEX) = c0000005";
    EXPECT_EQ(lines[0].substr(0, line.size()), line);
}

// Holds the first run that reaches its second record until a second run,
// started from there on a thread of its own with a Corvane object of its
// own, has finished: the two runs overlap, each with its log and table open.
class SecondRunMeanwhile : public winui::Display {
public:
    explicit SecondRunMeanwhile(std::function<void()> second) : m_second(std::move(second)) {}
    void OnProgressChanged(const winui::WindowRef& control, int, int, int position) override
    {
        // The first run is caught with one of its three records still to come, so that record is
        // handled after the second run has finished.
        if (position != 2 || !control.dialog) return;
        std::unique_lock<std::mutex> lock(m_mutex);
        // The second run reaches position 2 as well and calls this method on another thread. It
        // has to return here; waiting for itself to finish would block both runs for good.
        if (m_started) return;
        m_started = true;
        m_thread = std::thread([this] {
            // Runs without the mutex, because the progress changes of the second run need it. The
            // lock is taken afterwards, just to set the flag.
            m_second();
            std::lock_guard<std::mutex> done(m_mutex);
            m_finished = true;
            m_changed.notify_all();
        });
        // Waiting releases the mutex, which lets the second run pass through this method and lets
        // its thread set m_finished. The predicate guards against waking up early.
        m_changed.wait(lock, [this] { return m_finished; });
    }
    void Join()
    {
        // The thread is not joinable when position 2 was never reached. When it was started it
        // must be joined, since destroying a joinable std::thread ends the program.
        if (m_thread.joinable()) m_thread.join();
    }
    // Reads both flags without the lock, so it is meant to be called after Join.
    bool Overlapped() const { return m_started && m_finished; }

private:
    std::function<void()> m_second;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_thread;
    bool m_started = false;
    bool m_finished = false;
};

TEST_F(EventDetails, TwoRunsAtTheSameTimeKeepTheirOwnTexts)
{
    sim::NetworkBuilder builder = SourcesNetwork();
    // SourcesNetwork registers its sources under the System log only, so without this entry the
    // Application records would get the fallback text.
    RegisterSource(builder, "Application", "Ledger", std::string(kLedger) + "ledgermsg.dll",
                   std::string(kLedger) + "ledgercat.dll");
    builder.EventLog("System");
    // The three states differ, so a text carried over from the other run or from a neighbouring
    // record would show. The last one, paused, is read after the second run has come and gone.
    for (const char* state : {"running", "stopped", "paused"})
        builder.Record(
            {.id = 0x40001B7C, .category = 3, .source = "Service Control Manager", .strings = {"DNS", state}});
    builder.EventLog("Application");
    for (const char* book : {"one", "two", "three"})
        builder.Record({.id = 0x40000064, .category = 2, .source = "Ledger", .strings = {book}});
    builder.Install();

    const WString db = DbName();
    // Keeps this value if the class is not found or the object cannot be created, so that the
    // check for S_OK fails in that case too.
    HRESULT secondResult = E_UNEXPECTED;
    SecondRunMeanwhile display([&] {
        // COM is initialised per thread, so this thread needs its own call before it creates an
        // object.
        CoInitialize(nullptr);
        {
            CLSID clsid{};
            // Declared in an inner block so that the object is released at the closing brace,
            // before CoUninitialize.
            comrt::ComPtr<IDispatch> second;
            if (CLSIDFromProgID(OLESTR("Corvane.MirelInfo"), &clsid) == S_OK &&
                CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, second.PutVoid()) == S_OK)
                secondResult = corvane::testing::CallByName(
                    second.Get(), OLESTR("GetEventDetails"),
                    {Arg(OLESTR("SRV")), Arg(OLESTR("Application")), Arg(db), Arg(OLESTR(""))}, nullptr,
                    DISPATCH_METHOD);
        }
        CoUninitialize();
    });
    winui::Display* previous = winui::SetDisplay(&display);
    Run("SRV", "System");
    // Joined before the display is replaced and before secondResult is read, because the thread
    // uses both the display and the locals captured by reference.
    display.Join();
    winui::SetDisplay(previous);
    // Without an overlap the comparisons below would pass and prove nothing, so the test stops
    // here.
    ASSERT_TRUE(display.Overlapped());
    EXPECT_EQ(secondResult, S_OK);
    EXPECT_EQ(LogRows("tblSystem", "Description, Category"),
              (Rows{{"The DNS service entered the running state.\r\n", "Service State\r\n"},
                    {"The DNS service entered the stopped state.\r\n", "Service State\r\n"},
                    {"The DNS service entered the paused state.\r\n", "Service State\r\n"}}));
    EXPECT_EQ(LogRows("tblApplication", "Description, Category"),
              (Rows{{"Ledger used 100  of one.\r\nIt''s done.\r\n", "Audit\r\n"},
                    {"Ledger used 100  of two.\r\nIt''s done.\r\n", "Audit\r\n"},
                    {"Ledger used 100  of three.\r\nIt''s done.\r\n", "Audit\r\n"}}));
    EXPECT_EQ(Errors(), Rows{});
    // Sorted by name because the run that starts second finishes first, so the order of the rows
    // is not the order of the calls.
    EXPECT_EQ(Query("select ReportName, ReportStatus from tblStatus order by ReportName"),
              (Rows{{"Application", "D"}, {"System", "D"}}));
}

}  // namespace
}  // namespace corvane_test
