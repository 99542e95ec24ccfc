#include "error_log.h"

#include <cstdio>
#include <ctime>

#include "corvane/server/module_settings.h"
#include "platform/calendar_time.h"
#include "platform/narrow_text.h"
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

// Pads to `width` characters, not bytes or UTF-16 units, so that a name
// with accented letters (several bytes in the narrow text) or outside the
// Basic Multilingual Plane (two units) keeps the columns after it in place.
WString PadRight(WString text, size_t width)
{
    size_t characters = 0;
    for (WCHAR c : text)
        if (c < 0xDC00 || c > 0xDFFF) ++characters;  // a low surrogate ends a character begun before
    if (characters < width) text.append(width - characters, OLESTR(' '));
    return text;
}

}  // namespace

void CErrorLog::Append(const std::string& line) const
{
    const WString path = Settings().errorLogFileName;
    if (path.empty() || platform::ToNarrowText(path).size() > kMaxPathBytes) return;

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
    if (field.size() > kMaxFieldChars) {
        field.resize(kMaxFieldChars);
        if (field.back() >= 0xD800 && field.back() <= 0xDBFF) field.pop_back();  // no half of a pair
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(code));
    Append(Timestamp() + " C " + platform::ToNarrowText(PadRight(field, 60) + PadRight(item, 30)) + hex + "\t" +
           platform::ToNarrowText(text) + "\n");
}

void CErrorLog::WriteLine(const WString& text) const
{
    Append(Timestamp() + "\t" + platform::ToNarrowText(text) + "\n");
}

}  // namespace corvane
