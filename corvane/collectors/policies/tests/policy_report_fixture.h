// The policy reports as the reporting application runs them: Corvane
// created by ProgID and GetPolicyDetails called by name against a network
// of the test's own, into the test's report database; every buffer and
// handle the reports obtained must be released when a test ends.
#pragma once

#include <string>

#include "corvane/collectors/users/tests/user_report_fixture.h"

namespace corvane_test {

class PolicyReport : public UserReport {
protected:
    void Policy(const std::string& server, const std::string& reportType)
    {
        ASSERT_EQ(Call(OLESTR("GetPolicyDetails"), {Arg(FromUtf8(server)), Arg(FromUtf8(reportType)), Db()}), S_OK);
    }
    // The error rows with their messages.
    Rows ErrorMessages() const
    {
        return Query("select Src, ErrorNumber, ErrorItemName, ErrorMessage from tblError order by rowid");
    }
};

}  // namespace corvane_test
