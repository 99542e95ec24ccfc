// The .job format: a file built by hand from the documented layout reads
// back with its fields, the writer's files read back as written, and
// damaged files are refused with the reason.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/sim/tasks/job_file.h"
#include "platform/wtext.h"

namespace {

using sim::JobFile;

// Little-endian pieces of a hand-made file.
struct Bytes {
    std::string data;
    Bytes& U16(uint16_t v)
    {
        data.push_back(static_cast<char>(v & 0xFF));
        data.push_back(static_cast<char>(v >> 8));
        return *this;
    }
    Bytes& U32(uint32_t v) { return U16(static_cast<uint16_t>(v & 0xFFFF)).U16(static_cast<uint16_t>(v >> 16)); }
    Bytes& Text(const char16_t* text)
    {
        const size_t length = std::char_traits<char16_t>::length(text);
        if (length == 0) return U16(0);
        U16(static_cast<uint16_t>(length + 1));
        for (size_t i = 0; i < length; ++i) U16(text[i]);
        return U16(0);
    }
};

// A weekly task "notepad.exe /p report.txt" with one trigger, laid out
// field by field: the fixed-length section (68 bytes), the running
// instance count, the five texts, user data, reserved data, the triggers.
std::string HandMadeJob()
{
    Bytes b;
    b.U16(0x0501).U16(0x0001);                                                    // product, file version
    b.U32(0x12345678).U16(0x9ABC).U16(0x4DEF).U32(0x11223344).U32(0x55667788);  // uuid
    const size_t offsets = b.data.size();
    b.U16(0).U16(0);                  // application name offset, trigger offset (patched)
    b.U16(3).U16(15);                 // error retry count, interval
    b.U16(60).U16(10);                // idle deadline, idle wait
    b.U32(0x20);                      // priority
    b.U32(259200000);                 // maximum run time (72 h)
    b.U32(0x00000002);                // exit code
    b.U32(0x00041300);                // status: ready
    b.U32(0x00001004);                // flags: disabled, system required
    b.U16(2012).U16(3).U16(1).U16(5).U16(22).U16(30).U16(0).U16(0);  // last run: Mon 2012-03-05 22:30
    EXPECT_EQ(b.data.size(), 68u);
    b.U16(0);  // running instances
    const uint16_t application = static_cast<uint16_t>(b.data.size());
    b.Text(u"notepad.exe").Text(u"/p report.txt").Text(u"C:\\Reports").Text(u"CORP\\jsmith").Text(u"Print it");
    b.U16(3);
    b.data += "abc";  // user data
    b.U16(8).U32(0).U32(0);  // reserved: start error, task flags
    const uint16_t triggers = static_cast<uint16_t>(b.data.size());
    b.U16(1);  // one trigger
    b.U16(48).U16(0).U16(2012).U16(3).U16(1).U16(2012).U16(12).U16(31).U16(22).U16(30);
    b.U32(120).U32(60).U32(0x1);  // duration, interval, flags: has end date
    b.U32(2);                     // weekly
    b.U16(2).U16(0x22).U16(0).U16(0).U16(0).U16(0);  // every 2 weeks, Monday and Friday
    b.data[offsets] = static_cast<char>(application & 0xFF);
    b.data[offsets + 1] = static_cast<char>(application >> 8);
    b.data[offsets + 2] = static_cast<char>(triggers & 0xFF);
    b.data[offsets + 3] = static_cast<char>(triggers >> 8);
    return b.data;
}

// The writer's bytes for a job that fits.
std::string Written(const JobFile& job)
{
    std::string bytes, error;
    EXPECT_TRUE(sim::WriteJobFile(job, bytes, error)) << error;
    return bytes;
}

TEST(JobFile, HandMadeFileReadsBackWithItsFields)
{
    JobFile job;
    std::string error;
    ASSERT_TRUE(sim::ReadJobFile(HandMadeJob(), job, error)) << error;
    EXPECT_EQ(job.productVersion, 0x0501);
    EXPECT_EQ(job.uuid.Data1, 0x12345678u);
    EXPECT_EQ(job.errorRetryCount, 3);
    EXPECT_EQ(job.errorRetryInterval, 15);
    EXPECT_EQ(job.idleDeadline, 60);
    EXPECT_EQ(job.idleWait, 10);
    EXPECT_EQ(job.priority, 0x20u);
    EXPECT_EQ(job.maxRunTime, 259200000u);
    EXPECT_EQ(job.exitCode, 2u);
    EXPECT_EQ(job.status, SCHED_S_TASK_READY);
    EXPECT_EQ(job.flags, static_cast<uint32_t>(TASK_FLAG_DISABLED | TASK_FLAG_SYSTEM_REQUIRED));
    EXPECT_EQ(job.lastRun.wYear, 2012);
    EXPECT_EQ(job.lastRun.wHour, 22);
    EXPECT_EQ(ToUtf8(job.application), "notepad.exe");
    EXPECT_EQ(ToUtf8(job.parameters), "/p report.txt");
    EXPECT_EQ(ToUtf8(job.workingDirectory), "C:\\Reports");
    EXPECT_EQ(ToUtf8(job.author), "CORP\\jsmith");
    EXPECT_EQ(ToUtf8(job.comment), "Print it");
    EXPECT_EQ(job.userData, "abc");
    ASSERT_EQ(job.triggers.size(), 1u);
    const TASK_TRIGGER& t = job.triggers[0];
    EXPECT_EQ(t.TriggerType, TASK_TIME_TRIGGER_WEEKLY);
    EXPECT_EQ(t.Type.Weekly.WeeksInterval, 2);
    EXPECT_EQ(t.Type.Weekly.rgfDaysOfTheWeek, 0x22);
    EXPECT_EQ(t.wEndMonth, 12);
    EXPECT_EQ(t.MinutesDuration, 120u);
    EXPECT_EQ(t.rgFlags, static_cast<DWORD>(TASK_TRIGGER_FLAG_HAS_END_DATE));
    EXPECT_FALSE(job.signature);
    // Written again it is the same file, byte for byte.
    EXPECT_EQ(Written(job), HandMadeJob());
}

TEST(JobFile, SignatureIsReadButNotWrittenBack)
{
    std::string bytes = HandMadeJob() + std::string(68, '\x01');
    JobFile job;
    std::string error;
    ASSERT_TRUE(sim::ReadJobFile(bytes, job, error)) << error;
    ASSERT_TRUE(job.signature);
    EXPECT_EQ(job.signature->size(), 68u);
    EXPECT_EQ(Written(job), HandMadeJob());
}

TEST(JobFile, MonthlyTriggerRoundTripKeepsItsDaysAndMonths)
{
    JobFile job;
    TASK_TRIGGER t{};
    t.cbTriggerSize = sizeof t;
    t.wBeginYear = 2012;
    t.wBeginMonth = 1;
    t.wBeginDay = 1;
    t.TriggerType = TASK_TIME_TRIGGER_MONTHLYDATE;
    t.Type.MonthlyDate.rgfDays = 0x40004000;
    t.Type.MonthlyDate.rgfMonths = 0x041;
    job.triggers = {t};
    JobFile back;
    std::string error;
    ASSERT_TRUE(sim::ReadJobFile(Written(job), back, error)) << error;
    EXPECT_EQ(back.triggers[0].Type.MonthlyDate.rgfDays, 0x40004000u);
    EXPECT_EQ(back.triggers[0].Type.MonthlyDate.rgfMonths, 0x041);
}

TEST(JobFile, WriterRefusesWhatItsSixteenBitFieldsCannotHold)
{
    struct Case {
        const char* name;
        void (*fill)(JobFile&);
        const char* reason;
    } cases[] = {
        {"comment of 70,000 characters", [](JobFile& job) { job.comment.assign(70000, u'c'); },
         "the comment is 70000 characters long; a job file holds at most 65534"},
        {"application name one too long", [](JobFile& job) { job.application.assign(65535, u'a'); },
         "the application name is 65535 characters long"},
        {"texts that push the triggers past 64 KB",
         [](JobFile& job) { job.parameters.assign(20000, u'p'), job.author.assign(20000, u'a'); },
         "the triggers would lie at offset 80096"},
    };
    for (const Case& c : cases) {
        JobFile job;
        c.fill(job);
        std::string bytes = "untouched", error;
        EXPECT_FALSE(sim::WriteJobFile(job, bytes, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(bytes, "untouched") << c.name;
    }
    // The longest text that fits its count, alone in the file, does fit.
    JobFile longest;
    longest.comment.assign(32000, u'c');
    JobFile back;
    std::string error;
    ASSERT_TRUE(sim::ReadJobFile(Written(longest), back, error)) << error;
    EXPECT_EQ(back.comment.size(), 32000u);
}

struct Damage {
    const char* name;
    size_t at;          // byte to change (SIZE_MAX: cut the file to `value` bytes)
    uint8_t value;
    const char* reason;  // part of the error
};

class DamagedJobFile : public testing::TestWithParam<Damage> {};

TEST_P(DamagedJobFile, IsRefusedWithTheReason)
{
    std::string bytes = HandMadeJob();
    const Damage& damage = GetParam();
    if (damage.at == SIZE_MAX)
        bytes.resize(damage.value);
    else if (damage.at == SIZE_MAX - 1)
        bytes += std::string(damage.value, '\0');
    else
        bytes[damage.at] = static_cast<char>(damage.value);
    JobFile job;
    std::string error;
    EXPECT_FALSE(sim::ReadJobFile(bytes, job, error));
    EXPECT_NE(error.find(damage.reason), std::string::npos) << error;
}

// Offsets in the hand-made file: fixed section 0-67, count 68-69, the
// application name's length at 70, its 12 characters from 72.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedJobFile,
    testing::Values(Damage{"Empty", SIZE_MAX, 0, "at least 70"},
                    Damage{"FixedSectionCut", SIZE_MAX, 40, "at least 70"},
                    Damage{"UnknownFormatVersion", 2, 7, "format version is 7"},
                    Damage{"ApplicationOffsetOutside", 21, 0x7F, "application name offset"},
                    Damage{"TextLongerThanFile", 71, 0x7F, "claims"},
                    Damage{"TextWithoutTerminator", 94, 'x', "does not end with a null"},
                    Damage{"TriggerOffsetWrong", 22, 1, "trigger offset"},
                    Damage{"CutInsideTrigger", SIZE_MAX, 230, "claims 1 triggers"},
                    Damage{"BytesAfterTriggers", SIZE_MAX - 1, 5, "5 bytes follow the triggers"}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST(JobFile, TriggerOfUnknownTypeOrSizeIsRefused)
{
    std::string bytes = HandMadeJob();
    const size_t trigger = bytes.size() - 48;
    std::string error;
    JobFile job;
    std::string wrongSize = bytes;
    wrongSize[trigger] = 40;
    EXPECT_FALSE(sim::ReadJobFile(wrongSize, job, error));
    EXPECT_NE(error.find("size as 40"), std::string::npos) << error;
    std::string wrongType = bytes;
    wrongType[trigger + 32] = 9;
    EXPECT_FALSE(sim::ReadJobFile(wrongType, job, error));
    EXPECT_NE(error.find("unknown type 9"), std::string::npos) << error;
}

}  // namespace
