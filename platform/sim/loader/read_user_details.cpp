// The fields of a user or computer account object that NetUserGetInfo
// hands out, over the details the account has by default.
#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/sim/names.h"
#include "platform/sim/time_math.h"
#include "platform/wtext.h"
#include "sections.h"

namespace sim::loader {

namespace {

// Overlays an account's UserDetails with the fields its JSON record gives; a field that is absent
// keeps the value already there, so the defaults must be in place first. ReadUserDetails goes
// through the fields and leaves the conversion to small readers for texts, flags, times, numbers
// with a special word, and logon hours. Texts and hour bitmaps are interned in network.texts, and
// the details keep only the pointers.
constexpr size_t kLogonHourBytes = 21;  // 7 days of 24 hours, one bit each

// A text, or null for a null field of the record.
void ReadText(const Fields& fields, const char* name, const WString*& field, Network& network)
{
    // An absent field and a null one differ: the first leaves the default alone, the second
    // replaces it with a null pointer.
    auto node = fields.Get(name);
    if (!node) return;
    field = node->json.is_null() ? nullptr : network.texts.Intern(node->Text());
}

// Absent keeps the default bit, true sets it and false clears it, so a description can also switch
// off a flag that is on by default. Other bits are untouched.
void ReadFlag(const Fields& fields, const char* name, uint32_t bit, uint32_t& flags)
{
    auto node = fields.Get(name);
    if (!node) return;
    if (node->Bool())
        flags |= bit;
    else
        flags &= ~bit;
}

// Seconds since 1970: a number, or a UTC time "YYYY-MM-DDTHH:MM:SSZ".
uint32_t ReadUnixTime(const Node& node, uint64_t highest)
{
    if (!node.json.is_string()) return static_cast<uint32_t>(node.Number(0, highest));
    const uint64_t ticks = ReadTime(node);
    // The epoch is compared first because the subtraction is unsigned: a time before 1970 would
    // wrap to a huge number. Fractions of a second are dropped, and "1970-01-02T00:00:00Z" gives
    // 86400.
    if (ticks < static_cast<uint64_t>(kUnixEpochTicks) ||
        (ticks - static_cast<uint64_t>(kUnixEpochTicks)) / kTicksPerSecond > highest)
        node.Fail("out of range: \"" + node.Utf8() + "\" (1970 to 2106)");
    return static_cast<uint32_t>((ticks - static_cast<uint64_t>(kUnixEpochTicks)) / kTicksPerSecond);
}

// A number, or the word that stands for the value 0xFFFFFFFF.
uint32_t ReadNumberOr(const Node& node, const char* word, bool time)
{
    // The word owns 0xFFFFFFFF, so numbers and times stop one below it and cannot mean "never" or
    // "unlimited" by accident.
    if (node.json.is_string() && node.Utf8() == word) return 0xFFFFFFFF;
    return time ? ReadUnixTime(node, 0xFFFFFFFE) : static_cast<uint32_t>(node.Number(0, 0xFFFFFFFE));
}

// A number may be any 32-bit value, so a level other than the three named ones can be described.
uint32_t ReadPrivilege(const Node& node)
{
    if (!node.json.is_string()) return static_cast<uint32_t>(node.Number(0, 0xFFFFFFFF));
    const std::string name = node.Utf8();
    if (name == "guest") return USER_PRIV_GUEST;
    if (name == "user") return USER_PRIV_USER;
    if (name == "admin") return USER_PRIV_ADMIN;
    node.Fail("expected \"guest\", \"user\", \"admin\" or a number, found \"" + name + "\"");
}

// "8-17", "9,13-15": hours of one day, 0 to 23, single or as ranges.
void ReadDayHours(const Node& node, size_t day, std::string& bits)
{
    const std::string text = node.Utf8();
    size_t at = 0;
    // The body runs at least once, so an empty text is looked at and refused instead of passing as
    // no hours.
    do {
        const size_t end = std::min(text.find(',', at), text.size());
        const std::string part = text.substr(at, end - at);
        unsigned first = 0, last = 0;
        int used = 0;
        // sscanf skips blanks before a number, so they are kept out here: "9, 13" is refused.
        const bool digits = !part.empty() && part.find_first_not_of("0123456789-") == std::string::npos;
        // %n stores how many characters were used and does not count as a conversion. Comparing it
        // with the length refuses leftovers: of "123", %2u takes only "12", and 2 is not 3.
        if (digits && std::sscanf(part.c_str(), "%2u-%2u%n", &first, &last, &used) == 2 &&
            used == static_cast<int>(part.size())) {
        } else if (digits && std::sscanf(part.c_str(), "%2u%n", &first, &used) == 1 &&
                   used == static_cast<int>(part.size())) {
            last = first;
        } else {
            first = 24;  // refused below
        }
        // A range does not wrap past midnight: "22-6" is refused and has to be written as
        // "0-6,22-23".
        if (first > last || last > 23)
            node.Fail("expected hours such as \"8-17\" or \"9,13-15\" (0 to 23), found \"" + text + "\"");
        for (unsigned hour = first; hour <= last; ++hour) {
            // Bit 0 is Sunday 0:00, and each byte fills from its lowest bit. Monday at 8 is 1 * 24
            // + 8 = 32, so byte 4, bit 0; the last, Saturday at 23, is bit 167 in byte 20.
            const size_t bit = day * 24 + hour;
            bits[bit / 8] = static_cast<char>(bits[bit / 8] | (1 << (bit % 8)));
        }
        // After the last part this passes the text's size and ends the loop. A trailing comma
        // leaves it equal to the size, so an empty part is read and refused.
        at = end + 1;
    } while (at <= text.size());
}

// "all", "none", null (no bitmap), 21 hexadecimal bytes, or the allowed
// hours of some days: {"Monday": "8-17", ...}.
const std::string* ReadLogonHours(const Node& node, Network& network)
{
    if (node.json.is_null()) return nullptr;
    // Starts with no hour allowed, so days an object does not name stay closed.
    std::string bits(kLogonHourBytes, '\0');
    if (node.json.is_object()) {
        // The position is the day number ReadDayHours multiplies by 24, so Sunday must stay first.
        static const std::array<const char16_t*, 7> days = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                                            u"Thursday", u"Friday", u"Saturday"};
        for (const auto& member : node.json.items()) {
            Node hours{node.context, member.value(), node.path + "/" + member.key()};
            // An index past the end stands for "not found".
            size_t day = days.size();
            for (size_t d = 0; d < days.size(); ++d)
                if (SameName(days[d], FromUtf8(member.key()))) day = d;
            if (day == days.size()) hours.Fail("expected a day from \"Sunday\" to \"Saturday\", found \"" + member.key() + "\"");
            ReadDayHours(hours, day, bits);
        }
        return network.texts.InternBytes(bits);
    }
    const std::string text = node.Utf8();
    if (text == "all") return network.texts.InternBytes(std::string(kLogonHourBytes, '\xFF'));
    if (text == "none") return network.texts.InternBytes(bits);
    // Any other text has to be the bitmap itself, in the same bit order, and exactly 21 bytes
    // long.
    bits = ReadHexBytes(node);
    if (bits.size() != kLogonHourBytes)
        node.Fail("expected \"all\", \"none\", null, hours by day or 21 hexadecimal bytes, found " +
                  std::to_string(bits.size()) + " bytes");
    return network.texts.InternBytes(bits);
}

}  // namespace

