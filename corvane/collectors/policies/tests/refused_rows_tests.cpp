// Rows the report database refuses, for the policy and user reports: each
// refused row leaves an error row naming what could not be written, so the
// table does not read as complete, and the run goes on with the next row.
#include <gtest/gtest.h>

#include <string>

#include "corvane/collectors/policies/tests/policy_report_fixture.h"

namespace corvane_test {
namespace {

struct RefusedCase {
    const char* report;  // a report type of GetPolicyDetails, or of GetUserDetails after "users:"
    const char* table;
    const char* message;  // the first refused row's error message
};

const RefusedCase kCases[] = {
    {"Password", "tblPasswordPolicy", "Couldn't write Password Policy to tblPasswordPolicy"},
    {"Account Lockout", "tblLockoutPolicy", "Couldn't write Account Lockout Policy to tblLockoutPolicy"},
    {"Audit", "tblAuditPolicy", "Couldn't write Audit account logon events to tblAuditPolicy"},
    {"User Rights Assignment", "tblPrivileges", "Couldn't write Privilege:Access this computer from network. to tblPrivileges"},
    {"IP Security", "tblIPPolicy", "Couldn't write Lab isolation to tblIPPolicy"},
    {"users:General", "tblUserMain", "Couldn't write User Info. of "},
    {"users:Groups", "tblGroups", "Couldn't write "},
};

// The report and its table, so the case reads the same in every run.
void PrintTo(const RefusedCase& refused, std::ostream* out) { *out << refused.report << " into " << refused.table; }

class RefusedRows : public PolicyReport, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRows, AreReportedAndTheRunGoesOn)
{
    sim::NetworkBuilder builder;
    builder.Workgroup("HOME")
        .Computer("ADMINWS")
        .Computer("SRV", {.major = 5, .minor = 2, .type = SV_TYPE_SERVER_NT | SV_TYPE_NT})
        .LocalAccount("alice", 1001)
        .LocalRight("SeNetworkLogonRight", {"Everyone"})
        .IpsecPolicy("Lab isolation");
    builder.Install();
    const std::string table = GetParam().table;
    Execute(("create trigger refuse before insert on " + table + " begin select raise(abort, 'refused'); end; " +
             "create trigger refuseChange before update on " + table + " begin select raise(abort, 'refused'); end")
                .c_str());

    const std::string report = GetParam().report;
    if (report.rfind("users:", 0) == 0)
        UserDetails("SRV", report.substr(6), "HOME");
    else
        Policy("SRV", report);

    EXPECT_EQ(Query(("select count(*) from " + table).c_str()), (Rows{{"0"}}));
    const Rows refused = Query("select ErrorNumber, ErrorMessage from tblError where ErrorMessage like 'Couldn''t%'");
    ASSERT_FALSE(refused.empty()) << report;
    EXPECT_EQ(refused[0][0], "0");
    EXPECT_EQ(refused[0][1].rfind(GetParam().message, 0), 0u) << refused[0][1];
    EXPECT_EQ(LinesWith("Couldn't write").size(), refused.size());
}

INSTANTIATE_TEST_SUITE_P(Reports, RefusedRows, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RefusedCase>& info) {
                             std::string name;
                             for (const char* c = info.param.table; *c; ++c) name += *c;
                             return name;
                         });

}  // namespace
}  // namespace corvane_test
