// A computer's "tasks": the state of its Task Scheduler and the job files
// of its Tasks folder, each described by its fields (written into a real
// job file here) or given as a job file to read ("jobFile").
#include <fstream>
#include <sstream>

#include "platform/sim/names.h"
#include "platform/sim/tasks/job_file.h"
#include "platform/sim/tasks/task_store.h"
#include "platform/sim/tasks/trigger_rules.h"
#include "platform/wtext.h"
#include "sections.h"

namespace sim::loader {

namespace {

// Turns the JSON under "tasks" into a TaskFolderDescription whose jobs are finished job file
// bytes, however they were described. ReadTasks hands each job to ReadJob, which takes the bytes
// from a file on this machine or from DescribedJobBytes, where ReadTrigger, ReadBits and
// ReadLocalTime fill a JobFile that is then serialized. Both routes pass the bytes through
// ReadJobFile, so a job that does not parse is reported while loading. Errors end in Fail on the
// node concerned, and the code after such a call relies on it not returning. CheckTaskFolders is a
// separate pass over the computers of the whole network.
struct NamedBit {
    const char* name;
    uint32_t bit;
};

// Names match exactly, case included. A flag without a name here can still be given as a number,
// since ReadBits is called with the limit 0xFFFFFFFF for these.
constexpr NamedBit kTaskFlags[] = {
    {"INTERACTIVE", TASK_FLAG_INTERACTIVE},
    {"DELETE_WHEN_DONE", TASK_FLAG_DELETE_WHEN_DONE},
    {"DISABLED", TASK_FLAG_DISABLED},
    {"START_ONLY_IF_IDLE", TASK_FLAG_START_ONLY_IF_IDLE},
    {"KILL_ON_IDLE_END", TASK_FLAG_KILL_ON_IDLE_END},
    {"DONT_START_IF_ON_BATTERIES", TASK_FLAG_DONT_START_IF_ON_BATTERIES},
    {"KILL_IF_GOING_ON_BATTERIES", TASK_FLAG_KILL_IF_GOING_ON_BATTERIES},
    {"RUN_ONLY_IF_DOCKED", TASK_FLAG_RUN_ONLY_IF_DOCKED},
    {"HIDDEN", TASK_FLAG_HIDDEN},
    {"RUN_IF_CONNECTED_TO_INTERNET", TASK_FLAG_RUN_IF_CONNECTED_TO_INTERNET},
    {"RESTART_ON_IDLE_RESUME", TASK_FLAG_RESTART_ON_IDLE_RESUME},
    {"SYSTEM_REQUIRED", TASK_FLAG_SYSTEM_REQUIRED},
    {"RUN_ONLY_IF_LOGGED_ON", TASK_FLAG_RUN_ONLY_IF_LOGGED_ON},
};

// The seven bits together make 0x7F, the limit ReadTrigger passes for a number.
constexpr NamedBit kDays[] = {
    {"SUNDAY", TASK_SUNDAY},     {"MONDAY", TASK_MONDAY}, {"TUESDAY", TASK_TUESDAY},   {"WEDNESDAY", TASK_WEDNESDAY},
    {"THURSDAY", TASK_THURSDAY}, {"FRIDAY", TASK_FRIDAY}, {"SATURDAY", TASK_SATURDAY},
};

// January is bit 0 and December bit 11; all twelve make 0xFFF, which ReadTrigger uses both as
// limit and as default.
constexpr NamedBit kMonths[] = {
    {"JANUARY", 0x1},  {"FEBRUARY", 0x2}, {"MARCH", 0x4},     {"APRIL", 0x8},    {"MAY", 0x10},       {"JUNE", 0x20},
    {"JULY", 0x40},    {"AUGUST", 0x80},  {"SEPTEMBER", 0x100}, {"OCTOBER", 0x200}, {"NOVEMBER", 0x400}, {"DECEMBER", 0x800},
};

struct NamedType {
    const char* name;
    TASK_TRIGGER_TYPE type;
};

// The error text in ReadTrigger lists these words by hand, so a new entry belongs there too, and
// in its switch if the type has settings of its own.
constexpr NamedType kTriggerTypes[] = {
    {"once", TASK_TIME_TRIGGER_ONCE},
    {"daily", TASK_TIME_TRIGGER_DAILY},
    {"weekly", TASK_TIME_TRIGGER_WEEKLY},
    {"monthlyDate", TASK_TIME_TRIGGER_MONTHLYDATE},
    {"monthlyDow", TASK_TIME_TRIGGER_MONTHLYDOW},
    {"idle", TASK_EVENT_TRIGGER_ON_IDLE},
    {"systemStart", TASK_EVENT_TRIGGER_AT_SYSTEMSTART},
    {"logon", TASK_EVENT_TRIGGER_AT_LOGON},
};

// Serves the error message of ReadBits. The separator is left out while the list is empty, so
// kDays gives "SUNDAY, MONDAY, ..." with no leading comma.
template <size_t N>
std::string NameList(const NamedBit (&table)[N])
{
    std::string list;
    for (const NamedBit& entry : table) list += (list.empty() ? "" : ", ") + std::string(entry.name);
    return list;
}

// A bit set given as a number or as a list of names.
template <size_t N>
uint32_t ReadBits(const Node& node, const NamedBit (&table)[N], uint32_t all)
{
    // The masks passed as `all` are unbroken runs of low bits, so an upper limit alone keeps out
    // bits beyond them. Zero is accepted, as is an empty list, which also gives 0.
    if (!node.json.is_array()) return static_cast<uint32_t>(node.Number(0, all));
    uint32_t bits = 0;
    for (size_t i = 0; i < node.json.size(); ++i) {
        Node item = node.Element(i);
        const std::string name = item.Utf8();
        bool known = false;
        for (const NamedBit& entry : table)
            if (name == entry.name) {
                // With OR, order and repetition do not matter: ["MONDAY", "FRIDAY"] gives 0x2 |
                // 0x20 = 0x22.
                bits |= entry.bit;
                known = true;
            }
        if (!known) item.Fail("unknown name \"" + name + "\" (expected one of " + NameList(table) + ")");
    }
    return bits;
}

// Reads exactly `count` decimal digits from position `at`: "2024-03-09" with 5 and 2 gives 3. A
// text that ends early or another character clears `ok` and gives 0. `ok` is never set to true
// here, so one flag can gather the outcome of several calls.
unsigned Digits(const std::string& text, size_t at, size_t count, bool& ok)
{
    unsigned value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') {
            ok = false;
            return 0;
        }
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return value;
}

// A local date "YYYY-MM-DD", or with `withTime` optionally "YYYY-MM-DDTHH:MM[:SS]".
SYSTEMTIME ReadLocalTime(const Node& node, bool withTime)
{
    const std::string text = node.Utf8();
    // The length is tested first because the two indexed characters must exist. Digits checks its
    // own bounds, so the calls below may run even when this failed.
    bool ok = text.size() >= 10 && text[4] == '-' && text[7] == '-';
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(Digits(text, 0, 4, ok));
    time.wMonth = static_cast<WORD>(Digits(text, 5, 2, ok));
    time.wDay = static_cast<WORD>(Digits(text, 8, 2, ok));
    // Ten characters are a date alone, and the time stays at 00:00:00. Anything longer has to be a
    // time, which is refused when `withTime` is false.
    if (ok && text.size() > 10) {
        ok = withTime && text[10] == 'T' && text.size() >= 16 && text[13] == ':';
        time.wHour = static_cast<WORD>(Digits(text, 11, 2, ok));
        time.wMinute = static_cast<WORD>(Digits(text, 14, 2, ok));
        // Sixteen characters end after the minutes. Beyond that only the full 19 with seconds
        // pass, so a zone suffix as in "2024-03-09T08:30Z" is refused.
        if (ok && text.size() > 16) {
            ok = text.size() == 19 && text[16] == ':';
            time.wSecond = static_cast<WORD>(Digits(text, 17, 2, ok));
        }
    }
    // The order matters: the month is known to be 1 to 12 before DaysInMonth is asked about it.
    // 2023-02-29 has the right form but fails here.
    ok = ok && time.wYear >= 1601 && time.wMonth >= 1 && time.wMonth <= 12 && time.wDay >= 1 &&
         time.wDay <= DaysInMonth(time.wYear, time.wMonth) && time.wHour < 24 && time.wMinute < 60 &&
         time.wSecond < 60;
    if (!ok)
        node.Fail("invalid local " + std::string(withTime ? "time" : "date") + " \"" + text + "\" (expected " +
                  (withTime ? "YYYY-MM-DD or YYYY-MM-DDTHH:MM" : "YYYY-MM-DD") + ")");
    // The weekday is derived from the checked date instead of being read, so a description cannot
    // contradict itself.
    time.wDayOfWeek = static_cast<WORD>(WeekdayFromDays(DaysFromCivil(time.wYear, time.wMonth, time.wDay)));
    return time;
}

// Fills a zeroed TASK_TRIGGER, so whatever the description leaves out stays 0 unless a default is
// given below. "start" is required for every type, also for event triggers such as idle or logon.
TASK_TRIGGER ReadTrigger(const Node& node)
{
    Fields fields(node, {"type", "start", "end", "daysInterval", "weeksInterval", "days", "monthDays", "months",
                         "week", "duration", "interval", "killAtDurationEnd", "disabled"});
    TASK_TRIGGER trigger{};
    trigger.cbTriggerSize = sizeof(TASK_TRIGGER);
    Node typeNode = fields.Required("type");
    const std::string typeName = typeNode.Utf8();
    bool known = false;
    for (const NamedType& entry : kTriggerTypes)
        if (typeName == entry.name) {
            trigger.TriggerType = entry.type;
            known = true;
        }
    if (!known)
        typeNode.Fail("unknown trigger type \"" + typeName +
                      "\" (expected once, daily, weekly, monthlyDate, monthlyDow, idle, systemStart or logon)");
    // ReadLocalTime accepts seconds, but a trigger has no field for them: a start of 08:30:45
    // becomes 8:30.
    const SYSTEMTIME start = ReadLocalTime(fields.Required("start"), true);
    trigger.wBeginYear = start.wYear;
    trigger.wBeginMonth = start.wMonth;
    trigger.wBeginDay = start.wDay;
    trigger.wStartHour = start.wHour;
    trigger.wStartMinute = start.wMinute;
    // The end date counts only together with its flag, so both are set here or neither. It is a
    // date without a time, and "T..." after it is refused.
    if (auto end = fields.Get("end")) {
        const SYSTEMTIME last = ReadLocalTime(*end, false);
        trigger.wEndYear = last.wYear;
        trigger.wEndMonth = last.wMonth;
        trigger.wEndDay = last.wDay;
        trigger.rgFlags |= TASK_TRIGGER_FLAG_HAS_END_DATE;
    }
    trigger.MinutesDuration = static_cast<DWORD>(fields.Number("duration", 0, 0, 0xFFFFFFFF));
    trigger.MinutesInterval = static_cast<DWORD>(fields.Number("interval", 0, 0, 0xFFFFFFFF));
    if (fields.Bool("killAtDurationEnd", false)) trigger.rgFlags |= TASK_TRIGGER_FLAG_KILL_AT_DURATION_END;
    if (fields.Bool("disabled", false)) trigger.rgFlags |= TASK_TRIGGER_FLAG_DISABLED;

    // Months and days are read for every trigger type, so a misspelt name is reported even where
    // the switch below does not use the value. Without the fields a trigger gets all twelve months
    // and Monday.
    const uint32_t months = fields.Has("months") ? ReadBits(fields.Required("months"), kMonths, 0xFFF) : 0xFFF;
    const uint32_t days = fields.Has("days") ? ReadBits(fields.Required("days"), kDays, 0x7F) : TASK_MONDAY;
    // Type is a union, so only the member that belongs to TriggerType may be written. The types
    // that reach the default, once and the event triggers, have no settings there.
    switch (trigger.TriggerType) {
        case TASK_TIME_TRIGGER_DAILY:
            trigger.Type.Daily.DaysInterval = static_cast<WORD>(fields.Number("daysInterval", 1, 1, 0xFFFF));
            break;
        case TASK_TIME_TRIGGER_WEEKLY:
            trigger.Type.Weekly.WeeksInterval = static_cast<WORD>(fields.Number("weeksInterval", 1, 1, 0xFFFF));
            trigger.Type.Weekly.rgfDaysOfTheWeek = static_cast<WORD>(days);
            break;
        case TASK_TIME_TRIGGER_MONTHLYDATE: {
            // Without "monthDays" the trigger fires on the 1st. A given list replaces that default
            // instead of adding to it, hence the reset to 0 below.
            uint32_t bits = 1;
            if (auto monthDays = fields.Get("monthDays")) {
                monthDays->ExpectArray();
                bits = 0;
                // Day d is bit d - 1, and the range 1 to 31 keeps the shift within 0 to 30. [1,
                // 15, 31] gives 0x1 | 0x4000 | 0x40000000 = 0x40004001.
                for (size_t i = 0; i < monthDays->json.size(); ++i)
                    bits |= 1u << (monthDays->Element(i).Number(1, 31) - 1);
            }
            trigger.Type.MonthlyDate.rgfDays = bits;
            trigger.Type.MonthlyDate.rgfMonths = static_cast<WORD>(months);
            break;
        }
        case TASK_TIME_TRIGGER_MONTHLYDOW:
            // 1 to 4 count the weeks of the month and 5 is its last week, as TASK_FIRST_WEEK to
            // TASK_LAST_WEEK do.
            trigger.Type.MonthlyDOW.wWhichWeek = static_cast<WORD>(fields.Number("week", 1, 1, 5));
            trigger.Type.MonthlyDOW.rgfDaysOfTheWeek = static_cast<WORD>(days);
            trigger.Type.MonthlyDOW.rgfMonths = static_cast<WORD>(months);
            break;
        default:
            break;
    }
    // What SetTrigger would refuse, the scheduler could never run.
    if (const char* problem = TriggerProblem(trigger)) node.Fail(std::string("invalid trigger: ") + problem);
    return trigger;
}

// Serves descriptions only; a task read from "jobFile" keeps the status in its bytes. No return
// follows the Fail at the end because it does not come back.
HRESULT ReadStatus(const Node& node)
{
    const std::string text = node.Utf8();
    if (text == "ready") return SCHED_S_TASK_READY;
    if (text == "running") return SCHED_S_TASK_RUNNING;
    if (text == "notRun") return SCHED_S_TASK_HAS_NOT_RUN;
    if (text == "terminated") return SCHED_S_TASK_TERMINATED;
    node.Fail("unknown status \"" + text + "\" (expected ready, running, notRun or terminated)");
}

// A stable identity per task name, so a description always writes the same bytes.
GUID NameUuid(const WString& name)
{
    // Each character is xored in and the result multiplied, wrapping at 64 bits. FoldCase gives
    // names that differ only in case the same identity. Changing a constant here changes the bytes
    // of every described job.
    uint64_t hash = 1469598103934665603ull;
    for (WCHAR c : name) hash = (hash ^ FoldCase(c)) * 1099511628211ull;
    GUID uuid{};
    uuid.Data1 = static_cast<uint32_t>(hash);
    uuid.Data2 = static_cast<uint16_t>(hash >> 32);
    // The top four bits are fixed to 4, the UUID version, and twelve bits of the hash fill the
    // rest: 0x0ABC becomes 0x4ABC.
    uuid.Data3 = static_cast<uint16_t>(0x4000 | ((hash >> 48) & 0x0FFF));
    // Byte i comes from bits 8i to 8i + 7 of another multiple of the hash, so that the eight bytes
    // are not just a copy of the 64 bits used above.
    for (int i = 0; i < 8; ++i) uuid.Data4[i] = static_cast<uint8_t>((hash * (i + 3)) >> (8 * i));
    // Sets the top two bits to 10, the standard UUID variant, and keeps the other six: 0xFF
    // becomes 0xBF. This has to follow the loop, which writes the whole byte.
    uuid.Data4[0] = static_cast<uint8_t>(0x80 | (uuid.Data4[0] & 0x3F));
    return uuid;
}

// Returns the file's bytes unchanged, its own UUID and status included. Parsing is only a check,
// and `parsed` is dropped.
std::string ReadJobFileBytes(const Node& node, const Build& build)
{
    const std::string path = LocalFileName(node, build);
    // Text mode on Windows would translate line ends and could stop at a 0x1A byte, which spoils
    // binary data.
    std::ifstream in(path, std::ios::binary);
    if (!in) node.Fail("cannot read the job file \"" + path + "\"");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string data = bytes.str();
    JobFile parsed;
    std::string error;
    if (!ReadJobFile(data, parsed, error)) node.Fail("the job file \"" + path + "\" is damaged: " + error);
    return data;
}

// Fields that are absent keep what a new JobFile holds, which is why the numbers pass the job's
// own value as fallback. `name` is the job's file name and determines the UUID.
std::string DescribedJobBytes(const Node& node, const Fields& fields, const WString& name)
{
    JobFile job;
    job.uuid = NameUuid(name);
    job.application = fields.Text("application");
    job.parameters = fields.Text("parameters");
    job.workingDirectory = fields.Text("workingDirectory");
    job.author = fields.Text("author");
    job.comment = fields.Text("comment");
    if (auto flags = fields.Get("flags")) job.flags = ReadBits(*flags, kTaskFlags, 0xFFFFFFFF);
    job.maxRunTime = static_cast<uint32_t>(fields.Number("maxRunTime", job.maxRunTime, 0, 0xFFFFFFFF));
    job.idleWait = static_cast<uint16_t>(fields.Number("idleWait", job.idleWait, 0, 0xFFFF));
    job.idleDeadline = static_cast<uint16_t>(fields.Number("idleDeadline", job.idleDeadline, 0, 0xFFFF));
    job.priority = static_cast<uint32_t>(fields.Number("priority", job.priority, 0, 0xFFFFFFFF));
    job.exitCode = static_cast<uint32_t>(fields.Number("exitCode", 0, 0, 0xFFFFFFFF));
    if (auto lastRun = fields.Get("lastRun")) job.lastRun = ReadLocalTime(*lastRun, true);
    // The default status is worked out after lastRun has been stored, and a "status" field then
    // replaces it.
    job.status = job.NeverRan() ? SCHED_S_TASK_HAS_NOT_RUN : SCHED_S_TASK_READY;
    if (auto status = fields.Get("status")) job.status = ReadStatus(*status);
    // Looks at the final status, so it has to come after both assignments.
    if (job.status == SCHED_S_TASK_RUNNING) job.runningInstances = 1;
    if (auto triggers = fields.Get("triggers")) {
        triggers->ExpectArray();
        // A job file stores its trigger count in 16 bits, so a longer list is refused before any
        // trigger is read.
        if (triggers->json.size() > 0xFFFF) triggers->Fail("a task holds at most 65535 triggers");
        for (size_t i = 0; i < triggers->json.size(); ++i) job.triggers.push_back(ReadTrigger(triggers->Element(i)));
    }
    std::string bytes, error;
    if (!WriteJobFile(job, bytes, error)) node.Fail("the task does not fit in a job file: " + error);
    // The scheduler reads it as any job file.
    JobFile written;
    // Failing here means that WriteJobFile and ReadJobFile disagree about the format, so the whole
    // job is reported and no single field.
    if (!ReadJobFile(bytes, written, error)) node.Fail("the job file written for the task does not read back: " + error);
    return bytes;
}

// Job file names: the names the scheduler takes, with ".job".
WString ReadJobName(const Node& node)
{
    // The rules apply to the bare name. The file name made from it is what the duplicate check and
    // the UUID use afterwards.
    const WString name = node.Text();
    if (!ValidTaskName(name))
        node.Fail("invalid task name \"" + node.Utf8() + "\" (1 to 200 characters, none of \\ / : * ? \" < > |)");
    return JobFileName(name);
}

// The account and the security settings are kept beside the job's bytes, not in them, so they may
// accompany either kind of job.
DescribedJob ReadJob(const Node& node, const Build& build)
{
    Fields fields(node, {"name", "jobFile", "application", "parameters", "workingDirectory", "author", "comment",
                         "account", "flags", "maxRunTime", "idleWait", "idleDeadline", "priority", "status",
                         "lastRun", "exitCode", "triggers", "owner", "group", "dacl", "inherits"});
    DescribedJob job;
    job.file = ReadJobName(fields.Required("name"));
    if (auto file = fields.Get("jobFile")) {
        // These are exactly the fields DescribedJobBytes reads. One added there has to be added
        // here, or it would be silently ignored beside "jobFile".
        for (const char* field : {"application", "parameters", "workingDirectory", "author", "comment", "flags",
                                  "maxRunTime", "idleWait", "idleDeadline", "priority", "status", "lastRun",
                                  "exitCode", "triggers"})
            if (fields.Has(field))
                fields.Required(field).Fail(std::string("a task read from \"jobFile\" takes its ") + field +
                                            " from the file");
        job.bytes = ReadJobFileBytes(*file, build);
    } else {
        job.bytes = DescribedJobBytes(node, fields, job.file);
    }
    // hasAccount tells an account given as an empty text from no account at all.
    if (auto account = fields.Get("account")) {
        job.hasAccount = true;
        job.account = account->Text();
    }
    ReadOwnSecurity(fields, job.security);
    return job;
}

}  // namespace

