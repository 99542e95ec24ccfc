// The Windows side of the samba backend without a server: pages of an
// enumeration (ERROR_MORE_DATA, the resume handle, at least one entry), the
// one-block buffers NetApiBufferFree releases, the computer a call names,
// and the statuses mapped to Windows'.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/samba/net_records.h"

namespace {

using samba::RecordBlock;

// Checks how lists of records leave the samba backend as Windows buffers, how a call's computer is
// chosen and how statuses are translated. Page stands in for a Windows caller: it asks HandOut for
// one page of share names, copies them out as UTF-8 and releases the buffer. The paging test
// repeats it with the same resume variable, which carries the position from one call to the next.
// The other tests call StartList, RecordBlock, ServerOf and WindowsStatus directly.
NET_API_STATUS Page(const std::vector<std::string>& names, DWORD prefmaxlen, DWORD& resume,
                    std::vector<std::string>& got, DWORD& total)
{
    LPBYTE buffer = nullptr;
    DWORD read = 0;
    const NET_API_STATUS status = samba::HandOut<SHARE_INFO_0, std::string, DWORD>(
        names, prefmaxlen, &buffer, &read, &total, &resume,
        [](const std::string& name) { return sizeof(SHARE_INFO_0) + samba::TextBytes(name); },
        [](RecordBlock<SHARE_INFO_0>& block, SHARE_INFO_0& record, const std::string& name) {
            block.Text(record.shi0_netname, name);
        });
    // The names are copied before the release below, because their text lies in the same buffer as
    // the records.
    for (DWORD i = 0; i < read; ++i) got.push_back(ToUtf8(reinterpret_cast<SHARE_INFO_0*>(buffer)[i].shi0_netname));
    EXPECT_EQ(NetApiBufferFree(buffer), NERR_Success);
    return status;
}

TEST(SambaRecords, AnEnumerationIsHandedOutInPagesWithAResumeHandle)
{
    // With two-byte characters and a terminator the texts take 14, 6, 10, 10 and 14 bytes. In the
    // third case two records of S bytes plus 28 are allowed: ADMIN$ and C$ need 2S + 20, and Data
    // would make it 3S + 30, so the page ends at two. Data and IPC$ fill the next one, and Public
    // is left for the last.
    const std::vector<std::string> names = {"ADMIN$", "C$", "Data", "IPC$", "Public"};
    const struct {
        DWORD prefmaxlen;
        std::vector<size_t> pages;  // entries per call
    } cases[] = {
        {MAX_PREFERRED_LENGTH, {5}},
        {1, {1, 1, 1, 1, 1}},  // always at least one entry
        {2 * (sizeof(SHARE_INFO_0) + 14), {2, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefmaxlen);
        // Zero starts an enumeration; the variable must outlive the inner loop, since each call
        // continues from what the previous one left in it.
        DWORD resume = 0;
        std::vector<std::string> got;
        for (size_t i = 0; i < c.pages.size(); ++i) {
            DWORD total = 0;
            const size_t before = got.size();
            const NET_API_STATUS status = Page(names, c.prefmaxlen, resume, got, total);
            EXPECT_EQ(got.size() - before, c.pages[i]);
            // The total counts the whole list on every page, not what remains.
            EXPECT_EQ(total, names.size());
            const bool last = i + 1 == c.pages.size();
            EXPECT_EQ(status, last ? NERR_Success : ERROR_MORE_DATA);
            // Between pages the handle equals the number of entries taken so far; the last page
            // sets it back to 0, so a further call would start over.
            EXPECT_EQ(resume, last ? 0u : got.size());
        }
        EXPECT_EQ(got, names);
    }
}

TEST(SambaRecords, AnEmptyListHandsOutNoBuffer)
{
    // A non-null start value shows that StartList itself clears the pointer.
    LPBYTE buffer = reinterpret_cast<LPBYTE>(1);
    DWORD read = 7, total = 7;
    ASSERT_EQ(samba::StartList(&buffer, &read, &total), NERR_Success);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(samba::StartList(nullptr, &read, &total), static_cast<NET_API_STATUS>(ERROR_INVALID_PARAMETER));
    DWORD resume = 0;
    std::vector<std::string> got;
    EXPECT_EQ(Page({}, MAX_PREFERRED_LENGTH, resume, got, total), NERR_Success);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(total, 0u);
}

TEST(SambaRecords, TextsAndBytesLiveInTheRecordsBlock)
{
    RecordBlock<USER_INFO_3> block(1);
    block.Text(block[0].usri3_name, "Zoë");
    // An empty text is still stored as a text, unlike usri3_full_name, which is never set and must
    // stay null.
    block.Text(block[0].usri3_comment, "");
    // 21 bytes hold 168 bits, one for each hour of a week.
    const std::vector<uint8_t> hours(21, 0xFF);
    block.Bytes(block[0].usri3_logon_hours, hours);
    LPBYTE buffer = nullptr;
    ASSERT_EQ(block.Finish(&buffer), NERR_Success);
    const auto& user = *reinterpret_cast<USER_INFO_3*>(buffer);
    EXPECT_EQ(ToUtf8(user.usri3_name), "Zoë");
    EXPECT_EQ(ToUtf8(user.usri3_comment), "");
    EXPECT_EQ(user.usri3_full_name, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(user.usri3_logon_hours, user.usri3_logon_hours + 21), hours);
    EXPECT_EQ(NetApiBufferFree(buffer), NERR_Success);
    EXPECT_EQ(NetApiBufferFree(buffer), static_cast<NET_API_STATUS>(ERROR_INVALID_PARAMETER));  // released once
}

TEST(SambaRecords, ACallThatNamesNoComputerGoesToTheConfiguredServer)
{
    // A name given in the call wins over the configured one; a null or empty name falls back to
    // it. Leading backslashes are dropped from either source, and with neither the status is
    // ERROR_BAD_NETPATH.
    const struct {
        const WCHAR* name;
        const char* configured;
        NET_API_STATUS status;
        const char* server;
    } cases[] = {
        {OLESTR("\\\\DC1"), nullptr, NERR_Success, "DC1"},
        {OLESTR("ws01"), "DC1", NERR_Success, "ws01"},
        {nullptr, "\\\\DC1", NERR_Success, "DC1"},
        {OLESTR(""), "10.0.0.1", NERR_Success, "10.0.0.1"},
        {nullptr, nullptr, ERROR_BAD_NETPATH, ""},
    };
    for (const auto& c : cases) {
        // A null entry has to remove the variable, or the value set by the preceding case would
        // still apply.
        if (c.configured)
            setenv("CORVANE_SAMBA_SERVER", c.configured, 1);
        else
            unsetenv("CORVANE_SAMBA_SERVER");
        std::string server;
        EXPECT_EQ(samba::ServerOf(c.name, server), c.status) << c.server;
        EXPECT_EQ(server, c.server);
    }
    unsetenv("CORVANE_SAMBA_SERVER");
}

TEST(SambaRecords, NameLookupAndConnectionFailuresReadAsAPathNotFound)
{
    // The first three codes fold into ERROR_BAD_NETPATH; the others pass unchanged, among them
    // ERROR_MORE_DATA, which tells a caller to go on asking.
    const struct {
        uint32_t samba;
        NET_API_STATUS windows;
    } cases[] = {
        {1003, ERROR_BAD_NETPATH}, {1232, ERROR_BAD_NETPATH}, {ERROR_BAD_NET_NAME, ERROR_BAD_NETPATH},
        {ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED}, {ERROR_LOGON_FAILURE, ERROR_LOGON_FAILURE},
        {NERR_UserNotFound, NERR_UserNotFound}, {ERROR_MORE_DATA, ERROR_MORE_DATA},
    };
    for (const auto& c : cases) EXPECT_EQ(samba::WindowsStatus(c.samba), c.windows) << c.samba;
}

}  // namespace
