// The printers, current-sessions and open-files reports as a host runs
// them: GetResourceDetails called by name on a Corvane object created by
// ProgID, against small networks of a file server, and the rows of
// tblPrinter, tblCurrent and tblOpenFiles read back.
#pragma once

#include <functional>
#include <string>
#include <vector>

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

    // Host-recordset mode with the host's status and error recordsets in
    // place, and rsSQLConnct on `table` (none: left as it is).
    void HostMode(const char* table = nullptr)
    {
        PutNumber(OLESTR("IsMDB"), 0);
        PutHostRecordset(OLESTR("rsStatus"), "Select * from tblStatus where 1=2");
        PutHostRecordset(OLESTR("rsErrorInfo"), "Select * from tblError where 1=2");
        if (table) PutHostRecordset(OLESTR("rsSQLConnct"), std::string("Select * from ") + table + " where 1=2");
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
    // A server's access rule, and what a report over it leaves.
    struct AccessCase {
        const char* what;
        const char* interactive;  // bstrInteractive
        std::function<void(sim::NetworkBuilder&)> access;
        size_t rows;
        Rows errors;       // code and item
        const char* step;  // a log line names it (none: no report)
    };
    // The access rules the session and open-file lists meet: SRV wants a
    // connection and takes the current logon; refuses it; keeps denying
    // after it.
    static void TakesTheLogon(sim::NetworkBuilder& srv)
    {
        srv.DeniesUntilConnected("CORP\\admin", "pw").AcceptsCurrentLogon();
    }
    static void RefusesTheLogon(sim::NetworkBuilder& srv) { srv.DeniesUntilConnected("CORP\\admin", "pw"); }
    static void KeepsDenying(sim::NetworkBuilder& srv) { TakesTheLogon(srv.KeepsDenying()); }

    // `type` over SRV with `contents` and each case's access rule;
    // `table` is emptied between the cases.
    void RunAccessCases(const char* type, const std::function<void(sim::NetworkBuilder&)>& contents,
                        const std::vector<AccessCase>& cases, const char* table)
    {
        for (const AccessCase& c : cases) {
            InstallServer([&](sim::NetworkBuilder& srv) {
                contents(srv);
                c.access(srv);
            });
            PutText(OLESTR("bstrInteractive"), FromUtf8(c.interactive));
            Run(type);
            EXPECT_EQ(Query(std::string("select count(*) from ") + table)[0][0], std::to_string(c.rows)) << c.what;
            EXPECT_EQ(Query("select ErrorNumber, ErrorItemName from tblError"), c.errors) << c.what;
            if (c.step) {
                EXPECT_FALSE(LinesWith(c.step).empty()) << c.what;
            }
            ClearTables();
            Execute((std::string("delete from ") + table).c_str());
            sim::ResetNetwork();
        }
    }

    // The error rows without the source and report columns: code, item, message.
    Rows Errors() const { return Query("select ErrorNumber, ErrorItemName, ErrorMessage from tblError order by rowid"); }
};

}  // namespace corvane_test
