// The built corvane-host driving the Pellmoor module: lists of names as
// NAME[i]=VALUE lines by default and as one JSON array with --json.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host_process.h"

namespace host_test {
namespace {

using testing::HasSubstr;

// Each test registers the module in a registry file in its own temporary folder, then runs the
// host once per case of a table and compares exit status and output text. Call puts the options,
// the verb and the class in front of a case's arguments, so a table row holds only what differs.
// The expected lists follow from the computers and domains described here.
const char* const kNetwork = R"({
  "local": "HQ01",
  "domains": [{"name": "CORP"}, {"name": "LAB", "workgroup": true}],
  "computers": [
    {"name": "HQ01", "domain": "CORP", "version": "6.1", "type": ["WORKSTATION", "NT"]},
    {"name": "HQDC", "domain": "CORP", "version": "5.2",
     "type": ["WORKSTATION", "SERVER", "NT", "SERVER_NT", "DOMAIN_CTRL"]},
    {"name": "HQXP", "domain": "CORP", "version": "5.1", "type": ["WORKSTATION", "NT"]},
    {"name": "LABPC", "domain": "LAB", "version": "6.3", "type": ["WORKSTATION", "NT"]}
  ]
})";

class PellmoorHost : public testing::Test {
protected:
    void SetUp() override
    {
        // Registration comes first because the later calls use the same registry file. A failed
        // assertion here keeps the test body from running.
        HostRun run = RunHost({"register", PELLMOOR_MODULE}, registry_);
        ASSERT_EQ(run.status, 0) << run.err;
    }
    HostRun Call(std::vector<std::string> args)
    {
        // The case {"GetDomainList"} runs as --network FILE call Pellmoor.ScanProfileHelper
        // GetDomainList. The vector is a copy, so the case table stays as written.
        args.insert(args.begin(), {"--network", network_, "call", "Pellmoor.ScanProfileHelper"});
        return RunHost(args, registry_);
    }

    // Declared first because the two paths below are made from it, and destroyed last.
    TempDir dir_;
    std::string registry_ = dir_.File("class-registry.json");
    std::string network_ = dir_.Write("network.json", kNetwork);
};

TEST_F(PellmoorHost, ComputerListsPrintAsLinesOrAsJson)
{
    // Filter 0 gives the three CORP computers in the order described and leaves out LABPC, which
    // is in LAB. The domain matches in either case, and only --json writes the success flag in
    // lower case.
    const struct {
        std::vector<std::string> args;
        const char* out;
    } cases[] = {
        {{"GetComputerList", "CORP", "ui4:0"},
         "pvarEntriesRead=3\npvarComputers[0]=HQ01\npvarComputers[1]=HQDC\npvarComputers[2]=HQXP\npbSuccess=True\n"},
        {{"--json", "GetComputerList", "CORP", "ui4:0"},
         "pvarEntriesRead=3\npvarComputers=[\"HQ01\",\"HQDC\",\"HQXP\"]\npbSuccess=true\n"},
        // 5.1 workstations and 5.2 servers.
        {{"--json", "GetComputerList", "corp", "ui4:0x30"},
         "pvarEntriesRead=2\npvarComputers=[\"HQDC\",\"HQXP\"]\npbSuccess=true\n"},
        // No match: the computers stay empty.
        {{"GetComputerList", "CORP", "ui4:0x4000"}, "pvarEntriesRead=0\npvarComputers=\npbSuccess=True\n"},
        {{"--json", "GetComputerList", "CORP", "ui4:0x4000"},
         "pvarEntriesRead=0\npvarComputers=null\npbSuccess=true\n"},
        {{"--json", "GetDomainList"}, "pvarDomains=[\"CORP\",\"LAB\"]\npvarEntriesRead=2\npbSuccess=true\n"},
        {{"--put", "ErrorLogFileName=C:\\logs\\scan.log", "--json", "ErrorLogFileName"},
         "pVal=\"C:\\\\logs\\\\scan.log\"\n"},
    };
    for (const auto& c : cases) {
        HostRun run = Call(c.args);
        SCOPED_TRACE(testing::PrintToString(c.args));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
}

TEST_F(PellmoorHost, FailuresPrintTheServersDescription)
{
    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"--json", "GetComputerList", "NOWHERE", "ui4:0"},
         "GetComputerList failed: 0x800417E6 The list of servers for this workgroup is not currently available\n"},
        {{"GetComputerList", "CORP", "ui4:0x80000000"}, "GetComputerList failed: 0x80070057 Invalid OS type filter.\n"},
    };
    // A failed call ends with status 1 and leaves standard output empty, even with --json; the
    // message goes to standard error.
    for (const auto& c : cases) {
        HostRun run = Call(c.args);
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_THAT(run.err, HasSubstr(c.err));
    }
}

}  // namespace
}  // namespace host_test
