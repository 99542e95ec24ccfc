// The service control manager: opening a computer's manager and the
// services its description installs, and what the other service calls do
// with the handles.
#include "platform/handles.h"
#include "platform/kernel.h"
#include "platform/service.h"
#include "sim_test.h"

using namespace simtest;
using platform::ServiceHandle;

namespace {

class Services : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        sim::NetworkBuilder()
            .Domain("CORP")
            .Computer("HERE")
            .Computer("DC01", {.type = SV_TYPE_SERVER_NT | SV_TYPE_DOMAIN_CTRL})
            .Service("Netlogon")
            .Service("W3SVC", "World Wide Web Publishing Service")
            .ServiceDenied()
            .Computer("FLAKY")
            .Service("Netlogon")
            .FailsWith("OpenServiceW", 1722, 1)
            .Computer("GUARDED")
            .Service("Netlogon")
            .DeniesUntilConnected("CORP\\admin", "pw")
            .Computer("GONE")
            .Service("Netlogon")
            .Unreachable()
            .Install();
    }

    // "open" or "error <last error>" for the service on the computer.
    static std::string Open(const char16_t* computer, const char16_t* service, DWORD access = READ_CONTROL)
    {
        ServiceHandle manager(OpenSCManagerW(computer, nullptr, SC_MANAGER_CONNECT));
        if (!manager) return "manager error " + std::to_string(GetLastError());
        ServiceHandle opened(OpenServiceW(manager.handle(), service, access));
        if (!opened) return "error " + std::to_string(GetLastError());
        return "open";
    }
};

TEST_F(Services, DescribedServicesOpenByNameOthersDoNotExist)
{
    struct Case {
        const char16_t* computer;
        const char16_t* service;
        std::string result;
    } cases[] = {
        {u"\\\\DC01", u"Netlogon", "open"},
        {u"dc01", u"NETLOGON", "open"},  // names compare without regard to letter case
        {u"DC01", u"Spooler", "error 1060"},
        {u"DC01", u"World Wide Web Publishing Service", "error 1060"},  // a display name is not a key name
        {u"DC01", u"W3SVC", "error 5"},                                 // its security refuses the caller
        {u"FLAKY", u"Netlogon", "error 1722"},                          // the injected fault, first call only
        {u"FLAKY", u"Netlogon", "open"},
        {u"HERE", u"Netlogon", "error 1060"},  // a computer without services
        {u"GUARDED", u"Netlogon", "manager error 5"},
        {u"GONE", u"Netlogon", "manager error 53"},
        {u"NOWHERE", u"Netlogon", "manager error 53"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Open(c.computer, c.service), c.result) << N(c.computer) << " " << N(c.service);
}

TEST_F(Services, HandlesCloseOnceAndTheOtherCallsTakeThem)
{
    SC_HANDLE manager = OpenSCManagerW(u"DC01", nullptr, SC_MANAGER_CONNECT);
    ASSERT_NE(manager, nullptr);
    SC_HANDLE byControl = OpenServiceW(manager, u"Netlogon", READ_CONTROL);
    SC_HANDLE forReading = OpenServiceW(manager, u"Netlogon", GENERIC_READ);
    ASSERT_NE(byControl, nullptr);
    ASSERT_NE(forReading, nullptr);
    EXPECT_EQ(OpenServiceW(byControl, u"Netlogon", READ_CONTROL), nullptr);  // a service is no manager
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    DWORD needed = 7;
    EXPECT_FALSE(QueryServiceConfigW(byControl, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));  // not opened for its configuration
    EXPECT_FALSE(QueryServiceConfigW(forReading, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
    EXPECT_EQ(needed, 0u);
    EXPECT_FALSE(QueryServiceConfigW(manager, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    EXPECT_EQ(sim::OutstandingResources().handles, 3u);
    EXPECT_TRUE(CloseServiceHandle(byControl));
    EXPECT_TRUE(CloseServiceHandle(forReading));
    EXPECT_FALSE(CloseServiceHandle(forReading));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_TRUE(CloseServiceHandle(manager));
}

TEST_F(Services, AnOpenServiceKeepsTheNetworkItWasOpenedOn)
{
    ServiceHandle manager(OpenSCManagerW(u"DC01", nullptr, SC_MANAGER_CONNECT));
    ServiceHandle service(OpenServiceW(manager.handle(), u"Netlogon", GENERIC_READ));
    ASSERT_TRUE(service);
    sim::NetworkBuilder().Workgroup("W").Computer("OTHER").Install();
    DWORD needed = 0;
    EXPECT_FALSE(QueryServiceConfigW(service.handle(), nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
    EXPECT_EQ(Open(u"DC01", u"Netlogon"), "manager error 53");
}

TEST_F(Services, RefusedServiceSections)
{
    const Refusal refusals[] = {
        {R"({"computers": [{"name": "A", "services": {"name": "X"}}]})", "/computers/0/services: expected a list"},
        {R"({"computers": [{"name": "A", "services": [{"displayName": "X"}]}]})",
         "/computers/0/services/0: missing field \"name\""},
        {R"({"computers": [{"name": "A", "services": [{"name": "A\\B"}]}]})",
         "/computers/0/services/0/name: invalid service name"},
        {R"({"computers": [{"name": "A", "services": [{"name": ""}]}]})",
         "/computers/0/services/0/name: invalid service name"},
        {R"({"computers": [{"name": "A", "services": [{"name": "Dns"}, {"name": "DNS"}]}]})",
         "/computers/0/services/1/name: duplicate service name \"DNS\" (also at /computers/0/services/0/name)"},
        {R"({"computers": [{"name": "A", "services": [{"name": "X", "denied": "yes"}]}]})",
         "/computers/0/services/0/denied: expected true or false"},
        {R"({"computers": [{"name": "A", "services": [{"name": "X", "state": "running"}]}]})",
         "/computers/0/services/0/state: unknown field"},
    };
    ExpectRefusals(refusals);
    EXPECT_THROW(sim::NetworkBuilder().Computer("A").ServiceDenied(), std::logic_error);
}

TEST_F(Services, TheSampleNetworkInstallsServices)
{
    ASSERT_EQ(sim::LoadAndInstallNetwork(WINSIM_SAMPLE_NETWORK), "");
    EXPECT_EQ(Open(u"CORPDC01", u"Netlogon"), "open");
    EXPECT_EQ(Open(u"CORPDC01", u"DNS"), "open");
    EXPECT_EQ(Open(u"CORPFS01", u"LanmanServer"), "open");
    EXPECT_EQ(Open(u"CORPFS01", u"MSSQLSERVER"), "error 1060");
}

}  // namespace
