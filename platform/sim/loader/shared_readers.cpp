// Readers for values that several sections share: addresses, times,
// hexadecimal bytes, SIDs and computer names.
#include <cstdio>

#include "platform/sim/names.h"
#include "platform/sim/time_math.h"
#include "platform/wtext.h"
#include "sections.h"

namespace sim::loader {

// Turns the text of single description nodes into checked values for the section readers. Each
// function stands alone and keeps no state, so they can be called in any order. Bad input goes to
// node.Fail with the text found, and the code after such a call counts on it not returning:
// ReadSid, for one, dereferences its result straight away.
uint32_t ReadAddress(const Node& node)
{
    std::string text = node.Utf8();
    unsigned parts[4];
    char tail = 0;
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4 ||
        parts[0] > 255 || parts[1] > 255 || parts[2] > 255 || parts[3] > 255 ||
        text.find_first_not_of("0123456789.") != std::string::npos)
        node.Fail("expected a dotted IPv4 address, found \"" + text + "\"");
    // Network byte order: the first part is the lowest byte in memory.
    return parts[0] | (parts[1] << 8) | (parts[2] << 16) | (parts[3] << 24);
}

uint64_t ReadTime(const Node& node)
{
    std::string text = node.Utf8();
    int year = 0;
    unsigned month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char zone = 0, extra = 0;
    int fields = std::sscanf(text.c_str(), "%4d-%2u-%2uT%2u:%2u:%2u%c%c", &year, &month, &day, &hour, &minute, &second,
                             &zone, &extra);
    // The length check refuses trailing text, as in "2020-01-02 x", which also stops after 3
    // fields. The time of day stays 0, so a date means midnight UTC.
    bool dateOnly = fields == 3 && text.size() == 10;
    bool full = fields == 7 && zone == 'Z';
    if ((!dateOnly && !full) || year < 1601 || year > 30827 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month) || hour > 23 || minute > 59 || second > 59)
        node.Fail("expected a UTC time \"YYYY-MM-DDTHH:MM:SSZ\" or a date \"YYYY-MM-DD\", found \"" + text + "\"");
    // Negative before 1970, hence signed; adding kUnixEpochTicks moves the start to 1601, the
    // lowest year accepted.
    int64_t seconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return static_cast<uint64_t>(seconds * kTicksPerSecond + kUnixEpochTicks);
}

std::string ReadHexBytes(const Node& node)
{
    std::string text = node.Utf8();
    std::string bytes;
    // The high digit waiting for its low one, or -1 between bytes. Separators leave it alone, so
    // "0 a" is the single byte 0a.
    int pending = -1;
    for (char c : text) {
        if (c == ' ' || c == ',') continue;
        int digit = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
        if (digit < 0) node.Fail("expected hexadecimal bytes (\"0a ff 10\"), found \"" + text + "\"");
        if (pending < 0) {
            pending = digit;
        } else {
            bytes.push_back(static_cast<char>(pending * 16 + digit));
            pending = -1;
        }
    }
    if (pending >= 0) node.Fail("an odd number of hexadecimal digits in \"" + text + "\"");
    return bytes;
}

Sid ReadSid(const Node& node)
{
    std::string text = node.Utf8();
    auto sid = Sid::Parse(text);
    if (!sid) node.Fail("expected a SID \"S-1-...\", found \"" + text + "\"");
    return *sid;
}

// The name is checked as passed in; the node only serves to report the failure.
void CheckComputerName(const Node& node, const WString& name)
{
    if (!ValidComputerName(name))
        node.Fail("invalid computer name \"" + ToUtf8(name) +
                  "\" (1 to 15 characters, none of \\ / : * ? \" < > | , or blank)");
}

}  // namespace sim::loader
