// jobfile-dump FILE...: the fields of Task Scheduler job files (.job), one
// per line, as the format lays them out; a damaged file is named with the
// reason and the exit status is 1.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/sim/tasks/job_file.h"
#include "platform/wtext.h"

namespace {

// The table is indexed by the enum value itself, so its order must stay that of TASK_TRIGGER_TYPE:
// 0 is "once", 7 is "at logon". The cast to unsigned turns a negative value into a large one, so
// one comparison covers both ends, and a type of 8 or more prints as "?".
const char* TypeName(TASK_TRIGGER_TYPE type)
{
    static const char* const names[] = {"once",       "daily", "weekly",       "monthly by date",
                                        "monthly by day of week", "on idle", "at system start", "at logon"};
    return static_cast<unsigned>(type) < 8 ? names[type] : "?";
}

std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

std::string Time(const SYSTEMTIME& t)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    return text;
}

void Dump(const sim::JobFile& job)
{
    // The text is 36 characters, 32 hex digits and four dashes, so it needs 37 bytes with its
    // terminator.
    char uuid[40];
    std::snprintf(uuid, sizeof uuid, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", job.uuid.Data1,
                  job.uuid.Data2, job.uuid.Data3, job.uuid.Data4[0], job.uuid.Data4[1], job.uuid.Data4[2],
                  job.uuid.Data4[3], job.uuid.Data4[4], job.uuid.Data4[5], job.uuid.Data4[6], job.uuid.Data4[7]);
    // Hex takes unsigned bits, hence the cast of the status. The texts go through ToUtf8 because
    // std::cout is a narrow stream. Time is called only when NeverRan() is false, so an unset last
    // run is not printed as a date.
    std::cout << "  product version     " << Hex(job.productVersion) << "\n"
              << "  job uuid            {" << uuid << "}\n"
              << "  error retry         " << job.errorRetryCount << " times, every " << job.errorRetryInterval
              << " min\n"
              << "  idle                wait " << job.idleWait << " min, deadline " << job.idleDeadline << " min\n"
              << "  priority            " << Hex(job.priority) << "\n"
              << "  maximum run time    " << job.maxRunTime << " ms\n"
              << "  exit code           " << job.exitCode << "\n"
              << "  status              " << Hex(static_cast<uint32_t>(job.status)) << "\n"
              << "  flags               " << Hex(job.flags) << "\n"
              << "  last run            " << (job.NeverRan() ? std::string("never") : Time(job.lastRun)) << "\n"
              << "  running instances   " << job.runningInstances << "\n"
              << "  application         " << ToUtf8(job.application) << "\n"
              << "  parameters          " << ToUtf8(job.parameters) << "\n"
              << "  working directory   " << ToUtf8(job.workingDirectory) << "\n"
              << "  author              " << ToUtf8(job.author) << "\n"
              << "  comment             " << ToUtf8(job.comment) << "\n"
              << "  user data           " << job.userData.size() << " bytes\n"
              << "  signature           " << (job.signature ? "present" : "none") << "\n"
              << "  triggers            " << job.triggers.size() << "\n";
    for (size_t i = 0; i < job.triggers.size(); ++i) {
        const TASK_TRIGGER& t = job.triggers[i];
        // The longest line this format can give stays under 200 characters. The three data words
        // are the raw start of the type union, shown without regard to the trigger type: for a
        // weekly trigger the first is the interval in weeks and the second the mask of days.
        char line[256];
        std::snprintf(line, sizeof line,
                      "    %zu: %s, begins %04u-%02u-%02u at %02u:%02u, flags 0x%X, duration %u min, interval %u min, "
                      "data 0x%04X 0x%04X 0x%04X",
                      i + 1, TypeName(t.TriggerType), t.wBeginYear, t.wBeginMonth, t.wBeginDay, t.wStartHour,
                      t.wStartMinute, t.rgFlags, t.MinutesDuration, t.MinutesInterval,
                      reinterpret_cast<const uint16_t*>(&t.Type)[0], reinterpret_cast<const uint16_t*>(&t.Type)[1],
                      reinterpret_cast<const uint16_t*>(&t.Type)[2]);
        std::cout << line;
        // The end date fields have a meaning only with this flag, so a trigger without an end
        // prints none.
        if (t.rgFlags & TASK_TRIGGER_FLAG_HAS_END_DATE)
            std::cout << ", ends " << t.wEndYear << "-" << t.wEndMonth << "-" << t.wEndDay;
        std::cout << "\n";
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: jobfile-dump FILE.job...\n";
        return 2;
    }
    // A file that fails sets the status to 1 and the loop goes on, so one bad file does not hide
    // the others. Status 2 is kept for a call without files.
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::cerr << "jobfile-dump: cannot read " << argv[i] << "\n";
            status = 1;
            continue;
        }
        // ReadJobFile wants the whole file as one string. Inserting an empty file sets the failbit
        // of this string stream, but str() still gives an empty string, and ReadJobFile is left to
        // judge it.
        std::ostringstream bytes;
        bytes << in.rdbuf();
        sim::JobFile job;
        std::string error;
        if (!sim::ReadJobFile(bytes.str(), job, error)) {
            std::cerr << "jobfile-dump: " << argv[i] << " is damaged: " << error << "\n";
            status = 1;
            continue;
        }
        std::cout << argv[i] << " (" << bytes.str().size() << " bytes)\n";
        Dump(job);
    }
    return status;
}
