// Test support for driving the built Brindle module through COM, as a host
// does: a class registry of the test's own with the Task Scheduler module
// and Brindle registered, JobScheduler created by ProgID, members invoked by
// name.  The local computer's Tasks folder is a fresh folder of this
// machine, so the tests read the job files Brindle wrote.
#pragma once

#include <string>

#include "pellmoor/tests/pellmoor_testing.h"
#include "platform/sim/tasks/job_file.h"

namespace brindle_testing {

using namespace pellmoor_testing;

inline VARIANT I4(LONG value) { return comrt::I4Arg(value); }
inline VARIANT Missing()
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
}

class BrindleTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Installs a network description (JSON text).
    void Network(const std::string& json);
    ComPtr<IDispatch> Scheduler(const char16_t* computer = nullptr);

    // A member call that must succeed; its [out, retval] value.
    Var Get(IDispatch* object, const char16_t* name, std::vector<VARIANT> args = {}, WORD flags = DISPATCH_METHOD);
    std::string Read(IDispatch* object, const char16_t* property);
    // The job file the local Tasks folder holds, read.
    sim::JobFile JobFileOf(const std::string& file);
    bool JobFileExists(const std::string& file) const;
    void WriteJobFileBytes(const std::string& file, const std::string& bytes);

    ScopedRegistry m_registry;
    std::string m_tasksFolder;
};

}  // namespace brindle_testing
