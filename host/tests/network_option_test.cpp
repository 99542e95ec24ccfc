// --network, run as the built corvane-host: the servers answer from the
// description it names, and a description that is refused stops the run
// before anything is attempted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "host_process.h"

namespace host_test {
namespace {

using testing::HasSubstr;

class NetworkOption : public testing::Test {
protected:
    void SetUp() override
    {
        HostRun run = RunHost({"register", CORVANE_MODULE}, registry_);
        ASSERT_EQ(run.status, 0) << run.err;
    }
    HostRun Host(const std::vector<std::string>& args) { return RunHost(args, registry_); }

    TempDir dir_;
    std::string registry_ = dir_.File("class-registry.json");
};

TEST_F(NetworkOption, TheServersAnswerFromTheSampleNetwork)
{
    const struct {
        const char* computer;
        const char* os;
    } cases[] = {
        {"CORPDC01", "Windows 2003 Server"},
        {"corpws03", "Windows 8.1 Enterprise"},
        {"\\\\NTWKS01", "Windows NT Workstation"},
        {"CORPVISTA", "Unknown"},  // unreachable
        {"CORPSQL01", "Unknown"},  // denies access until connected
    };
    for (const auto& c : cases) {
        HostRun run = Host({"--network", CORVANE_SAMPLE_NETWORK, "call", "Corvane.MirelInfo", "GetOS", c.computer});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, std::string("lptszOSName=") + c.os + "\n") << c.computer;
    }
    HostRun netbios = Host({"--network=" CORVANE_SAMPLE_NETWORK, "call", "Corvane.MirelInfo", "GetNETBIOSName",
                            "CORPSQL01", "CORP\\sqladmin", "Ledger!2012", "i4:1"});
    ASSERT_EQ(netbios.status, 0) << netbios.err;
    EXPECT_THAT(netbios.out, HasSubstr("bstrNetbiosComputerName=CORPSQL01\nbstrNetbiosDomainName=CORP\n"));
    EXPECT_THAT(netbios.out, HasSubstr("lErrorCode=0\n"));
}

TEST_F(NetworkOption, ARefusedDescriptionNamesFileAndFieldAndRunsNothing)
{
    const std::string typo =
        dir_.Write("typo.json", R"({"local": "PC1", "computers": [{"name": "PC1", "verison": "6.1"}]})");
    HostRun run = Host({"--network", typo, "call", "Corvane.MirelInfo", "GetOS", "PC1"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, HasSubstr(typo));
    EXPECT_THAT(run.err, HasSubstr("/computers/0/verison"));

    HostRun missing = Host({"--network", dir_.File("none.json"), "call", "Corvane.MirelInfo", "GetOS", "PC1"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_THAT(missing.err, HasSubstr("none.json"));

    HostRun noFile = Host({"--network"});
    EXPECT_EQ(noFile.status, 2);
    EXPECT_THAT(noFile.err, HasSubstr("--network needs a FILE"));
}

// --backend: the simulated network stays the default and answers as
// without the option; an unknown backend is a usage error before anything
// runs; the samba backend, where it is built, answers from the network it
// reaches, not from the simulated one.
TEST_F(NetworkOption, TheSimulatedNetworkIsTheDefaultBackend)
{
    for (const char* option : {"--backend=sim", ""}) {
        std::vector<std::string> args = {"--network", CORVANE_SAMPLE_NETWORK, "call", "Corvane.MirelInfo", "GetOS",
                                         "CORPDC01"};
        if (*option) args.insert(args.begin(), option);
        HostRun run = Host(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "lptszOSName=Windows 2003 Server\n") << option;
    }
}

TEST_F(NetworkOption, AnUnknownOrMissingBackendIsRefusedBeforeAnythingRuns)
{
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--backend", "nowhere", "call", "Corvane.MirelInfo", "GetOS", "PC1"},
         "unknown backend 'nowhere' (the backends are sim and samba)"},
        {{"--backend"}, "--backend needs a NAME"},
        {{"--backend="}, "--backend needs a NAME"},
    };
    for (const auto& c : cases) {
        HostRun run = Host(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.out, "");
        EXPECT_THAT(run.err, HasSubstr(c.message));
    }
}

TEST_F(NetworkOption, TheSambaBackendAnswersFromTheNetworkItReaches)
{
    if (!std::filesystem::exists(std::filesystem::path(CORVANE_HOST_EXE).parent_path() / "libwinsamba.so"))
        GTEST_SKIP() << "the samba backend is not built here (Samba's client libraries are missing)";
    // The local computer: the simulated network answers with its own; the
    // samba backend, with no server configured, has no computer to ask.
    HostRun simulated = Host({"call", "Corvane.MirelInfo", "GetNETBIOSName", "", "", "", "i4:0"});
    ASSERT_EQ(simulated.status, 0) << simulated.err;
    EXPECT_THAT(simulated.out, HasSubstr("lErrorCode=0\n"));
    for (const char* computer : {"", "NOSUCHHOST.INVALID"}) {
        HostRun run = Host({"--backend", "samba", "call", "Corvane.MirelInfo", "GetNETBIOSName", computer, "", "",
                            "i4:0"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_THAT(run.out, HasSubstr("bstrErrorDescription=The network path was not found."));
        EXPECT_THAT(run.out, HasSubstr("lErrorCode=53\n")) << computer;
    }
}

}  // namespace
}  // namespace host_test
