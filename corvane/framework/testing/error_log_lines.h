// The error log in tests: a log file of the test's own, set as the module's
// ErrorLogFileName for the test's lifetime, and its lines read back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "corvane/server/module_settings.h"
#include "platform/wtext.h"

namespace corvane_test {

inline std::vector<std::string> ErrorLogLines(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.size() >= 4) lines.erase(lines.begin(), lines.begin() + 4);
    return lines;
}

// How an error line starts: "C " and the prefix-collector-step field padded
// to its 60 columns.
inline std::string ErrorLineField(const std::string& field)
{
    std::string start = "C " + field;
    start.resize(62, ' ');
    return start;
}

// The field, the item in its 30 columns, the code in hex and the tab before
// the text.
inline std::string ErrorLineStart(const std::string& field, const std::string& item, const std::string& hexCode)
{
    std::string start = ErrorLineField(field) + item;
    start.resize(92, ' ');
    return start + hexCode + "\t";
}

// A fresh log file named after the running test, used as ErrorLogFileName
// until the object goes away (then the setting is cleared and the file
// removed).
class TestErrorLog {
public:
    explicit TestErrorLog(const std::string& prefix)
        : m_path(std::filesystem::temp_directory_path() /
                 (prefix + "-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log"))
    {
        std::filesystem::remove(m_path);
        corvane::Settings().errorLogFileName = FromUtf8(m_path.string());
    }
    TestErrorLog(const TestErrorLog&) = delete;
    TestErrorLog& operator=(const TestErrorLog&) = delete;
    ~TestErrorLog()
    {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
        corvane::Settings().errorLogFileName.clear();
    }

    const std::filesystem::path& Path() const { return m_path; }
    // Starts the log afresh (the next line writes a new header).
    void Clear() const { std::filesystem::remove(m_path); }
    std::vector<std::string> Lines() const { return ErrorLogLines(m_path); }

private:
    std::filesystem::path m_path;
};

}  // namespace corvane_test
