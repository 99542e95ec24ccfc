#include "error_log.h"

#include <cstdio>
#include <ctime>

#include "corvane/server/module_settings.h"
#include "platform/calendar_time.h"
#include "platform/stdio_file.h"
#include "platform/wtext.h"

namespace corvane {

namespace {

constexpr size_t kMaxPathBytes = 999;
constexpr size_t kMaxFieldChars = 255;
const char kRule[] =
    "-----------------------------------------------------------------------------------------------------------\n";
static_assert(sizeof(kRule) == 107 + 2, "the rule is 107 hyphens and a line feed");

// "MM-DD-YYYY " with the UTC date, then the local time of day "hh:mm:ss".
std::string Timestamp()
{
    std::time_t now = std::time(nullptr);
    std::tm utc{}, local{};
    platform::UtcCalendarTime(now, utc);
    platform::LocalCalendarTime(now, local);
    char text[96];
    std::snprintf(text, sizeof text, "%02d-%02d-%4d %02d:%02d:%02d", utc.tm_mon + 1, utc.tm_mday, utc.tm_year + 1900,
                  local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string PadRight(std::string text, size_t width)
{
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

}  // namespace

void CErrorLog::Append(const std::string& line) const
{
    const WString path = Settings().errorLogFileName;
    if (path.empty() || ToUtf8(path).size() > kMaxPathBytes) return;

    platform::StdioFile file = platform::OpenStdioFile(path, "r");
    bool exists = static_cast<bool>(file);
    file = platform::OpenStdioFile(path, exists ? "a" : "w");
    if (!file) return;  // lines are lost silently; reports go on
    if (!exists) {
        std::fputs("\n", file.get());
        std::fputs(kRule, file.get());
        std::fputs("Corvane network inventory - error log\n", file.get());
        std::fputs(kRule, file.get());
    }
    std::fputs(line.c_str(), file.get());
}

void CErrorLog::WriteError(DWORD code, const WString& text, const WString& step, const WString& item,
                           const WString& prefix) const
{
    WString field = prefix + OLESTR("-") + m_strCollectorName + OLESTR("-") + step;
    if (field.size() > kMaxFieldChars) field.resize(kMaxFieldChars);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(code));
    Append(Timestamp() + " C " + PadRight(ToUtf8(field), 60) + PadRight(ToUtf8(item), 30) + hex + "\t" + ToUtf8(text) +
           "\n");
}

void CErrorLog::WriteLine(const WString& text) const { Append(Timestamp() + "\t" + ToUtf8(text) + "\n"); }

}  // namespace corvane
