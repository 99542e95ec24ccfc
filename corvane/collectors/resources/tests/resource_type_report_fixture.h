// The replication, data-source and scheduled-task reports as a host runs
// them: Corvane (and the Task Scheduler module it creates the scheduler
// from) registered in the test's class registry, GetResourceDetails called
// by name with the report type, and the rows read back from the report
// database.
#pragma once

#include <gtest/gtest.h>

#include "corvane/collectors/resources/tests/resource_report_fixture.h"
#include "platform/com/server_modules.h"

namespace corvane_test {

class ResourceTypeReport : public ResourceReport {
protected:
    void SetUp() override
    {
        ResourceReport::SetUp();
        ASSERT_EQ(comrt::CallServerExport(MSTASK_MODULE, "DllRegisterServer"), S_OK);
    }
    void TearDown() override
    {
        EXPECT_EQ(sim::OutstandingResources().netApiBuffers, 0u) << "network buffers left";
        ResourceReport::TearDown();
    }

    // GetResourceDetails for `server` with the report type `type`.
    void Run(const char* server, const char* type, const char* user = "", const char* password = "")
    {
        ASSERT_EQ(Call(OLESTR("GetResourceDetails"), {Arg(FromUtf8(server)), Arg(FromUtf8(user)),
                                                      Arg(FromUtf8(password)), Arg(FromUtf8(type)), Db()}),
                  S_OK);
    }
    void ClearReportTables() const
    {
        Execute("delete from tblReplications; delete from tblDSN; delete from tblScheduledTasks;"
                "delete from tblError; delete from tblStatus;");
    }
};

}  // namespace corvane_test
