// What a description says about a computer's scheduled tasks: the state of
// its Task Scheduler service and the job files its Tasks folder holds at
// the start (each a real job file's bytes, written by the loader from the
// fields described or read from a file).  The scheduler changes them only
// in its own store (task_store.h); the network stays as loaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sim/file_system.h"

namespace sim {

enum class SchedulerState : uint8_t { Running, Stopped, NotInstalled };

struct DescribedJob {
    WString file;       // "Backup.job"
    std::string bytes;  // the job file
    OwnSecurity security;  // nothing of its own: what the Tasks folder passes on
    bool hasAccount = false;
    WString account;    // the account it runs under ("" the local system account)
};

struct TaskFolderDescription {
    SchedulerState scheduler = SchedulerState::Running;
    // The local computer only: a folder of this machine that holds its job
    // files, read and written as they are (empty: the store keeps them).
    std::string hostFolder;
    std::vector<DescribedJob> jobs;
};

}  // namespace sim
