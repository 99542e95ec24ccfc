// The Task Scheduler job-file reader (.job files from a Tasks folder or a
// description): any bytes are a job or a refusal with a sentence saying
// what is damaged; and a job that was read is written and read back to
// the same task (less its signature, which a changed task would no longer
// match).
#include <cstring>

#include "fuzz_support.h"
#include "platform/sim/tasks/job_file.h"

namespace {

// Compares raw bytes, so the whole Type union counts, whichever member TriggerType selects, and so
// do reserved fields.
bool SameTrigger(const TASK_TRIGGER& a, const TASK_TRIGGER& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void CheckSameTask(const sim::JobFile& a, const sim::JobFile& b)
{
    // The order matters at the end: std::equal is given no end for b's triggers, so the sizes must
    // be found equal before it runs. The last term looks at b alone: a may have come with a
    // signature, but what was written from it must read back without one.
    const bool same =
        a.productVersion == b.productVersion && std::memcmp(&a.uuid, &b.uuid, sizeof a.uuid) == 0 &&
        a.errorRetryCount == b.errorRetryCount && a.errorRetryInterval == b.errorRetryInterval &&
        a.idleDeadline == b.idleDeadline && a.idleWait == b.idleWait && a.priority == b.priority &&
        a.maxRunTime == b.maxRunTime && a.exitCode == b.exitCode && a.status == b.status && a.flags == b.flags &&
        std::memcmp(&a.lastRun, &b.lastRun, sizeof a.lastRun) == 0 && a.runningInstances == b.runningInstances &&
        a.application == b.application && a.parameters == b.parameters && a.workingDirectory == b.workingDirectory &&
        a.author == b.author && a.comment == b.comment && a.userData == b.userData && a.hasReserved == b.hasReserved &&
        a.startError == b.startError && a.taskFlags == b.taskFlags && a.triggers.size() == b.triggers.size() &&
        std::equal(a.triggers.begin(), a.triggers.end(), b.triggers.begin(), SameTrigger) && !b.signature;
    if (!same) fuzz::Broken("a job file read, written and read again is another task");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sim::JobFile job;
    std::string error;
    // The reader reports through its return value and error text, so a refusal is a normal result
    // as long as it gives a reason.
    if (!sim::ReadJobFile(fuzz::Text(data, size), job, error)) {
        if (error.empty()) fuzz::Broken("a refused job file without a reason");
        return 0;
    }
    std::string bytes;
    if (!sim::WriteJobFile(job, bytes, error)) fuzz::Broken("a job file that was read cannot be written: " + error);
    // A fresh object, so nothing from the first read can hide a field that the writer or the
    // second read dropped.
    sim::JobFile again;
    if (!sim::ReadJobFile(bytes, again, error)) fuzz::Broken("a job file as written is refused: " + error);
    CheckSameTask(job, again);
    return 0;
}

namespace fuzz {

std::vector<Seed> Seeds()
{
    std::vector<Seed> seeds;
    // A job the writer refuses is left out of the corpus without a message.
    auto add = [&seeds](const char* name, const sim::JobFile& job) {
        std::string bytes, error;
        if (sim::WriteJobFile(job, bytes, error)) seeds.push_back({name, bytes});
    };
    sim::JobFile plain;
    plain.application = u"C:\\Reports\\weekly.exe";
    plain.parameters = u"/all";
    plain.author = u"CORP\\auditor";
    plain.comment = u"Weekly report for the file server";
    add("plain.job", plain);

    sim::JobFile scheduled = plain;
    scheduled.userData = std::string("\x01\x02\x03", 3);
    // In SYSTEMTIME order, with the day of the week third: May 2013, day 4 (Thursday), the 2nd, at
    // 18:45.
    scheduled.lastRun = {2013, 5, 4, 2, 18, 45, 0, 0};
    scheduled.status = 0;
    // Zeroed first, so every field not set below has a known value when triggers are compared byte
    // by byte.
    TASK_TRIGGER weekly{};
    weekly.cbTriggerSize = sizeof(TASK_TRIGGER);
    weekly.wBeginYear = 2013;
    weekly.wBeginMonth = 5;
    // 6 May 2013 is a Monday, one of the two days the trigger names.
    weekly.wBeginDay = 6;
    weekly.wStartHour = 18;
    weekly.wStartMinute = 45;
    weekly.TriggerType = TASK_TIME_TRIGGER_WEEKLY;
    weekly.Type.Weekly.WeeksInterval = 1;
    weekly.Type.Weekly.rgfDaysOfTheWeek = TASK_MONDAY | TASK_FRIDAY;
    // Starts as a copy, so the logon trigger still carries the weekly interval and days in its
    // union, and the round trip must keep them.
    TASK_TRIGGER logon = weekly;
    logon.TriggerType = TASK_EVENT_TRIGGER_AT_LOGON;
    // The end date counts only with this flag set; the weekly trigger has neither.
    logon.rgFlags = TASK_TRIGGER_FLAG_HAS_END_DATE;
    logon.wEndYear = 2014;
    logon.wEndMonth = 1;
    logon.wEndDay = 1;
    scheduled.triggers = {weekly, logon};
    add("scheduled.job", scheduled);

    sim::JobFile bare;
    // The one seed that turns hasReserved off; it also names no application, which leaves its
    // texts at their defaults.
    bare.hasReserved = false;
    add("bare.job", bare);
    std::string signedBytes;
    std::string error;
    // Plain's bytes with 68 equal bytes added by hand after them, so the reader meets a file that
    // goes on past what the writer produced.
    if (sim::WriteJobFile(plain, signedBytes, error)) seeds.push_back({"signed.job", signedBytes + std::string(68, '\x5A')});
    return seeds;
}

}  // namespace fuzz
