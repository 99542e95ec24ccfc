// The status texts: the system's table first, netmsg.dll's for the network
// statuses, nothing for a code neither knows; the closing line break kept
// or taken off.
#include <gtest/gtest.h>

#include <string>

#include "platform/sim/network.h"
#include "platform/wtext.h"
#include "status_text/status_text.h"

namespace {

class StatusTexts : public ::testing::Test {
protected:
    void SetUp() override { sim::NetworkBuilder().Workgroup("W").Computer("HERE").Install(); }
    void TearDown() override
    {
        EXPECT_EQ(sim::OutstandingResources().handles, 0u) << "netmsg.dll left loaded";
        sim::ResetNetwork();
    }
};

TEST_F(StatusTexts, FromTheSystemOrNetmsg)
{
    struct Case {
        DWORD status;
        const char* message;  // as the table holds it
        const char* text;     // as a description takes it
    };
    const Case cases[] = {
        {5, "Access is denied.\r\n", "Access is denied."},
        {53, "The network path was not found.\r\n", "The network path was not found."},
        {2221, "The user name could not be found.\r\n", "The user name could not be found."},  // netmsg.dll
        {2351, "This computer name is invalid.\r\n", "This computer name is invalid."},
        {0x2BADF00D, "", ""},  // neither table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(ToUtf8(status_text::MessageText(c.status)), c.message);
        EXPECT_EQ(ToUtf8(status_text::StatusText(c.status)), c.text);
    }
}

}  // namespace
