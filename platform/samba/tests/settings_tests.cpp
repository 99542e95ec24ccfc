// The logon file of the samba backend: Samba's authentication-file lines,
// the domain given on its own line or in the user name, and a file without
// a user refused.
#include <gtest/gtest.h>

#include "platform/samba/settings.h"

namespace {

TEST(SambaLogon, ReadsTheLinesOfAnAuthenticationFile)
{
    const struct {
        const char* text;
        bool accepted;
        const char* user;
        const char* domain;
        const char* password;
    } cases[] = {
        {"username = alice\npassword = s3cret = x\ndomain = CORP\n", true, "alice", "CORP", "s3cret = x"},
        {"username=CORP\\bob\r\npassword=pw\r\n", true, "bob", "CORP", "pw"},
        {"  domain = SALES\n username = carol \n", true, "carol", "SALES", ""},
        {"# no user here\npassword = pw\n", false, "", "", "pw"},
        {"", false, "", "", ""},
    };
    for (const auto& c : cases) {
        samba::Logon logon;
        EXPECT_EQ(samba::ParseLogon(c.text, logon), c.accepted) << c.text;
        EXPECT_EQ(logon.user, c.user) << c.text;
        EXPECT_EQ(logon.domain, c.domain) << c.text;
        EXPECT_EQ(logon.password, c.password) << c.text;
    }
}

TEST(SambaLogon, AMissingFileIsRefusedByNameWithoutItsContents)
{
    setenv("CORVANE_SAMBA_LOGON", "/nonexistent/logon", 1);
    samba::Logon logon;
    std::string refusal;
    EXPECT_FALSE(samba::ReadLogon(logon, refusal));
    EXPECT_EQ(refusal, "cannot read the logon file /nonexistent/logon");
    unsetenv("CORVANE_SAMBA_LOGON");
    refusal.clear();
    EXPECT_FALSE(samba::ReadLogon(logon, refusal));
    EXPECT_EQ(refusal, "");  // no logon: the calls go anonymously
}

}  // namespace
