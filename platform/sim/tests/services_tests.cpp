// The service control manager: opening a computer's manager and the
// services its description installs, and what the other service calls do
// with the handles.
#include <cstring>
#include <vector>

#include "platform/handles.h"
#include "platform/ras.h"
#include "platform/kernel.h"
#include "platform/service.h"
#include "sim_test.h"

using namespace simtest;
using platform::ServiceHandle;

namespace {

// The tests open managers and services on the network that SetUp installs, where the computers
// differ in how an open ends: with a handle, with a refusal, with a fault that passes, or with no
// answer from the computer. A test may install another network, which then takes the place of this
// one for later opens.
class Services : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        // The order of the chain matters, because a call such as ServiceDenied applies to what was
        // named just before it. Here it refuses W3SVC and leaves Netlogon on the same computer
        // open to the caller; moved up one service, it would refuse Netlogon instead. HERE gets no
        // services, so that a manager can open while the service is missing.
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
        // The two steps fail with different texts, so that the same code can be told apart:
        // GUARDED gives "manager error 5" because its manager refuses the caller, W3SVC gives
        // "error 5" because the manager opened and the service refused.
        if (!manager) return "manager error " + std::to_string(GetLastError());
        ServiceHandle opened(OpenServiceW(manager.handle(), service, access));
        if (!opened) return "error " + std::to_string(GetLastError());
        return "open";
    }
};

// Runs Open over a table of computers and services with its default access, READ_CONTROL, and
// compares the text that comes back. A computer name works with or without the leading
// backslashes.
TEST_F(Services, DescribedServicesOpenByNameOthersDoNotExist)
{
    // The rows run from top to bottom on one network, and the FLAKY pair depends on that: the
    // first open uses up the single injected failure and the second then succeeds. Another open of
    // that service placed before them would change both results.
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
    // A row that differs does not stop the rows after it, so the computer and service are added to
    // the message to show which one it was.
    for (const Case& c : cases)
        EXPECT_EQ(Open(c.computer, c.service), c.result) << N(c.computer) << " " << N(c.service);
}

