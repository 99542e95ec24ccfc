// "IP Security" end to end through COM: the IP security policies stored
// locally on the computer, the other IP security objects beside them
// skipped, and a computer without any.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "corvane/collectors/policies/tests/policy_report_fixture.h"

namespace corvane_test {
namespace {

const char* const kRows = R"(select "Host Name", "Policy Name", "Description" from tblIPPolicy order by rowid)";
const char* const kLocal = "HKLM\\SOFTWARE\\Policies\\Microsoft\\Windows\\IPSec\\Policy\\Local";

class IpSecurity : public PolicyReport {
protected:
    void SetUp() override
    {
        PolicyReport::SetUp();
        sim::NetworkBuilder()
            .Workgroup("HOME")
            .Computer("ADMINWS")
            .Computer("SRV", {.major = 5, .minor = 2})
            .IpsecPolicy("Server (Request Security)", "For all IP traffic, always request security using Kerberos trust.")
            .IpsecPolicy("Secure Server (Require Security)", "For all IP traffic, always require security.")
            .IpsecPolicy("Lab isolation")  // no description
            .IpsecPolicy("All IP Traffic", "Matches all IP packets from this computer to any other computer.",
                         "ipsecFilter")
            .IpsecPolicy("Request Security (Optional)", "", "ipsecNegotiationPolicy")
            .Key(std::string(kLocal) + "\\ipsecPolicy{00000000-0000-0000-0000-00000000000A}")
            .Value("ClassName", "IPSECPOLICY")  // the class in another letter case
            .Value("ipsecName", "Upper case class")
            .Key(std::string(kLocal) + "\\ipsecPolicy{00000000-0000-0000-0000-00000000000B}")
            .Denied()  // no row, an error row naming it
            .Computer("PLAIN", {.major = 5, .minor = 1})
            .Computer("NOREMOTE")
            .FailsWith("RegConnectRegistryW", 1722)
            .Computer("GONE", {.reachable = false})
            .Computer("NOLIST", {.major = 5, .minor = 2})
            .IpsecPolicy("Server (Request Security)")
            .FailsWith("RegEnumKeyExW", 1726)
            .Install();
    }
};

TEST_F(IpSecurity, OnlyPoliciesAreListed)
{
    Policy("SRV", "IP Security");
    // The policies in the order the registry lists their keys.
    Rows rows = Query(kRows);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (Rows{{"SRV", "Lab isolation", ""},
                          {"SRV", "Secure Server (Require Security)", "For all IP traffic, always require security."},
                          {"SRV", "Server (Request Security)",
                           "For all IP traffic, always request security using Kerberos trust."},
                          {"SRV", "Upper case class", ""}}));
    // A stored object that cannot be read may be a policy: the report says
    // which, rather than read as complete without it.
    EXPECT_EQ(ErrorMessages(),
              (Rows{{"SRV", "5",
                     "SOFTWARE\\POLICIES\\MICROSOFT\\WINDOWS\\IPSEC\\POLICY\\LOCAL\\ipsecPolicy{00000000-0000-0000-0000-"
                     "00000000000B}",
                     "Access is denied."}}));
    EXPECT_EQ(Status(), (Rows{{"SRV", "IP Security", "D"}}));
}

TEST_F(IpSecurity, AListOfPoliciesThatCannotBeReadIsReported)
{
    Policy("NOLIST", "IP Security");
    EXPECT_EQ(Query(kRows), Rows{});
    EXPECT_EQ(ErrorMessages(), (Rows{{"NOLIST", "1726", "IP Security Policy", "The remote procedure call failed."}}));
    EXPECT_EQ(LinesWith("IP Security-CPolicyCls-GetIPSecurityPolicy").size(), 1u);
}

TEST_F(IpSecurity, AComputerWithoutStoredPoliciesWritesNothingAndReportsNothing)
{
    Policy("PLAIN", "ip security");
    EXPECT_EQ(Query(kRows), Rows{});
    EXPECT_EQ(Errors(), Rows{});
    EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

TEST_F(IpSecurity, ARegistryThatCannotBeReachedIsReported)
{
    Policy("NOREMOTE", "IP Security");
    Policy("GONE", "IP Security");
    EXPECT_EQ(Errors(), (Rows{{"NOREMOTE", "IP Security", "1722", "IP Security Policy"},
                              {"GONE", "IP Security", "53", "IP Security Policy"}}));
    EXPECT_EQ(LinesWith("IP Security-CPolicyCls-GetIPSecurityPolicy").size(), 2u);
    EXPECT_EQ(LinesWith("C -CPolicyCls-RConnect-1").size(), 2u);  // the connection's own lines

    Execute("delete from tblError; drop table tblIPPolicy");
    Policy("SRV", "IP Security");
    EXPECT_EQ(Errors(), (Rows{{"SRV", "IP Security", "0", "IP Security Policy"}}));
    EXPECT_EQ(LinesWith("Exception in GetIPSecurityPolicy, Code(HEX) = 80004003").size(), 1u);
}

}  // namespace
}  // namespace corvane_test
