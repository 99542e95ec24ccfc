// GetEventDetails over real Windows files, end to end through COM: saved
// log files and live logs in the event-log file format (also wrapped), and
// message DLLs in the PE format, all written by the tests themselves, as a
// saved log and the message DLLs copied off a Windows computer are reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/collectors/events/tests/event_report_fixture.h"
#include "platform/sim/testing/evt_writer.h"
#include "platform/sim/testing/message_dll_writer.h"

namespace corvane_test {
namespace {

using simtest::EvtRecord;

// The record number also sets the time, one minute per number: record 500 is 500 minutes, or 8 h
// 20 min, after 08:00, which gives the 16:20:00 expected below.
EvtRecord ServiceRecord(uint32_t number, const std::u16string& service, const std::u16string& state)
{
    EvtRecord record;
    record.number = number;
    record.generated = 1370246400 + 60 * number;  // 2013-06-03T08:00:00Z + minutes
    record.written = record.generated;
    // The low 16 bits, 0x1B7C, are the 7036 expected in the Event ID column; the message DLL is
    // keyed by the full value.
    record.eventId = 0x40001B7C;
    record.type = 4;
    // Category 3 is looked up as message 3 of the category file, which Network() fills with
    // "Service State".
    record.category = 3;
    record.source = u"Service Control Manager";
    record.computer = u"SRV";
    record.strings = {service, state};
    return record;
}

class EventFiles : public EventReport {
protected:
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (Dir() / name).string();
        simtest::WriteBytes(path, bytes);
        return path;
    }

