/*
 * Builds the surroundings of each test and wraps the COM calls the tests make. SetUp prepares the
 * network, the Tasks folder and the registered modules; Scheduler then creates the object that Get
 * and Read call by name, and the job file helpers look at the same folder from outside COM.
 */
#include "brindle_testing.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/com/server_modules.h"
#include "platform/sim/network.h"

namespace brindle_testing {

void BrindleTest::SetUp()
{
    sim::ResetNetwork();
    m_tasksFolder = m_registry.File() + ".tasks";
    std::filesystem::create_directories(m_tasksFolder);
    ::setenv("CORVANE_TASKS_FOLDER", m_tasksFolder.c_str(), 1);
    // A failed ASSERT ends SetUp and skips the test body, but TearDown still runs.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_EQ(comrt::CallServerExport(MSTASK_MODULE, "DllRegisterServer"), S_OK);
    ASSERT_EQ(comrt::CallServerExport(BRINDLE_MODULE, "DllRegisterServer"), S_OK);
}

void BrindleTest::TearDown()
{
    CoUninitialize();
    // Counted after CoUninitialize, so what its shutdown frees is not taken for a leak.
    sim::Outstanding left = sim::OutstandingResources();
    EXPECT_EQ(left.localBlocks, 0u) << "local blocks left";
    EXPECT_EQ(left.handles, 0u) << "handles left";
    ::unsetenv("CORVANE_TASKS_FOLDER");
    sim::ResetNetwork();
}

void BrindleTest::Network(const std::string& json) { sim::InstallNetwork(sim::ParseNetwork(json, "test network")); }

ComPtr<IDispatch> BrindleTest::Scheduler(const char16_t* computer)
{
    CLSID clsid{};
    ComPtr<IDispatch> object;
    EXPECT_EQ(CLSIDFromProgID(u"Brindle.JobScheduler", &clsid), S_OK);
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, object.PutVoid()), S_OK);
    // Null leaves ComputerName unset, which differs from setting an empty name.
    if (computer) {
        Var ignored;
        EXPECT_EQ(CallByName(object.Get(), u"ComputerName", {comrt::BstrArg(computer)}, &ignored,
                             DISPATCH_PROPERTYPUT)
                      .hr,
                  S_OK);
    }
    return object;
}

Var BrindleTest::Get(IDispatch* object, const char16_t* name, std::vector<VARIANT> args, WORD flags)
{
    Var result;
    Outcome outcome = CallByName(object, name, std::move(args), &result, flags);
    // EXPECT, because ASSERT cannot be used in a function that returns a value; after a failure
    // the test goes on with whatever the result holds.
    EXPECT_EQ(outcome.hr, S_OK) << ToUtf8(name) << ": " << outcome.description;
    return result;
}

std::string BrindleTest::Read(IDispatch* object, const char16_t* property)
{
    Var value = Get(object, property, {}, DISPATCH_PROPERTYGET);
    // The "?" makes a comparison with the expected text fail visibly when the value is no string.
    return value.vt == VT_BSTR ? ToUtf8(value.bstrVal) : "?";
}

sim::JobFile BrindleTest::JobFileOf(const std::string& file)
{
    std::ifstream in(m_tasksFolder + "/" + file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    sim::JobFile job;
    std::string error;
    EXPECT_TRUE(sim::ReadJobFile(bytes.str(), job, error)) << file << ": " << error;
    return job;
}

bool BrindleTest::JobFileExists(const std::string& file) const
{
    return std::filesystem::exists(m_tasksFolder + "/" + file);
}

void BrindleTest::WriteJobFileBytes(const std::string& file, const std::string& bytes)
{
    // Replaces an existing file; the temporary stream closes it at the end of the statement.
    std::ofstream(m_tasksFolder + "/" + file, std::ios::binary) << bytes;
}

}  // namespace brindle_testing
