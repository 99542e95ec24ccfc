// The collector base: the run step's outcome, buffer growth and the texts
// it formats.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "corvane/collectors/resources/resource_info.h"
#include "corvane/framework/base_info.h"
#include "corvane/framework/exception_text.h"
#include "platform/com_error.h"
#include "platform/fault.h"
#include "platform/wtext.h"

using namespace corvane;

// Drives the collector base, the report date, the exception code reader and one resource collector
// with fixed inputs and compares what comes back. The exception test throws real objects and
// passes the caught pointer on, and the collector test reads the public members that a finished
// run leaves behind. Each test builds the objects it needs, so none depends on another having run
// first.
TEST(CBaseInfo, PrepareAnswersDoneOrCancelled)
{
    CBaseInfo info;
    EXPECT_EQ(info.m_bRunning.load(), 1);  // construction sets the running flag
    EXPECT_EQ(info.Prepare(), 1);
    info.m_bRunning = 0;
    EXPECT_EQ(info.Prepare(), 0);
}

TEST(CBaseInfo, ReinitializeMemoryBlockGrowsOrFillsTheTail)
{
    CBaseInfo info;
    BYTE* fresh = info.ReinitializeMemoryBlock(nullptr, 0, 64);
    ASSERT_NE(fresh, nullptr);
    std::memset(fresh, 0x11, 64);
    CBaseInfo::FreeMemoryBlock(fresh);

    BYTE* block = info.ReinitializeMemoryBlock(nullptr, 0, 100);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x11, 100);
    // Asking for 40 bytes of a block of 100 keeps the same address. Bytes 0 to 39 stay 0x11 and
    // bytes 40 to 99 become 0xCC, so a caller must not expect old data past the size it asked for.
    BYTE* same = info.ReinitializeMemoryBlock(block, 100, 40);
    EXPECT_EQ(same, block);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(same[i], 0x11) << i;
    for (int i = 40; i < 100; ++i) EXPECT_EQ(same[i], 0xCC) << i;

    // 4000 bytes do not fit in 100, so the block may move. From here on only the returned pointer
    // is used and freed.
    BYTE* grown = info.ReinitializeMemoryBlock(same, 100, 4000);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown[0], 0x11);  // the contents move with the block
    grown[3999] = 1;
    CBaseInfo::FreeMemoryBlock(grown);
}

TEST(CBaseInfo, ReportDateHasTheStatusRowPicture)
{
    struct Case {
        int year, month, day, hour, minute, second;
        const char* expected;
    };
    const Case cases[] = {
        {2026, 12, 5, 0, 7, 9, "05 Dec, 2026 12:07:09 AM"},
        {2026, 1, 31, 12, 0, 0, "31 Jan, 2026 12:00:00 PM"},
        {1999, 7, 14, 23, 59, 58, "14 Jul, 1999 11:59:58 PM"},
        {2001, 3, 1, 9, 5, 0, "01 Mar, 2001 09:05:00 AM"},
    };
    for (const auto& c : cases) {
        // std::tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and
        // 11.
        std::tm t{};
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month - 1;
        t.tm_mday = c.day;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        t.tm_sec = c.second;
        EXPECT_EQ(ToUtf8(FormatReportDate(t)), c.expected);
    }
}

TEST(ExceptionText, CarriesTheCodeOfEachKindOfException)
{
    // The exception is read inside the handler, because std::current_exception gives a null
    // pointer once the handler has been left.
    auto codeOf = [](auto thrower) {
        try {
            thrower();
        } catch (...) {
            return ExceptionCode(std::current_exception());
        }
        // Reached only when the thrower returned normally; the value differs from every code
        // expected below, so a missing throw fails the comparison.
        return DWORD{0xFFFFFFFF};
    };
    EXPECT_EQ(codeOf([] { throw std::bad_alloc(); }), 0x8007000Eu);
    // A system_error hands over its own number, 5, while the runtime_error and the int below share
    // one general code.
    EXPECT_EQ(codeOf([] { throw std::system_error(5, std::system_category()); }), 5u);
    EXPECT_EQ(codeOf([] { throw comrt::ComError(E_POINTER, IID_IDispatch); }), 0x80004003u);
    EXPECT_EQ(codeOf([] { throw comrt::SystemFault(comrt::kAccessViolation); }), 0xC0000005u);
    EXPECT_EQ(codeOf([] { throw std::runtime_error("x"); }), kCppExceptionCode);
    EXPECT_EQ(codeOf([] { throw 42; }), kCppExceptionCode);
    EXPECT_EQ(ToUtf8(ExceptionText(OLESTR("CBaseInfo::SetStatus"), 0xC0000005)),
              "Exception in CBaseInfo::SetStatus, Code(HEX) = c0000005");
}

TEST(Collectors, PreparationsStoreTheServerInTheCollectorsForm)
{
    // "Folders" through this preparation walks nothing (it sets no share
    // list), so the run itself leaves the preparation's values as they are.
    ResourceInfo resources;
    EXPECT_EQ(
        resources.GetResourceDetails(OLESTR("PC01"), OLESTR("user"), OLESTR("pw"), OLESTR("Folders"), OLESTR("r.mdb")),
        1);
    EXPECT_EQ(ToUtf8(resources.m_strServerName), "\\\\PC01");
    EXPECT_EQ(ToUtf8(resources.m_strSource), "\\\\PC01");
    EXPECT_EQ(ToUtf8(resources.m_strReportType), "Folders");
    EXPECT_FALSE(resources.m_strShareList.has_value());  // only the folder/file preparation sets one
    EXPECT_EQ(resources.m_bErrorFlag, 0);
    EXPECT_EQ(resources.m_errorLog.CollectorName(), OLESTR("ResourceInfo"));
}