    // SRV with the Service Control Manager's files, netevent.dll a message
    // DLL (English, and German the report does not ask for); Ledger's
    // message DLL holds German texts only.
    sim::NetworkBuilder Network()
    {
        // The outer keys are Windows language identifiers, 1033 for US English and 1031 for
        // German. The trailing line breaks belong to the messages and come back in the expected
        // rows.
        const std::string netevent =
            Write("netevent.dll",
                  simtest::MessageDllBytes(
                      {{1033, {{0x40001B7C, u"The %1 service entered the %2 state.\r\n"}, {3, u"Service State\r\n"}}},
                       {1031, {{0x40001B7C, u"Der Dienst %1 ist jetzt %2.\r\n"}}}}));
        // Written as a PE32+ image, so the tests cover both this form and the default one used for
        // netevent.dll.
        const std::string ledger =
            Write("ledgermsg.dll",
                  simtest::MessageDllBytes({{1031, {{0x40000064, u"Hauptbuch %1.\r\n"}}}}, {.pe32Plus = true}));
        sim::NetworkBuilder builder;
        builder.Workgroup("WORK").Computer("HERE");
        builder.Computer("SRV", {.major = 5, .minor = 2, .systemRoot = "C:\\WINDOWS"}).StandardKeys();
        // The event and category files are the same DLL, so the collector takes the path where the
        // message modules also serve the categories.
        RegisterSource(builder, "System", "Service Control Manager", "%SystemRoot%\\System32\\netevent.dll",
                       "%SystemRoot%\\System32\\netevent.dll");
        RegisterSource(builder, "Application", "Ledger", "%SystemRoot%\\System32\\ledgermsg.dll");
        // Ties each registered path to the file written above, so that the lookup on SRV ends in
        // real DLL bytes.
        builder.MessageFile("%SystemRoot%\\System32\\netevent.dll", netevent)
            .MessageFile("%SystemRoot%\\System32\\ledgermsg.dll", ledger);
        // Not installed yet: each test first adds its own log to the builder and then calls
        // Install.
        return builder;
    }
};

TEST_F(EventFiles, ASavedLogFileIsReportedWithTheDescriptionsOfTheComputersDlls)
{
    std::vector<EvtRecord> records;
    const std::u16string services[] = {u"Telnet", u"DNS", u"Spooler", u"W32Time"};
    // The services repeat every four records, so record 0 is Telnet and record 23, with 23 % 4 =
    // 3, is W32Time.
    for (uint32_t i = 0; i < 24; ++i) records.push_back(ServiceRecord(500 + i, services[i % 4], u"running"));
    struct Case {
        const char* what;
        simtest::EvtLayoutOptions layout;
    };
    // In the wrapped layouts the first record starts near the end: from 0x1000 in a file of 0x1800
    // bytes only 2048 bytes remain, too few for 24 records, so the rest go on at the front. All
    // three layouts must give the same rows in the same order.
    const Case cases[] = {
        {"a log that never wrapped", {}},
        {"a wrapped log, one record split over the end", {.fileSize = 0x1800, .start = 0x1000, .padShortEnds = false}},
        {"a wrapped log copied while open", {.fileSize = 0x1800, .start = 0x1400, .dirty = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = Write("System.evt", simtest::EvtFileBytes(records, c.layout));
        sim::NetworkBuilder builder = Network();
        builder.SavedLog("C:\\Backups\\System.evt").LogFile(file).Install();
        Run("SRV", "Saved Logs", "C:\\Backups\\System.evt");
        const Rows rows =
            LogRows("tblSaved Logs", "\"Event Date\", \"Event Time\", \"Event ID\", Description, Category");
        // Stops the test on a wrong count, since rows[0] and rows[23] are read next.
        ASSERT_EQ(rows.size(), records.size());
        EXPECT_EQ(rows[0],
                  (std::vector<std::string>{"06/03/13", "16:20:00", "7036",
                                            "The Telnet service entered the running state.\r\n", "Service State\r\n"}));
        EXPECT_EQ(rows[23][1], "16:43:00");
        EXPECT_EQ(rows[23][3], "The W32Time service entered the running state.\r\n");
        EXPECT_EQ(Errors(), Rows{});
        // The cases share one database; without this the second case would find 48 rows instead of
        // 24.
        Execute(R"(delete from "tblSaved Logs"; delete from tblStatus)");
    }
}

TEST_F(EventFiles, ALiveLogFromALogFileAndAMessageDllWithoutEnglish)
{
    // Only the number, times, type and computer of the service record are kept; the rest is set to
    // Ledger's values. Category 0 needs no lookup and is stored as "None".
    EvtRecord ledger = ServiceRecord(1, u"", u"");
    ledger.eventId = 0x40000064;
    ledger.source = u"Ledger";
    ledger.category = 0;
    ledger.strings = {u"geschlossen"};
    const std::string file = Write("AppEvent.evt", simtest::EvtFileBytes({ledger}));
    sim::NetworkBuilder builder = Network();
    builder.EventLog("Application").LogFile(file).Install();
    Run("SRV", "Application");
    // The report asks for English texts, which the DLL does not have.
    EXPECT_EQ(LogRows("tblApplication", "Description, Category"),
              (Rows{{"The description for the Event ID(40000064) in source Ledger could not be found. It contains "
                     "the following insertion string(s) : geschlossen, ",
                     "None"}}));
}

TEST_F(EventFiles, ALogFileDamagedSinceTheNetworkWasLoadedIsReported)
{
    std::vector<EvtRecord> records;
    for (uint32_t i = 1; i <= 3; ++i) records.push_back(ServiceRecord(i, u"Telnet", u"running"));
    const std::string file = Write("System.evt", simtest::EvtFileBytes(records));
    sim::NetworkBuilder builder = Network();
    builder.EventLog("System").LogFile(file).Install();
    // The third record's signature is lost.
    std::string bytes = simtest::EvtFileBytes(records);
    // Skips the 0x30-byte file header and two records, then the third record's 4-byte length, to
    // reach its signature. One size serves for all three, because their texts are the same.
    bytes[0x30 + 2 * simtest::EvtRecordBytes(records[0]).size() + 4] = 0;
    // Overwritten after Install, so the log was whole when the network was set up and the damage
    // is met only while reading.
    simtest::WriteBytes(file, bytes);
    Run("SRV", "System");
    // The two records before the damage keep their rows, and the failed read is reported once,
    // with 1500, the Windows error for a corrupt event log file.
    EXPECT_EQ(LogRows("tblSystem", "\"Event ID\""), (Rows{{"7036"}, {"7036"}}));
    EXPECT_EQ(Errors(), (Rows{{"SRV", "System", "1500", "Event Record"}}));
}

}  // namespace
}  // namespace corvane_test