std::unique_ptr<TaskFolderDescription> ReadTasks(const Node& node, const Build& build)
{
    Fields fields(node, {"scheduler", "folder", "jobs"});
    auto tasks = std::make_unique<TaskFolderDescription>();
    // Without this field the state stays at the default of TaskFolderDescription.
    if (auto scheduler = fields.Get("scheduler")) {
        const std::string state = scheduler->Utf8();
        if (state == "running")
            tasks->scheduler = SchedulerState::Running;
        else if (state == "stopped")
            tasks->scheduler = SchedulerState::Stopped;
        else if (state == "not installed")
            tasks->scheduler = SchedulerState::NotInstalled;
        else
            scheduler->Fail("unknown scheduler state \"" + state + "\" (expected running, stopped or not installed)");
    }
    if (auto folder = fields.Get("folder")) tasks->hostFolder = LocalFolderName(*folder, build);
    if (auto jobs = fields.Get("jobs")) {
        jobs->ExpectArray();
        // Runs parallel to tasks->jobs: paths[n] is where job n was described, so both must grow
        // together.
        std::vector<std::string> paths;
        for (size_t i = 0; i < jobs->json.size(); ++i) {
            DescribedJob job = ReadJob(jobs->Element(i), build);
            // Each job is compared with the ones before it, so the later of two equal names is
            // reported and points back to the first.
            for (size_t other = 0; other < tasks->jobs.size(); ++other)
                if (SameName(tasks->jobs[other].file, job.file))
                    jobs->Element(i).Fail("duplicate task \"" + ToUtf8(job.file) + "\" (also at " + paths[other] + ")");
            paths.push_back(jobs->Element(i).path);
            tasks->jobs.push_back(std::move(job));
        }
    }
    // Tested once both fields are read, so their order in the JSON does not matter. An empty
    // "jobs" list beside a folder is accepted.
    if (!tasks->hostFolder.empty() && !tasks->jobs.empty())
        fields.Required("folder").Fail("a Tasks folder of this machine holds its own job files; \"jobs\" cannot "
                                       "be described beside it");
    return tasks;
}

// Needs the computers and network.local to be in place, so it cannot be part of ReadTasks, which
// sees one computer's node. With no node at hand, the error's place is rebuilt from the computer's
// index.
void CheckTaskFolders(const Build& build)
{
    const Network& network = *build.network;
    for (const Computer& computer : network.computers)
        if (computer.tasks && !computer.tasks->hostFolder.empty() && computer.index != network.local)
            build.context.Fail(Build::ComputerPath(computer.index, "tasks/folder"),
                               "only the local computer's Tasks folder can be a folder of this machine");
}

}  // namespace sim::loader
