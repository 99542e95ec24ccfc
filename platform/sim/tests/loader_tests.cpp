// The network description: what it holds once loaded, what it refuses
// (with the file, the line or the JSON path in the message), and how the
// library finds it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/handles.h"
#include "platform/kernel.h"
#include "platform/netapi.h"
#include "sim_test.h"

using namespace simtest;

namespace {

// The fixture adds no network of its own: each test parses, loads or installs what it needs. A
// description goes through ParseNetwork or a file loader, which report a refusal as a LoadError or
// a returned message, and an accepted one is then looked at through DescribeNetwork or the network
// calls themselves.
class Loader : public SimTest {};

TEST_F(Loader, RefusesBadDescriptionsAndSaysWhere)
{
    const Refusal refusals[] = {
        {"{\"computers\": [\n  {\"name\": \"A\",}\n]}", "test.json: line 2, column 16: syntax error"},
        {"", "test.json: line 1, column 1: syntax error"},
        {"[]", "test.json: /: expected an object"},
        {R"({"computers": [{"name": "A", "verison": "5.0"}]})",
         "test.json: /computers/0/verison: unknown field \"verison\""},
        {R"({"computres": []})", "test.json: /computres: unknown field"},
        {R"({"computers": [{"name": "A"}, {"name": "B"}, {"name": "a"}]})",
         "test.json: /computers/2/name: duplicate computer name \"a\" (also at /computers/0/name)"},
        {R"({"computers": [{"name": "A", "name": "B"}]})", "test.json: /computers/0/name: duplicate field \"name\""},
        {R"({"computers": [{"name": "A"}, {"name": "B", "version": "16.0"}]})",
         "test.json: /computers/1/version: out of range: \"16.0\" (major 1 to 15, minor 0 to 255)"},
        {R"({"computers": [{"name": "A", "version": 5.1}]})", "/computers/0/version: expected a text"},
        {R"({"computers": [{"name": "A", "version": "five"}]})", "/computers/0/version: expected a version"},
        {R"({"computers": [{"name": "A", "reachable": "no"}]})", "/computers/0/reachable: expected true or false"},
        {R"({"computers": [{"name": "A", "platform": -1}]})", "/computers/0/platform: out of range"},
        {R"({"computers": [{"name": "A", "type": ["NT", "SERVR"]}]})",
         "/computers/0/type/1: unknown server type \"SERVR\""},
        {R"({"computers": [{"name": "A", "domain": "NOPE"}]})", "/computers/0/domain: unknown domain \"NOPE\""},
        {R"({"domains": [{"name": "D", "trusts": ["X"]}]})", "/domains/0/trusts/0: unknown domain \"X\""},
        {R"({"domains": [{"name": "D", "browser": ["X"]}]})", "/domains/0/browser/0: unknown computer \"X\""},
        {R"({"domains": [{"name": "W", "workgroup": true, "trusts": []}]})",
         "/domains/0/trusts: a workgroup has no trusts"},
        {R"({"domains": [{"name": "D"}, {"name": "d"}]})", "/domains/1/name: duplicate domain name"},
        {R"({"computers": [{"name": "NAME-LONGER-THAN-15"}]})", "/computers/0/name: invalid computer name"},
        {R"({"computers": [{"name": "A", "addresses": ["10.0.0.300"]}]})",
         "/computers/0/addresses/0: expected a dotted IPv4"},
        {R"({"computers": [{"name": "A", "architecture": "arm"}]})", "/computers/0/architecture: expected \"x86\""},
        {R"({"computers": [{"name": "A", "access": {"denial": 5, "credentials": [{"user": "u", "pasword": "p"}]}}]})",
         "/computers/0/access/credentials/0/pasword: unknown field"},
        {R"({"computers": [{"name": "A", "faults": [{"operation": "NetServerGetInf", "status": 5}]}]})",
         "/computers/0/faults/0/operation: unknown operation \"NetServerGetInf\""},
        {R"({"computers": [{"name": "A", "faults": [{"operation": "NetServerGetInfo"}]}]})",
         "/computers/0/faults/0: a fault has exactly one of"},
        {R"({"computers": [{"name": "A", "registry": {"HKXX\\SOFTWARE": {}}}]})", "unknown registry root \"HKXX\""},
        {R"({"computers": [{"name": "A", "registry": {"HKLM\\A\\\\B": {}}}]})", "empty key name"},
        {R"({"computers": [{"name": "A", "registry": {"HKLM\\A": {"values": {"v": {"dword": 4294967296}}}}}]})",
         "/computers/0/registry/HKLM\\A/values/v/dword: out of range"},
        {R"({"computers": [{"name": "A", "registry": {"HKLM\\A": {"values": {"v": {"binary": "0g"}}}}}]})",
         "expected hexadecimal bytes"},
        {R"({"computers": [{"name": "A", "registry": {"HKLM\\A": {"written": "yesterday"}}}]})",
         "/computers/0/registry/HKLM\\A/written: expected a UTC time"},
        {R"({"computers": [{"name": "A", "registry": {"HKLM\\A": {"security": {"dacl": [{"sid": "S-1-X", "mask": 1}]}}}}]})",
         "/computers/0/registry/HKLM\\A/security/dacl/0/sid: expected a SID"},
        {R"({"local": "NOPE", "computers": [{"name": "A"}]})", "/local: unknown computer \"NOPE\""},
        {R"({"logon": {"user": "u", "prompt": "maybe"}})", "/logon/prompt: expected \"decline\""},
        {R"({"computers": {"name": "A"}})", "/computers: expected a list"},
    };
    ExpectRefusals(refusals);
}

// Brackets alone once made the loader keep a path per level, memory by the
// square of the file's length: 200 KB of them took gigabytes.
TEST_F(Loader, NestingDeeperThanAnyDescriptionIsRefused)
{
    struct Case {
        std::string json;
        std::string message;
    };
    // Puts the brackets where a registry belongs, so that the depth is also checked far inside an
    // otherwise ordinary description.
    const std::string registry = R"({"computers": [{"name": "A", "registry": )";
    // Both descriptions are wrong in another way too, a list standing where an object belongs, but
    // the depth is reported first. The path is cut short and ends in "...", so that the message
    // does not grow with the nesting.
    const Case cases[] = {
        {std::string(100000, '[') + std::string(100000, ']'),
         "test.json: /0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0...: nested more than 512 levels deep"},
        {registry + std::string(1000, '[') + std::string(1000, ']') + "}]}",
         "test.json: /computers/0/registry/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/...: nested more than 512 levels "
         "deep"},
    };
    for (const Case& c : cases) {
        try {
            sim::ParseNetwork(c.json, "test.json");
            // Reached only if the parse did not throw. The failure is recorded and the loop goes
            // on to the next case.
            ADD_FAILURE() << "loaded";
        } catch (const sim::LoadError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
    // As deep as a description of nested folders goes, and deeper, is fine.
    std::string deep = registry + "{\"HKLM\\\\A\": {\"values\": {\"v\": ";
    // The text before these brackets has already opened six levels, from the root object down to
    // "values". With 400 more that makes 406, under the limit of 512.
    for (int i = 0; i < 400; ++i) deep += "[";
    deep += std::string(400, ']') + "}}}}]}";
    try {
        sim::ParseNetwork(deep, "test.json");
    } catch (const sim::LoadError& error) {
        // A list is no registry value, so this description may be refused for that. The test asks
        // only that the reason is not the depth.
        EXPECT_EQ(std::string(error.what()).find("nested"), std::string::npos) << error.what();
    }
}

TEST_F(Loader, ARefusedFileLeavesTheInstalledNetworkAsItWas)
{
    // The network that must still be in place after the failed load.
    sim::NetworkBuilder().Workgroup("W").Computer("FIRST").Install();
    // The process id keeps test programs running at the same time from writing the same file.
    auto path = std::filesystem::temp_directory_path() / ("winsim-bad-" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is loaded. SECOND is a valid computer ahead of the bad one: it must not be
    // installed although it was read without error.
    std::ofstream(path) << R"({"computers": [{"name": "SECOND"}, {"name": "X", "version": "99.0"}]})";
    // This function hands the refusal back as text, and an empty text means success. It names the
    // file by the path given, followed by the place in the JSON.
    std::string message = sim::LoadAndInstallNetwork(path.string());
    EXPECT_NE(message.find(path.string() + ": /computers/1/version"), std::string::npos) << message;
    EXPECT_EQ(sim::DescribeNetwork().localComputer, "FIRST");
    std::filesystem::remove(path);
    // The same path once the file is gone: a file that cannot be opened is reported in the
    // returned text as well.
    EXPECT_NE(sim::LoadAndInstallNetwork(path.string()).find("cannot be read"), std::string::npos);
}

TEST_F(Loader, TheFirstCallLoadsTheFileTheEnvironmentNames)
{
    auto path = std::filesystem::temp_directory_path() / ("winsim-env-" + std::to_string(::getpid()) + ".json");
    // "local" names the second computer, so a loader that simply took the first would answer A.
    std::ofstream(path) << R"({"local": "B", "domains": [{"name": "D"}], "computers": [{"name": "A"}, {"name": "B"}]})";
    setenv("CORVANE_NETWORK", path.string().c_str(), 1);
    // Drops the installed network. The next call then has to find one, and by now the variable
    // names the file.
    sim::ResetNetwork();
    WCHAR name[32];
    DWORD size = 32;
    ASSERT_TRUE(GetComputerNameW(name, &size));
    EXPECT_EQ(N(name), "B");
    // The variable goes before the second reset, or the next call would look for a file that has
    // been removed.
    unsetenv("CORVANE_NETWORK");
    std::filesystem::remove(path);

    // Without the variable: this computer alone, in a workgroup.
    sim::ResetNetwork();
    // Here DescribeNetwork is the first call after the reset, so it too brings in the default
    // network. The workgroup counts as the one domain.
    sim::NetworkSummary summary = sim::DescribeNetwork();
    EXPECT_EQ(summary.computers, 1u);
    EXPECT_EQ(summary.domains, 1u);
    platform::NetBuffer<WKSTA_INFO_100> workstation;
    ASSERT_EQ(NetWkstaGetInfo(nullptr, 100, workstation.put()), NERR_Success);
    EXPECT_EQ(N(workstation->wki100_langroup), "WORKGROUP");
    // The computer's name depends on the machine running the test, so the two answers are compared
    // with each other and not with a fixed name.
    EXPECT_EQ(N(workstation->wki100_computername), summary.localComputer);
}

TEST_F(Loader, TheSampleNetworkLoads)
{
    auto network = sim::LoadNetworkFile(WINSIM_SAMPLE_NETWORK);
    sim::InstallNetwork(network);
    sim::NetworkSummary summary = sim::DescribeNetwork();
    // Lower bounds, so that the sample can grow without changing this test.
    EXPECT_GE(summary.domains, 3u);
    EXPECT_GE(summary.computers, 12u);
    platform::NetBuffer<SERVER_INFO_100> domains;
    DWORD read = 0, total = 0;
    // MAX_PREFERRED_LENGTH asks for the whole list in one call, so the number read can be compared
    // directly with the number of domains in the summary.
    EXPECT_EQ(NetServerEnum(nullptr, 100, domains.put(), MAX_PREFERRED_LENGTH, &read, &total, SV_TYPE_DOMAIN_ENUM,
                            nullptr, nullptr),
              NERR_Success);
    EXPECT_EQ(read, summary.domains);
}

TEST_F(Loader, GeneratedNetworksAreTheSameForTheSameSeedAndLoad)
{
    auto directory = std::filesystem::temp_directory_path();
    // Runs the generator as a separate program and returns the file's path with its whole text.
    // The caller removes the files, since the first is still to be loaded.
    auto generate = [&](const char* seed, const char* name) {
        auto path = directory / (std::string(name) + "-" + std::to_string(::getpid()) + ".json");
        // The path is in single quotes because std::system passes the line to a shell, which would
        // split it at a space.
        std::string command = std::string(WINSIM_GENERATOR) + " --computers 300 --domains 4 --seed " + seed +
                              " --out '" + path.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::ifstream file(path);
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        return std::make_pair(path, text);
    };
    auto [first, firstText] = generate("11", "winsim-gen-a");
    // The same seed with another output name: the text may depend on neither the file name nor the
    // run.
    auto [again, againText] = generate("11", "winsim-gen-b");
    auto [other, otherText] = generate("12", "winsim-gen-c");
    EXPECT_EQ(firstText, againText);
    // Without this check, a generator that ignored its seed would pass.
    EXPECT_NE(firstText, otherText);
    EXPECT_EQ(sim::LoadAndInstallNetwork(first.string()), "");
    sim::NetworkSummary summary = sim::DescribeNetwork();
    EXPECT_EQ(summary.computers, 300u);
    EXPECT_EQ(summary.domains, 4u);
    platform::NetBuffer<WCHAR> controller;
    // The last of the four domains must have a controller that can be found, not merely a name in
    // the description.
    EXPECT_EQ(NetGetDCName(nullptr, u"DOMAIN04", controller.put()), NERR_Success);
    for (const auto& path : {first, again, other}) std::filesystem::remove(path);
}

TEST_F(Loader, BuilderAndDescriptionAgree)
{
    sim::NetworkBuilder builder;
    // The calls chain by position: the key belongs to the computer added last, and the value to
    // the key added last.
    builder.Domain("CORP")
        .Computer("A", {.major = 6, .minor = 1, .addresses = {"10.0.0.1"}})
        .Key("HKLM\\X")
        .Value("v", 1u);
    auto built = builder.Build();
    auto parsed = sim::ParseNetwork(builder.Description(), "copy");
    // The network parsed from the builder's text is installed, so the version read below has been
    // through the JSON: 6.1 must come back with the minor version 1.
    sim::InstallNetwork(parsed);
    platform::NetBuffer<SERVER_INFO_101> info;
    ASSERT_EQ(NetServerGetInfo(const_cast<LMSTR>(u"A"), 101, info.put()), NERR_Success);
    EXPECT_EQ(info->sv101_version_minor, 1u);
    // A key needs a computer to belong to. Using the builder in the wrong order is a
    // std::logic_error and not the LoadError of a bad description.
    EXPECT_THROW(sim::NetworkBuilder().Key("HKLM\\X"), std::logic_error);
}

}  // namespace
