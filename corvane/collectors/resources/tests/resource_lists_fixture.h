// The printers, current-sessions and open-files reports as a host runs
// them: GetResourceDetails called by name on a Corvane object created by
// ProgID, against small networks of a file server, and the rows of
// tblPrinter, tblCurrent and tblOpenFiles read back.
#pragma once

#include <functional>

#include "corvane/collectors/resources/tests/resource_report_fixture.h"
#include "platform/netapi.h"
#include "platform/sim/network.h"

namespace corvane_test {

class ResourceLists : public ResourceReport {
protected:
    void TearDown() override
    {
        EXPECT_EQ(sim::OutstandingResources().netApiBuffers, 0u) << "network buffers left";
        ResourceReport::TearDown();
    }

    // CORP, this computer (ADMINWS) and the file server SRV, which `srv`
    // describes further.
    static void InstallServer(const std::function<void(sim::NetworkBuilder&)>& srv = {})
    {
        sim::NetworkBuilder builder;
        builder.Domain("CORP")
            .Computer("ADMINWS", {.major = 6, .minor = 1})
            .Computer("SRV", {.major = 6, .minor = 1, .type = 0x9003});
        if (srv) srv(builder);
        builder.Install();
    }

    // One report type of GetResourceDetails on `server`.
    void Run(const char* type, const char* server = "SRV")
    {
        ASSERT_EQ(Call(OLESTR("GetResourceDetails"),
                       {Arg(FromUtf8(server)), Arg(OLESTR("")), Arg(OLESTR("")), Arg(FromUtf8(type)), Db()}),
                  S_OK);
    }

    Rows PrinterRows() const
    {
        return Query(R"(select "Host Name", "Printer Name", "Port Name", "Share Name", "Driver Name")"
                     R"( from tblPrinter order by rowid)");
    }
    Rows SessionRows() const
    {
        return Query(R"(select "Host Name", "Client", "User", "Opens", "Time", "Idle Time")"
                     R"( from tblCurrent order by rowid)");
    }
    Rows OpenFileRows() const
    {
        return Query(R"(select "Host Name", "Open File", "Accessed By", "Locks", "Read", "Write", "Create")"
                     R"( from tblOpenFiles order by rowid)");
    }
    // The error rows without the source and report columns: code, item, message.
    Rows Errors() const { return Query("select ErrorNumber, ErrorItemName, ErrorMessage from tblError order by rowid"); }
};

}  // namespace corvane_test
