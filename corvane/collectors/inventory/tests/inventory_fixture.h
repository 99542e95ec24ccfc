// The inventory reports as the reporting application runs them: Corvane by
// ProgID, the member by name, into the test's report database; every
// handle released at the end.
#pragma once

#include <string>
#include <vector>

#include "corvane/collectors/domain/tests/domain_report_fixture.h"
#include "platform/sim/network.h"
#include "platform/ui/message_boxes.h"

namespace corvane_test {

class InventoryReport : public DomainReport {
protected:
    void SetUp() override
    {
        DomainReport::SetUp();
        sim::ResetNetwork();
        winui::ForgetMessageBoxes();
    }
    void TearDown() override
    {
        EXPECT_EQ(sim::OutstandingResources().handles, 0u) << "handles left";
        sim::ResetNetwork();
        DomainReport::TearDown();
    }

    // A three-argument member (server, report type, database).
    void Run(LPCOLESTR member, const std::string& server, const std::string& reportType)
    {
        ASSERT_EQ(Call(member, {Arg(FromUtf8(server)), Arg(FromUtf8(reportType)), Db()}), S_OK);
    }

    Rows ErrorRows() const { return Query("select Src, ReportName, ErrorNumber, ErrorItemName from tblError"); }
    Rows StatusRows() const { return Query("select Src, ReportName, ReportStatus from tblStatus"); }
};

}  // namespace corvane_test
