// The error log's file layout: header on creation, error and trace lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "corvane/framework/error_log.h"
#include "corvane/server/module_settings.h"
#include "platform/wtext.h"

using namespace corvane;

namespace {

// Writes lines through CErrorLog into a temporary file and reads that file back as plain text to
// check its layout. The log is never handed a path: it takes the name from the shared module
// settings, so the fixture must set that name before a test writes and clear it afterwards. The
// last test runs without the fixture and sets and clears the name itself.
std::vector<std::string> ReadLines(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class ErrorLogFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The random seed and the test's name go into the file name, so the tests of one run do
        // not write to each other's files.
        path_ = std::filesystem::temp_directory_path() /
                ("corvane-log-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log");
        // A file left by an earlier run would suppress the header and shift every line index the
        // tests use.
        std::filesystem::remove(path_);
        Settings().errorLogFileName = FromUtf8(path_.string());
    }
    void TearDown() override
    {
        std::filesystem::remove(path_);
        Settings().errorLogFileName.clear();
    }
    std::filesystem::path path_;
};

}  // namespace

TEST_F(ErrorLogFile, HeaderOnlyWhenTheFileIsCreated)
{
    CErrorLog log(OLESTR("DomainInfo"));
    log.WriteError(5, OLESTR("Users : Access is denied."), OLESTR("CollectUsers-1"), OLESTR("PC01"), OLESTR("General"));
    log.WriteLine(OLESTR("a trace line"));
    auto lines = ReadLines(path_);
    // Four header lines and the two lines just written. The check is fatal because the indexes
    // below reach up to 5.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], std::string(107, '-'));
    EXPECT_FALSE(lines[2].empty());
    EXPECT_EQ(lines[3], std::string(107, '-'));

    // The first group is 33 characters of text and 27 blanks, the second 4 and 26, and the code
    // follows without padding of its own.
    std::regex error(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d C (General-DomainInfo-CollectUsers-1 +)(PC01 +)5\t(.*))");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[4], m, error)) << lines[4];
    EXPECT_EQ(m[1].length(), 60);
    EXPECT_EQ(m[2].length(), 30);
    EXPECT_EQ(m[3], "Users : Access is denied.");
    EXPECT_TRUE(std::regex_match(lines[5], std::regex(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d\ta trace line)"))) << lines[5];

    // Deleting the file between lines brings the header back.
    std::filesystem::remove(path_);
    // The same log object writes the header again, giving 4 + 1 lines, so the decision rests on
    // the file at each write and not on a flag kept in the object.
    log.WriteLine(OLESTR("again"));
    EXPECT_EQ(ReadLines(path_).size(), 5u);
}

TEST_F(ErrorLogFile, LongFieldsAreNotCutAndCodesAreLowerCaseHex)
{
    CErrorLog log;
    // Two dashes and 70 letters make 72 characters, more than the column's 60, so no padding
    // follows and the item's 30 blanks begin at once.
    WString longStep(70, OLECHAR('s'));
    log.WriteError(0xC0000005, OLESTR("text"), longStep, OLESTR(""), OLESTR(""));
    auto lines = ReadLines(path_);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[4].find(" C --" + std::string(70, 's') + std::string(30, ' ') + "c0000005\ttext"),
              std::string::npos)
        << lines[4];
}

// The columns hold characters: a name with accented letters (two bytes
// each in UTF-8) or a letter outside the Basic Multilingual Plane (four
// bytes, two UTF-16 units) keeps the code in its column.
TEST_F(ErrorLogFile, ColumnsAreCountedInCharactersNotBytes)
{
    CErrorLog log(FromUtf8("Comptes-\u00e9"));
    log.WriteError(5, OLESTR("text"), FromUtf8("\u00c9tape-1"), FromUtf8("Z\u00fcrich-\U0001D538"),
                   FromUtf8("G\u00e9n\u00e9ral"));
    auto lines = ReadLines(path_);
    ASSERT_EQ(lines.size(), 5u);
    const std::string& line = lines[4];
    size_t at = line.find(" C ");
    ASSERT_NE(at, std::string::npos) << line;
    at += 3;
    // Takes `characters` UTF-8 characters from `at` on.
    auto take = [&](size_t characters) {
        // The position is captured by reference and moves on with each call, so the 60-character
        // field must be taken before the 30-character item.
        const size_t begin = at;
        while (characters > 0 && at < line.size()) {
            ++at;
            while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) ++at;
            --characters;
        }
        return line.substr(begin, at - begin);
    };
    const std::string field = "G\u00e9n\u00e9ral-Comptes-\u00e9-\u00c9tape-1";
    const std::string item = "Z\u00fcrich-\U0001D538";
    // The 25 characters occupy 29 bytes, as four of them are accented. Padding by bytes would give
    // 31 blanks where 35 are expected.
    EXPECT_EQ(take(60), field + std::string(60 - 25, ' ')) << line;  // 25 characters
    EXPECT_EQ(take(30), item + std::string(30 - 8, ' ')) << line;    // 8 characters
    EXPECT_EQ(line.substr(at), "5\ttext") << line;
}

TEST(ErrorLog, AnUnusablePathLosesTheLineQuietly)
{
    Settings().errorLogFileName = OLESTR("/nonexistent-dir/x/y.log");
    CErrorLog().WriteLine(OLESTR("lost"));
    Settings().errorLogFileName.clear();
    CErrorLog().WriteLine(OLESTR("lost too"));
    EXPECT_FALSE(std::filesystem::exists("/nonexistent-dir/x/y.log"));
}
