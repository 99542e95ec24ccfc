// The network family dispatched to the samba backend in a process that
// chose it, without any server: a call that names no computer has none to
// go to, the calls the backend does not offer answer ERROR_NOT_SUPPORTED,
// levels are checked before anything is asked, and the choice holds for
// the whole process.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/eventlog.h"
#include "platform/netapi.h"
#include "platform/security.h"
#include "platform/sim/backend.h"

namespace {

class SambaBackend : public testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("CORVANE_SAMBA_SERVER");
        ASSERT_EQ(sim::SelectBackend("samba"), "");
    }
};

TEST_F(SambaBackend, TheChoiceHoldsForTheProcess)
{
    EXPECT_EQ(sim::BackendName(), "samba");
    EXPECT_EQ(sim::SelectBackend("samba"), "");
    EXPECT_EQ(sim::SelectBackend("sim"), "the backend samba is in use already");
}

TEST_F(SambaBackend, CallsAnswerFromTheBackendWithWindowsStatuses)
{
    LPBYTE buffer = nullptr;
    DWORD read = 0, total = 0;
    DWORD_PTR resume = 0;
    const struct {
        const char* call;
        NET_API_STATUS status;
    } cases[] = {
        // No computer named and none configured (the simulated network
        // would answer for its local computer).
        {"NetServerGetInfo", NetServerGetInfo(nullptr, 101, &buffer)},
        {"NetUserModalsGet", NetUserModalsGet(nullptr, 0, &buffer)},
        {"NetShareGetInfo", NetShareGetInfo(nullptr, const_cast<LPWSTR>(OLESTR("Data")), 502, &buffer)},
        {"NetShareEnum 502", NetShareEnum(nullptr, 502, &buffer, MAX_PREFERRED_LENGTH, &read, &total, nullptr)},
        {"NetSessionEnum 502", NetSessionEnum(nullptr, nullptr, nullptr, 502, &buffer, MAX_PREFERRED_LENGTH, &read,
                                              &total, nullptr)},
        // Wrong arguments and levels the backend does not answer.
        {"NetShareGetInfo without a name", NetShareGetInfo(nullptr, nullptr, 2, &buffer)},
        {"NetShareGetInfo 3", NetShareGetInfo(nullptr, const_cast<LPWSTR>(OLESTR("Data")), 3, &buffer)},
        {"NetSessionEnum 10", NetSessionEnum(nullptr, nullptr, nullptr, 10, &buffer, MAX_PREFERRED_LENGTH, &read,
                                             &total, nullptr)},
        {"NetUserEnum 2", NetUserEnum(OLESTR("DC1"), 2, 0, &buffer, MAX_PREFERRED_LENGTH, &read, &total, nullptr)},
        {"NetServerEnum 102", NetServerEnum(nullptr, 102, &buffer, MAX_PREFERRED_LENGTH, &read, &total,
                                            SV_TYPE_DOMAIN_ENUM, nullptr, nullptr)},
        {"NetLocalGroupGetMembers 0", NetLocalGroupGetMembers(nullptr, OLESTR("Administrators"), 0, &buffer,
                                                              MAX_PREFERRED_LENGTH, &read, &total, &resume)},
    };
    const NET_API_STATUS expected[] = {ERROR_BAD_NETPATH,   ERROR_BAD_NETPATH,       ERROR_BAD_NETPATH,
                                       ERROR_BAD_NETPATH,   ERROR_BAD_NETPATH,       ERROR_INVALID_PARAMETER,
                                       ERROR_INVALID_LEVEL, ERROR_NOT_SUPPORTED,     ERROR_INVALID_LEVEL,
                                       ERROR_INVALID_LEVEL, ERROR_INVALID_LEVEL};
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].status, expected[i]) << cases[i].call;
    EXPECT_EQ(buffer, nullptr);
}

// Policy handles and result blocks the backend did not hand out are the
// simulated network's to judge.
TEST_F(SambaBackend, SecurityAuthorityHandlesItDidNotHandOutGoToTheSimulatedNetwork)
{
    int notOurs = 0;
    const LSA_HANDLE foreign = &notOurs;
    PVOID buffer = nullptr;
    ULONG count = 0;
    LSA_ENUMERATION_HANDLE context = 0;
    EXPECT_EQ(LsaClose(foreign), STATUS_INVALID_HANDLE);
    EXPECT_EQ(LsaQueryInformationPolicy(foreign, PolicyAuditEventsInformation, &buffer), STATUS_INVALID_HANDLE);
    EXPECT_EQ(LsaEnumerateTrustedDomains(foreign, &context, &buffer, 1024, &count), STATUS_INVALID_HANDLE);
    EXPECT_EQ(LsaEnumerateAccountsWithUserRight(foreign, nullptr, &buffer, &count), STATUS_INVALID_HANDLE);
    EXPECT_EQ(LsaFreeMemory(nullptr), STATUS_SUCCESS);
    EXPECT_EQ(LsaFreeMemory(&notOurs), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(count, 0u);
}

// Event-log handles the backend did not hand out (this computer's logs,
// saved log files) are the simulated network's to judge.
TEST_F(SambaBackend, EventLogHandlesItDidNotHandOutGoToTheSimulatedNetwork)
{
    int notOurs = 0;
    const HANDLE foreign = &notOurs;
    DWORD count = 0, read = 0, needed = 0;
    BYTE buffer[64];
    SetLastError(0);
    EXPECT_FALSE(GetNumberOfEventLogRecords(foreign, &count));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_FALSE(ReadEventLogW(foreign, EVENTLOG_SEQUENTIAL_READ | EVENTLOG_FORWARDS_READ, 0, buffer, sizeof buffer,
                               &read, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_FALSE(CloseEventLog(foreign));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(read, 0u);
}

}  // namespace