void ReadUserDetails(const Fields& fields, Account& account, Network& network)
{
    UserDetails& details = account.user;
    ReadText(fields, "fullName", details.fullName, network);
    ReadText(fields, "homeDir", details.homeDir, network);
    ReadText(fields, "homeDirDrive", details.homeDirDrive, network);
    ReadText(fields, "scriptPath", details.scriptPath, network);
    ReadText(fields, "profile", details.profile, network);
    ReadText(fields, "workstations", details.workstations, network);
    ReadText(fields, "logonServer", details.logonServer, network);
    if (auto privilege = fields.Get("privilege")) details.privilege = ReadPrivilege(*privilege);
    ReadFlag(fields, "disabled", UF_ACCOUNTDISABLE, details.flags);
    ReadFlag(fields, "lockedOut", UF_LOCKOUT, details.flags);
    ReadFlag(fields, "passwordNeverExpires", UF_DONT_EXPIRE_PASSWD, details.flags);
    ReadFlag(fields, "cannotChangePassword", UF_PASSWD_CANT_CHANGE, details.flags);
    ReadFlag(fields, "passwordNotRequired", UF_PASSWD_NOTREQD, details.flags);
    details.passwordAge = static_cast<uint32_t>(fields.Number("passwordAge", details.passwordAge, 0, 0xFFFFFFFF));
    // The two logon times may use the full 32 bits, while accountExpires below keeps the highest
    // value for "never".
    if (auto time = fields.Get("lastLogon")) details.lastLogon = ReadUnixTime(*time, 0xFFFFFFFF);
    if (auto time = fields.Get("lastLogoff")) details.lastLogoff = ReadUnixTime(*time, 0xFFFFFFFF);
    if (auto expiry = fields.Get("accountExpires")) details.accountExpires = ReadNumberOr(*expiry, "never", true);
    if (auto storage = fields.Get("maxStorage")) details.maxStorage = ReadNumberOr(*storage, "unlimited", false);
    if (auto hours = fields.Get("logonHours")) details.logonHours = ReadLogonHours(*hours, network);
    details.badPasswordCount =
        static_cast<uint32_t>(fields.Number("badPasswordCount", details.badPasswordCount, 0, 0xFFFFFFFF));
    details.logons = static_cast<uint32_t>(fields.Number("logons", details.logons, 0, 0xFFFFFFFF));
}

}  // namespace sim::loader
