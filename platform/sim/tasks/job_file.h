// The Task Scheduler 1.0 job file (".job"): a fixed-length section of 68
// bytes, then a variable-length section with the running-instance count,
// the application name, parameters, working directory, author and comment
// (counted UTF-16 texts), the user data, the reserved data, the triggers
// and an optional signature.  All numbers are little-endian.
//
// The reader takes files from anywhere (a Tasks folder on disk, a
// description): every length and offset is checked against the file's size,
// and a damaged file is refused with a sentence saying what is wrong.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform_api.h"
#include "platform/taskschd.h"

namespace sim {

constexpr size_t kJobFixedLength = 68;
constexpr uint16_t kJobFileVersion = 1;
constexpr uint16_t kJobProductVersionXp = 0x0501;
constexpr uint16_t kJobTriggerSize = 48;
constexpr uint32_t kJobReservedSize = 8;  // start error and task flags
constexpr size_t kJobSignatureLength = 68;  // version, client version, 64 bytes
// A text's count of characters, terminator included, is 16 bits.
constexpr size_t kJobMaxTextLength = 0xFFFE;

struct JobFile {
    uint16_t productVersion = kJobProductVersionXp;
    uint16_t fileVersion = kJobFileVersion;
    GUID uuid{};
    uint16_t errorRetryCount = 0;
    uint16_t errorRetryInterval = 0;
    uint16_t idleDeadline = 60;  // minutes
    uint16_t idleWait = 10;      // minutes
    uint32_t priority = 0x20;    // NORMAL_PRIORITY_CLASS
    uint32_t maxRunTime = 259200000;  // milliseconds; 0xFFFFFFFF: unlimited
    uint32_t exitCode = 0;
    HRESULT status = SCHED_S_TASK_HAS_NOT_RUN;
    uint32_t flags = 0;     // TASK_FLAG_*
    SYSTEMTIME lastRun{};   // local time; all zeros: never ran
    uint16_t runningInstances = 0;
    WString application;
    WString parameters;
    WString workingDirectory;
    WString author;
    WString comment;
    std::string userData;
    bool hasReserved = true;  // the 8 bytes of start error and task flags
    HRESULT startError = 0;
    uint32_t taskFlags = 0;
    std::vector<TASK_TRIGGER> triggers;
    // The signature as read (a file that carries one); never written back,
    // since it would no longer match a changed task.
    std::optional<std::string> signature;

    bool NeverRan() const { return lastRun.wYear == 0 && lastRun.wMonth == 0 && lastRun.wDay == 0; }
};

// The file's bytes; false, with `error` saying what does not fit (and
// `bytes` unchanged), when a text is longer than kJobMaxTextLength or the
// triggers would start beyond the 16-bit offset that points to them.
PLATFORM_API bool WriteJobFile(const JobFile& job, std::string& bytes, std::string& error);

// Reads `bytes` into `job`; false, with `error` saying what is damaged (and
// `job` in an unspecified state), when the bytes are not a job file.
PLATFORM_API bool ReadJobFile(std::string_view bytes, JobFile& job, std::string& error);

}  // namespace sim