// Follows two service handles with different rights through a configuration query and through
// closing. A handle must be of the right kind, must carry the right that the call needs, and can
// be closed one time.
TEST_F(Services, HandlesCloseOnceAndTheOtherCallsTakeThem)
{
    // Plain SC_HANDLE values are used in place of the wrapper, since the test closes them itself
    // and closes one of them twice. Each has to be closed by hand before the test ends.
    SC_HANDLE manager = OpenSCManagerW(u"DC01", nullptr, SC_MANAGER_CONNECT);
    ASSERT_NE(manager, nullptr);
    SC_HANDLE byControl = OpenServiceW(manager, u"Netlogon", READ_CONTROL);
    // GENERIC_READ on a service includes the right to query its configuration, and READ_CONTROL
    // does not. The same query therefore gets past the access check with this handle and is
    // refused with byControl.
    SC_HANDLE forReading = OpenServiceW(manager, u"Netlogon", GENERIC_READ);
    ASSERT_NE(byControl, nullptr);
    ASSERT_NE(forReading, nullptr);
    EXPECT_EQ(OpenServiceW(byControl, u"Netlogon", READ_CONTROL), nullptr);  // a service is no manager
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    // Starts at a value other than zero, so that the check for 0 below proves the refused call
    // wrote to it.
    DWORD needed = 7;
    EXPECT_FALSE(QueryServiceConfigW(byControl, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));  // not opened for its configuration
    EXPECT_EQ(needed, 0u);
    // With the right granted, a null buffer of 0 bytes becomes a question about size: the call
    // still fails, but reports the bytes needed. That is more than the structure alone, because
    // the texts it points to are stored in the same buffer.
    EXPECT_FALSE(QueryServiceConfigW(forReading, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_GT(needed, sizeof(QUERY_SERVICE_CONFIGW));
    // The manager handle is valid and open, but of the wrong kind, so the answer is an invalid
    // handle and not a refused access.
    EXPECT_FALSE(QueryServiceConfigW(manager, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    // The three are the manager and its two services. The attempt to open a service through
    // byControl failed and must not have left a handle behind.
    EXPECT_EQ(sim::OutstandingResources().handles, 3u);
    EXPECT_TRUE(CloseServiceHandle(byControl));
    EXPECT_TRUE(CloseServiceHandle(forReading));
    // Nothing is opened between the two closes, so the old value cannot have been given to a new
    // handle, and the second close has to fail.
    EXPECT_FALSE(CloseServiceHandle(forReading));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_TRUE(CloseServiceHandle(manager));
}

// Opens a service, installs a different network, and reads the configuration through the old
// handle. The handle has to go on answering from the network it came from, while a new open sees
// the one installed last.
TEST_F(Services, AnOpenServiceKeepsTheNetworkItWasOpenedOn)
{
    ServiceHandle manager(OpenSCManagerW(u"DC01", nullptr, SC_MANAGER_CONNECT));
    ServiceHandle service(OpenServiceW(manager.handle(), u"Netlogon", GENERIC_READ));
    ASSERT_TRUE(service);
    // The new network has no DC01, so a query that looked the service up again by name would find
    // nothing.
    sim::NetworkBuilder().Workgroup("W").Computer("OTHER").Install();
    DWORD needed = 0;
    EXPECT_FALSE(QueryServiceConfigW(service.handle(), nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // The text pointers in the configuration lead into this buffer, so it has to stay alive and
    // unchanged until the display name has been read.
    std::vector<BYTE> buffer(needed);
    auto* config = reinterpret_cast<LPQUERY_SERVICE_CONFIGW>(buffer.data());
    ASSERT_TRUE(QueryServiceConfigW(service.handle(), config, needed, &needed));
    EXPECT_EQ(N(config->lpDisplayName), "Netlogon");  // the service of the network it was opened on
    // A fresh open fails at the manager already, with 53, because the computer is not part of the
    // network now installed.
    EXPECT_EQ(Open(u"DC01", u"Netlogon"), "manager error 53");
}

// Gives the loader descriptions with one mistake each and expects a message that starts with the
// path to the faulty place. Positions in a path count from zero, so services/1 is the second
// service of the computer.
TEST_F(Services, RefusedServiceSections)
{
    // Some expected texts give no more than the path, as for startType. Dns and DNS clash because
    // service names compare without regard to letter case; the message points at the second and
    // also names the place of the first. A dependency "+" has the sign that marks a group but no
    // group name after it. The long device type has 22 characters where 16 are allowed.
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
        {R"({"computers": [{"name": "A", "services": [{"name": "X", "status": "running"}]}]})",
         "/computers/0/services/0/status: unknown field"},
        {R"({"computers": [{"name": "A", "services": [{"name": "X", "state": "started"}]}]})",
         "/computers/0/services/0/state: expected \"stopped\", \"start-pending\""},
        {R"({"computers": [{"name": "A", "services": [{"name": "X", "type": "driver"}]}]})",
         "/computers/0/services/0/type: expected \"own\", \"shared\", \"kernel\""},
        {R"({"computers": [{"name": "A", "services": [{"name": "X", "startType": -1}]}]})",
         "/computers/0/services/0/startType"},
        {R"({"computers": [{"name": "A", "services": [{"name": "X", "dependencies": ["+"]}]}]})",
         "/computers/0/services/0/dependencies/0: invalid dependency \"+\""},
        {R"({"computers": [{"name": "A", "services": [{"name": "X", "dependencies": "RpcSs"}]}]})",
         "/computers/0/services/0/dependencies: expected a list"},
        {R"({"computers": [{"name": "A", "rasConnections": [{"deviceType": "vpn"}]}]})",
         "/computers/0/rasConnections/0: missing field \"entry\""},
        {R"({"computers": [{"name": "A", "rasConnections": [{"entry": "x", "deviceType": "a-device-type-too-long"}]}]})",
         "/computers/0/rasConnections/0/deviceType: expected 1 to 16 characters"},
    };
    ExpectRefusals(refusals);
    // This mistake is made in the builder and not in a description: no service has been named that
    // the call could refuse, so it throws at once.
    EXPECT_THROW(sim::NetworkBuilder().Computer("A").ServiceDenied(), std::logic_error);
}

// Checks the sample network file against a few services by name, so renaming or removing one of
// these in the sample has to be matched here.
TEST_F(Services, TheSampleNetworkInstallsServices)
{
    // A failed load ends the test here, since the opens below would otherwise run on the network
    // from SetUp, which has neither of these computers.
    ASSERT_EQ(sim::LoadAndInstallNetwork(WINSIM_SAMPLE_NETWORK), "");
    EXPECT_EQ(Open(u"CORPDC01", u"Netlogon"), "open");
    EXPECT_EQ(Open(u"CORPDC01", u"DNS"), "open");
    EXPECT_EQ(Open(u"CORPFS01", u"LanmanServer"), "open");
    // The text has no "manager" in front, so the computer was reached and it is the service that
    // is missing.
    EXPECT_EQ(Open(u"CORPFS01", u"MSSQLSERVER"), "error 1060");
}

}  // namespace

namespace {

// A computer with services and drivers of every kind the configuration
// describes, and one whose configuration cannot be read.
class ServiceListing : public SimTest {
protected:
    // The listing returns the services in the order they are added here, and the tests rely on it
    // through positions and resume values. A service added in between moves those numbers and also
    // changes the byte counts the first test works out.
    void SetUp() override
    {
        SimTest::SetUp();
        sim::NetworkBuilder builder;
        // The services below belong to SRV, the computer named last. Its system root differs from
        // the usual one so that it can be recognised in the program paths made up for services
        // without a path of their own.
        builder.Workgroup("W").Computer("HERE").Computer("SRV", {.systemRoot = "D:\\WINNT"});
        // Sets the fields that the other services leave out. The plus sign in the second
        // dependency marks a load order group; the first is a plain service name.
        builder.Service("Dnscache", "DNS Client",
                        {.type = SERVICE_WIN32_SHARE_PROCESS,
                         .state = SERVICE_RUNNING,
                         .startType = SERVICE_AUTO_START,
                         .account = "NT AUTHORITY\\NetworkService",
                         .group = "TDI",
                         .dependencies = {"Tcpip", "+NetworkProvider"}});
        builder.Service("Tcpip", "TCP/IP Protocol Driver",
                        {.type = SERVICE_KERNEL_DRIVER, .state = SERVICE_RUNNING, .startType = SERVICE_SYSTEM_START});
        // Left to the defaults, which the tests below pin down: an own-process service, stopped,
        // started on demand, running as LocalSystem, and shown under its key name.
        builder.Service("Spare", "", {});
        // The error belongs to reading the configuration. The service still opens and still
        // appears in the listing, and being paused it counts as active there.
        builder.Service("Broken", "Broken Service", {.state = SERVICE_PAUSED, .configError = ERROR_FILE_NOT_FOUND});
        builder.Install();
    }

    // Holds its own copies of the texts, because the records point into a buffer that is gone once
    // Enumerate returns. The defaulted comparison lets whole lists be checked with EXPECT_EQ.
    struct Listed {
        std::string name;
        std::string display;
        DWORD type;
        DWORD state;
        bool operator==(const Listed&) const = default;
    };

    // One call with `room` bytes; its records, answer and bytes needed.
    static std::vector<Listed> Enumerate(SC_HANDLE manager, DWORD types, DWORD states, DWORD room, BOOL& answer,
                                         DWORD& needed, DWORD* resume, DWORD& error)
    {
        // Has one byte more than the call is told about, so the vector is not empty even for a
        // room of 0. In that case the call gets a null pointer and not this storage.
        std::vector<BYTE> buffer(room + 1);
        auto* entries = room ? reinterpret_cast<LPENUM_SERVICE_STATUSW>(buffer.data()) : nullptr;
        // The call has to overwrite this even when it fails, as the loop below goes by it whenever
        // a buffer was passed.
        DWORD returned = 99;
        // Clears what an earlier call left, so that the error handed back belongs to this call.
        SetLastError(0);
        answer = EnumServicesStatusW(manager, types, states, entries, room, &needed, &returned, resume);
        // Read straight after the call, before the conversions and allocations below can change
        // it.
        error = GetLastError();
        std::vector<Listed> listed;
        // A call without room is about the bytes needed, so there are no records to read whatever
        // the count says.
        for (DWORD i = 0; i < returned && entries; ++i)
            listed.push_back({N(entries[i].lpServiceName), N(entries[i].lpDisplayName),
                              entries[i].ServiceStatus.dwServiceType, entries[i].ServiceStatus.dwCurrentState});
        return listed;
    }
};

// Goes through the protocol in the order a caller would: ask for the size, fetch everything, fetch
// in two parts through the resume value, then narrow by type and state. The steps share needed and
// resume, so each one starts from what the one before left.
TEST_F(ServiceListing, ListsByTypeAndStateThroughTheBufferProtocol)
{
    // Listing needs the enumerate right in addition to the right to connect.
    ServiceHandle manager(OpenSCManagerW(u"SRV", nullptr, SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE));
    ASSERT_TRUE(manager);
    BOOL answer = TRUE;
    DWORD needed = 0, error = 0, resume = 0;
    // Asked without room: the bytes every entry needs.
    EXPECT_TRUE(Enumerate(manager.handle(), SERVICE_WIN32 | SERVICE_DRIVER, SERVICE_STATE_ALL, 0, answer, needed,
                          &resume, error)
                    .empty());
    EXPECT_FALSE(answer);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_MORE_DATA));
    const DWORD all = needed;
    // The lengths stand in pairs of key name and display name, with the terminator counted:
    // Dnscache is 8 + 1 = 9 and DNS Client 10 + 1 = 11. Together they make 83 characters, or 166
    // bytes, on top of the four records. Spare counts 6 twice because its key name is also its
    // display name.
    EXPECT_EQ(all, 4 * sizeof(ENUM_SERVICE_STATUSW) +
                       2 * (9 + 11 + 6 + 23 + 6 + 6 + 7 + 15));  // names and display names with terminators
    EXPECT_EQ(resume, 0u);

    const std::vector<Listed> everything = {
        {"Dnscache", "DNS Client", SERVICE_WIN32_SHARE_PROCESS, SERVICE_RUNNING},
        {"Tcpip", "TCP/IP Protocol Driver", SERVICE_KERNEL_DRIVER, SERVICE_RUNNING},
        {"Spare", "Spare", SERVICE_WIN32_OWN_PROCESS, SERVICE_STOPPED},
        {"Broken", "Broken Service", SERVICE_WIN32_OWN_PROCESS, SERVICE_PAUSED},
    };
    EXPECT_EQ(Enumerate(manager.handle(), SERVICE_WIN32 | SERVICE_DRIVER, SERVICE_STATE_ALL, all, answer, needed,
                        &resume, error),
              everything);
    EXPECT_TRUE(answer);
    EXPECT_EQ(resume, 0u);

    // Room for two entries: two, ERROR_MORE_DATA with what the rest needs,
    // and the resume handle where the next call goes on.
    const DWORD two = static_cast<DWORD>(2 * sizeof(ENUM_SERVICE_STATUSW) + 2 * (9 + 11 + 6 + 23));
    // The five spare bytes are too few for a third record, so the call has to stop after two whole
    // entries and must not hand out part of another.
    EXPECT_EQ(Enumerate(manager.handle(), SERVICE_WIN32 | SERVICE_DRIVER, SERVICE_STATE_ALL, two + 5, answer, needed,
                        &resume, error),
              std::vector<Listed>(everything.begin(), everything.begin() + 2));
    EXPECT_FALSE(answer);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_MORE_DATA));
    // What is left is two records and 2 * (6 + 6 + 7 + 15) = 68 bytes of text, for Spare and
    // Broken.
    EXPECT_EQ(needed, all - two);
    EXPECT_EQ(resume, 2u);
    // Goes on at entry 2 with exactly the room the last call asked for. Passing needed twice works
    // because the room is taken by value before the call writes the new number.
    EXPECT_EQ(Enumerate(manager.handle(), SERVICE_WIN32 | SERVICE_DRIVER, SERVICE_STATE_ALL, needed, answer, needed,
                        &resume, error),
              std::vector<Listed>(everything.begin() + 2, everything.end()));
    EXPECT_TRUE(answer);
    // A finished listing sets the resume value back to 0, so the next call with it starts from the
    // beginning.
    EXPECT_EQ(resume, 0u);

    // The filters.
    EXPECT_EQ(Enumerate(manager.handle(), SERVICE_DRIVER, SERVICE_STATE_ALL, all, answer, needed, nullptr, error),
              std::vector<Listed>{everything[1]});
    // The Win32 filter drops the Tcpip driver, and of the rest Spare is the stopped one.
    EXPECT_EQ(Enumerate(manager.handle(), SERVICE_WIN32, SERVICE_INACTIVE, all, answer, needed, nullptr, error),
              std::vector<Listed>{everything[2]});
    // Active means not stopped, so the paused service is listed next to the running one.
    EXPECT_EQ(Enumerate(manager.handle(), SERVICE_WIN32, SERVICE_ACTIVE, all, answer, needed, nullptr, error),
              (std::vector<Listed>{everything[0], everything[3]}));
    // A type mask of 0 selects nothing, and is refused as a wrong argument instead of giving an
    // empty list.
    Enumerate(manager.handle(), 0, SERVICE_STATE_ALL, all, answer, needed, nullptr, error);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Opens the manager with different access masks. Connecting and listing are granted; a mask that
// includes a right to change something is refused as a whole, not cut down to the part the caller
// may have.
TEST_F(ServiceListing, TheManagerGivesAPlainUserItsReadingRightsOnly)
{
    struct Case {
        DWORD access;
        DWORD error;  // 0: opened
    } cases[] = {
        {SC_MANAGER_CONNECT, 0},
        {SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE, 0},
        {GENERIC_READ, 0},
        {SC_MANAGER_CREATE_SERVICE, ERROR_ACCESS_DENIED},
        {SC_MANAGER_ALL_ACCESS, ERROR_ACCESS_DENIED},
        {GENERIC_WRITE, ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        ServiceHandle manager(OpenSCManagerW(u"SRV", nullptr, c.access));
        // The last error is read just for a failed open, since a successful one need not reset it.
        // The mask is printed in hexadecimal to identify the row.
        EXPECT_EQ(manager ? 0u : GetLastError(), c.error) << std::hex << c.access;
    }
    // Connected only: the list is refused.
    ServiceHandle connected(OpenSCManagerW(u"SRV", nullptr, SC_MANAGER_CONNECT));
    DWORD needed = 0, returned = 0;
    // The missing right has to be noticed before the size is looked at. With the right, the same
    // null buffer would give ERROR_MORE_DATA.
    EXPECT_FALSE(EnumServicesStatusW(connected.handle(), SERVICE_WIN32, SERVICE_STATE_ALL, nullptr, 0, &needed,
                                     &returned, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// Reads each configuration in full and compares it field by field, including the values filled in
// for what the description left out. Broken comes last, where the described error takes the place
// of a configuration.
TEST_F(ServiceListing, AConfigurationHoldsEveryFieldOrTheDescribedFailure)
{
    ServiceHandle manager(OpenSCManagerW(u"SRV", nullptr, SC_MANAGER_CONNECT));
    // The paths follow from type and name. The shared service runs in svchost.exe and the
    // own-process one in Spare.exe, both under the system root of SRV; the driver gets a path that
    // begins with \SystemRoot and ends in its name with .sys. A driver has no account.
    struct Expected {
        const char16_t* service;
        DWORD type, start, errorControl;
        std::string path, group, account, display;
        std::vector<std::string> dependencies;
    } cases[] = {
        {u"Dnscache", SERVICE_WIN32_SHARE_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
         "D:\\WINNT\\System32\\svchost.exe -k netsvcs", "TDI", "NT AUTHORITY\\NetworkService", "DNS Client",
         {"Tcpip", "+NetworkProvider"}},
        {u"Tcpip", SERVICE_KERNEL_DRIVER, SERVICE_SYSTEM_START, SERVICE_ERROR_NORMAL,
         "\\SystemRoot\\System32\\drivers\\Tcpip.sys", "", "", "TCP/IP Protocol Driver", {}},
        {u"Spare", SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
         "D:\\WINNT\\System32\\Spare.exe", "", "LocalSystem", "Spare", {}},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(N(c.service));
        ServiceHandle service(OpenServiceW(manager.handle(), c.service, GENERIC_READ));
        ASSERT_TRUE(service);
        DWORD needed = 0;
        ASSERT_FALSE(QueryServiceConfigW(service.handle(), nullptr, 0, &needed));
        ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        std::vector<BYTE> buffer(needed);
        auto* config = reinterpret_cast<LPQUERY_SERVICE_CONFIGW>(buffer.data());
        // One byte too few must fail just like no buffer, and must report the full size again. The
        // variable is both the size passed in and the place for the answer, which is why it can be
        // compared with needed afterwards.
        DWORD short_ = needed - 1;
        EXPECT_FALSE(QueryServiceConfigW(service.handle(), config, short_, &short_));
        EXPECT_EQ(short_, needed);
        ASSERT_TRUE(QueryServiceConfigW(service.handle(), config, needed, &needed));
        EXPECT_EQ(config->dwServiceType, c.type);
        EXPECT_EQ(config->dwStartType, c.start);
        EXPECT_EQ(config->dwErrorControl, c.errorControl);
        EXPECT_EQ(N(config->lpBinaryPathName), c.path);
        EXPECT_EQ(N(config->lpLoadOrderGroup), c.group);
        EXPECT_EQ(N(config->lpServiceStartName), c.account);
        EXPECT_EQ(N(config->lpDisplayName), c.display);
        std::vector<std::string> dependencies;
        // The dependencies are texts laid one after the other, closed by an empty one. Each step
        // skips a text and its terminator: "Tcpip" has 5 characters, so 6 further on begins
        // "+NetworkProvider". Without dependencies the first character is already the terminator
        // and the loop does not run.
        for (const WCHAR* at = config->lpDependencies; *at; at += WString(at).size() + 1)
            dependencies.push_back(N(at));
        EXPECT_EQ(dependencies, c.dependencies);
    }
    ServiceHandle broken(OpenServiceW(manager.handle(), u"Broken", GENERIC_READ));
    DWORD needed = 0;
    // The described error comes before the question of size, so even a null buffer gets it, and no
    // byte count is given.
    EXPECT_FALSE(QueryServiceConfigW(broken.handle(), nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(needed, 0u);
}

// A caller has to cope with ERROR_MORE_DATA even when its buffer would have held everything. The
// fault produces that case without any lack of room.
TEST_F(ServiceListing, AShortBatchFaultHandsOutPartOfTheList)
{
    sim::NetworkBuilder builder;
    // MoreData follows the services because it belongs to the computer's answers to that call.
    // This network replaces the one from SetUp, and a null computer name below means the local
    // computer, HERE.
    builder.Workgroup("W").Computer("HERE").Service("A").Service("B").Service("C").MoreData("EnumServicesStatusW", 1);
    builder.Install();
    ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE));
    std::vector<BYTE> buffer(4096);
    auto* entries = reinterpret_cast<LPENUM_SERVICE_STATUSW>(buffer.data());
    DWORD needed = 0, returned = 0, resume = 0;
    // Three services with one-letter names fit into 4096 bytes many times over, so the early stop
    // after A comes from the fault. The resume value 1 points at B.
    EXPECT_FALSE(EnumServicesStatusW(manager.handle(), SERVICE_WIN32, SERVICE_STATE_ALL, entries, 4096, &needed,
                                     &returned, &resume));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(returned, 1u);
    EXPECT_EQ(resume, 1u);
    EXPECT_EQ(N(entries[0].lpServiceName), "A");
}

// A buffer of an odd size: the texts still start on whole characters.
TEST_F(ServiceListing, AnOddBufferSizeKeepsTheTextsAligned)
{
    sim::NetworkBuilder builder;
    builder.Workgroup("W").Computer("HERE").Service("A").Service("B");
    builder.Install();
    ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE));
    std::vector<BYTE> buffer(4096);
    auto* entries = reinterpret_cast<LPENUM_SERVICE_STATUSW>(buffer.data());
    DWORD needed = 0, returned = 0, resume = 0;
    // The call is told of 4095 bytes although 4096 exist. Texts packed back from an odd end would
    // begin on odd addresses unless that end is first rounded down to a whole character.
    ASSERT_TRUE(EnumServicesStatusW(manager.handle(), SERVICE_WIN32, SERVICE_STATE_ALL, entries, 4095, &needed,
                                    &returned, &resume));
    ASSERT_EQ(returned, 2u);
    for (DWORD i = 0; i < returned; ++i) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(entries[i].lpServiceName) % sizeof(WCHAR), 0u);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(entries[i].lpDisplayName) % sizeof(WCHAR), 0u);
        // A one-letter name and its terminator take 2 * 2 = 4 bytes, and these have to end inside
        // the 4095 bytes the call was given.
        EXPECT_LE(reinterpret_cast<BYTE*>(entries[i].lpServiceName) + 2 * sizeof(WCHAR), buffer.data() + 4095);
    }
    EXPECT_EQ(N(entries[1].lpServiceName), "B");
}

// Installs nothing beyond what SimTest sets up, so each test describes its own network before it
// asks for connections.
class RemoteAccess : public SimTest {};

// Connections are listed for the local computer alone: the one on OTHER must not be counted. The
// size goes in as the room available and comes back as the room needed.
TEST_F(RemoteAccess, TheLocalComputersConnectionsThroughTheSizeProtocol)
{
    sim::NetworkBuilder()
        .Workgroup("W")
        .Computer("HERE")
        .RasConnection("Office VPN", "vpn", "WAN Miniport (PPTP)")
        .RasConnection("Dial-up")
        .Computer("OTHER")
        .RasConnection("Not ours")
        .Install();
    DWORD size = 0, count = 0;
    EXPECT_EQ(RasEnumConnectionsW(nullptr, &size, &count), static_cast<DWORD>(ERROR_BUFFER_TOO_SMALL));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(size, 2 * sizeof(RASCONNW));

    std::vector<RASCONNW> records(2);
    // The size in the first record tells the call which record layout the caller was built with,
    // so it has to be set before the call; the second record needs no such mark.
    records[0].dwSize = sizeof(RASCONNW);
    // Room for one of two records is not partly filled. The call fails and writes the size for
    // both.
    DWORD small = sizeof(RASCONNW);
    EXPECT_EQ(RasEnumConnectionsW(records.data(), &small, &count), static_cast<DWORD>(ERROR_BUFFER_TOO_SMALL));
    EXPECT_EQ(small, 2 * sizeof(RASCONNW));
    // Here size still holds the answer of the first call, which is exactly the room of the two
    // records.
    ASSERT_EQ(RasEnumConnectionsW(records.data(), &size, &count), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(N(records[0].szEntryName), "Office VPN");
    EXPECT_EQ(N(records[0].szDeviceType), "vpn");
    EXPECT_EQ(N(records[1].szEntryName), "Dial-up");
    // Dial-up was described without a device, so this is the name filled in by default.
    EXPECT_EQ(N(records[1].szDeviceName), "Standard Modem");

    // Records of 32-bit Windows (816 bytes) are laid out at their own size.
    std::vector<BYTE> narrow(2 * 816);
    DWORD recordSize = 816;
    // The size is the first field of a record, so it is copied to the start of the raw bytes. The
    // two records are addressed by hand from here on, because RASCONNW in this build may have
    // another size.
    std::memcpy(narrow.data(), &recordSize, sizeof recordSize);
    DWORD room = static_cast<DWORD>(narrow.size());
    ASSERT_EQ(RasEnumConnectionsW(reinterpret_cast<LPRASCONNW>(narrow.data()), &room, &count),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(room, 2 * 816u);
    // The second record starts at byte 816. Its entry name follows the 4 bytes of the size and the
    // 4 bytes of a 32-bit handle, which puts it at 824.
    EXPECT_EQ(N(reinterpret_cast<const WCHAR*>(narrow.data() + 816 + 8)), "Dial-up");

    // The size 100 fits no known record layout and is refused as such, even though the buffer
    // itself is large enough.
    records[0].dwSize = 100;
    EXPECT_EQ(RasEnumConnectionsW(records.data(), &size, &count), static_cast<DWORD>(ERROR_INVALID_SIZE));
    EXPECT_EQ(RasEnumConnectionsW(nullptr, nullptr, &count), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// With nothing to list, the question about size succeeds at once and does not answer that the
// buffer is too small. The starting values of 7 show that both numbers were written.
TEST_F(RemoteAccess, NoConnectionsNeedNoBuffer)
{
    sim::NetworkBuilder().Workgroup("W").Computer("HERE").Install();
    DWORD size = 7, count = 7;
    EXPECT_EQ(RasEnumConnectionsW(nullptr, &size, &count), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(count, 0u);
}

}  // namespace
