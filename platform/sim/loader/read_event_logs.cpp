// A computer's "eventLogs" (its logs by name) and "savedLogs" (saved log
// files by their path on the computer).  Each log holds its records inline
// or names a log file in the event-log file format on this machine's disk,
// which is checked completely here, so a damaged file refuses the
// description rather than a report half way through.
//   "eventLogs": {"System": {"records": [{"id": "0x40001B7C", "source": "Service Control Manager",
//                                         "strings": ["Telnet", "running"]}]},
//                 "Security": {"denied": true}},
//   "savedLogs": {"C:\\Logs\\System-2013.evt": {"file": "logs/System-2013.evt"}}
#include <limits>

#include "platform/eventlog.h"
#include "platform/sim/eventlog/event_logs.h"
#include "platform/sim/eventlog/record_bytes.h"
#include "platform/sim/format_error.h"
#include "platform/sim/names.h"
#include "platform/sim/time_math.h"
#include "platform/wtext.h"
#include "sections.h"

namespace sim::loader {

namespace {

// Records a description gives no time of were written then.
constexpr uint32_t kDefaultGenerated = 1370246400;  // 2013-06-03T08:00:00Z
// Counted in UTF-16 units, since the check runs on the name after its conversion from UTF-8.
constexpr size_t kMaxLogName = 256;

struct TypeName {
    const char* name;
    uint16_t type;
};
constexpr TypeName kTypeNames[] = {
    {"success", EVENTLOG_SUCCESS},
    {"error", EVENTLOG_ERROR_TYPE},
    {"warning", EVENTLOG_WARNING_TYPE},
    {"information", EVENTLOG_INFORMATION_TYPE},
    {"auditSuccess", EVENTLOG_AUDIT_SUCCESS},
    {"auditFailure", EVENTLOG_AUDIT_FAILURE},
};

// Takes a number, one of the names above, or a number written as text. The names are matched
// exactly, including case.
uint16_t ReadType(const Node& node)
{
    if (!node.json.is_string()) return static_cast<uint16_t>(node.Number(0, 0xFFFF));
    const std::string text = node.Utf8();
    for (const TypeName& known : kTypeNames)
        if (text == known.name) return known.type;
    // Only a filter that sorts likely numbers from misspelt names; Number still decides whether
    // the text is a number in range. "0x10" passes on to Number, while "warn" fails below with the
    // list of names. An empty text also ends there.
    if (!text.empty() && text.find_first_not_of("0123456789xXabcdefABCDEF") == std::string::npos)
        return static_cast<uint16_t>(node.Number(0, 0xFFFF));
    node.Fail("unknown event type \"" + text +
              "\" (error, warning, information, auditSuccess, auditFailure, success or a number)");
}

// Seconds since 1970: a UTC time text, or the number itself.
uint32_t ReadSeconds(const Node& node)
{
    if (!node.json.is_string()) return static_cast<uint32_t>(node.Number(0, std::numeric_limits<uint32_t>::max()));
    // Moves the time from its own epoch to 1970 while it is still in ticks; the division then
    // drops any fraction of a second.
    const int64_t ticks = static_cast<int64_t>(ReadTime(node)) - kUnixEpochTicks;
    const int64_t seconds = ticks / kTicksPerSecond;
    // The sign is tested on the ticks because division rounds toward zero: half a second before
    // 1970 would give 0 seconds and pass as 1970 itself. The upper limit is what 32 unsigned bits
    // hold.
    if (ticks < 0 || seconds > std::numeric_limits<uint32_t>::max())
        node.Fail("out of range: an event's time lies between 1970 and 2106");
    return static_cast<uint32_t>(seconds);
}

// Builds one record and returns its bytes. The number passed in is only the default for a record
// without its own; previousTime is both read and updated, so the records of a log must be read in
// their order.
std::string ReadRecord(const Node& node, const Computer& computer, uint32_t number, uint32_t& previousTime)
{
    Fields fields(node, {"number", "generated", "written", "id", "type", "category", "source", "computer", "user",
                         "strings", "data"});
    RecordFields record;
    record.number = static_cast<uint32_t>(fields.Number("number", number, 0, std::numeric_limits<uint32_t>::max()));
    // A record without a time takes that of the record before it, and "written" falls back to this
    // record's own "generated". If the first record says 10:00 and the second says nothing, both
    // were generated and written at 10:00.
    record.generated = fields.Has("generated") ? ReadSeconds(fields.Required("generated")) : previousTime;
    record.written = fields.Has("written") ? ReadSeconds(fields.Required("written")) : record.generated;
    // Carries on the generated time, not the written one, so a late "written" does not shift the
    // records that follow.
    previousTime = record.generated;
    record.eventId = static_cast<uint32_t>(fields.Required("id").Number(0, std::numeric_limits<uint32_t>::max()));
    if (auto type = fields.Get("type")) record.type = ReadType(*type);
    record.category = static_cast<uint16_t>(fields.Number("category", 0, 0, 0xFFFF));
    record.source = fields.RequiredText("source");
    if (record.source.empty()) fields.Required("source").Fail("an event's source has a name");
    record.computer = fields.Text("computer", computer.name);
    if (auto user = fields.Get("user")) record.user = ReadSid(*user);
    if (auto strings = fields.Get("strings")) record.strings = strings->Texts();
    if (auto data = fields.Get("data")) record.data = ReadHexBytes(*data);
    // RecordBytes reports a record of impossible length by an exception; it is turned into a
    // failure at this record's node so that the message carries its path.
    try {
        return RecordBytes(record);
    } catch (const std::length_error& error) {
        node.Fail(error.what());
    }
}

// The number and the time belong to the caller and are left ready for the next record, which lets
// a second list continue where the first one ended.
std::vector<std::string> ReadRecords(const Node& node, const Computer& computer, uint32_t& number,
                                     uint32_t& previousTime)
{
    node.ExpectArray();
    std::vector<std::string> records;
    records.reserve(node.json.size());
    for (size_t i = 0; i < node.json.size(); ++i) {
        records.push_back(ReadRecord(node.Element(i), computer, number, previousTime));
        // The record number is the third 32-bit field of an event-log record, hence offset 8.
        // Reading it back from the bytes makes a number given in the description count: after a
        // record numbered 100 the next one defaults to 101.
        number = ReadU32(reinterpret_cast<const uint8_t*>(records.back().data()) + 8) + 1;
    }
    return records;
}

EventLog ReadLog(const Node& node, WString name, const Computer& computer, const Build& build, bool saved)
{
    // A saved log takes neither "arriving" nor "denied".
    Fields fields = saved ? Fields(node, {"records", "file"}) : Fields(node, {"records", "arriving", "file", "denied"});
    EventLog log;
    log.name = std::move(name);
    log.denied = fields.Bool("denied", false);
    if (auto file = fields.Get("file")) {
        // Tested by presence, so an empty "records" beside a "file" is refused too.
        if (fields.Has("records") || fields.Has("arriving"))
            file->Fail("a log holds either its records or a log file, not both");
        log.file = LocalFileName(*file, build);
        try {
            // A damaged file throws here; the failure is put on the "file" field and quotes the
            // name as the description wrote it.
            log.layout = EvtFile(log.file).Check();
        } catch (const FormatError& error) {
            file->Fail(file->Utf8() + ": " + error.what());
        }
        return log;
    }
    // Shared by both lists below: with three records under "records" and no numbers given, the
    // first one under "arriving" gets number 4 and inherits the time of the third.
    uint32_t number = 1;
    uint32_t previousTime = kDefaultGenerated;
    if (auto records = fields.Get("records")) log.records = ReadRecords(*records, computer, number, previousTime);
    if (auto arriving = fields.Get("arriving")) log.arriving = ReadRecords(*arriving, computer, number, previousTime);
    return log;
}

}  // namespace

std::shared_ptr<const EventLogSet> ReadEventLogs(const std::optional<Node>& logs, const std::optional<Node>& saved,
                                                 const Computer& computer, bool filesDescribed, Build& build)
{
    // A null result stands for a computer that describes no logs at all; an empty object in either
    // field still gives a set.
    if (!logs && !saved) return nullptr;
    auto set = std::make_shared<EventLogSet>();
    if (logs) {
        logs->ExpectObject();
        for (const auto& member : logs->json.items()) {
            // The member's key is added to the path by hand so that failures name the log they
            // concern.
            Node node{logs->context, member.value(), logs->path + "/" + member.key()};
            WString name = FromUtf8(member.key());
            if (name.empty() || name.size() > kMaxLogName || name.find_first_of(u"\\/") != WString::npos)
                node.Fail("invalid log name \"" + member.key() + "\" (1 to 256 characters, no slash or backslash)");
            // Asked before the log is pushed, or it would find itself. The name is moved away only
            // afterwards.
            if (set->FindLog(name)) node.Fail("log \"" + member.key() + "\" is described twice");
            set->logs.push_back(ReadLog(node, std::move(name), computer, build, false));
        }
    }
    if (saved) {
        saved->ExpectObject();
        for (const auto& member : saved->json.items()) {
            Node node{saved->context, member.value(), saved->path + "/" + member.key()};
            WString path = ReadFilePath(node, FromUtf8(member.key()), computer, filesDescribed,
                                        "C:\\\\Logs\\\\System.evt")
                               .Text();
            // Compares the path that ReadFilePath returned, not the key, so "C:/Logs/System.evt"
            // and "C:\\Logs\\System.evt" count as the same log.
            if (set->FindSaved(path)) node.Fail("saved log \"" + ToUtf8(path) + "\" is described twice");
            set->savedLogs.push_back(ReadLog(node, std::move(path), computer, build, true));
        }
    }
    return set;
}

}  // namespace sim::loader
