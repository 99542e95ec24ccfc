/*
 * Writes the accounts and rights of one domain as JSON, into an object that the caller has opened
 * and still has to close. WriteAccounts goes through the users and then the groups, drawing from
 * one random sequence, so an added or moved draw changes everything generated after it. Names and
 * rids follow from the index alone, which lets groups and rights name accounts without a table of
 * them.
 */
#include "account_generator.h"

#include <algorithm>
#include <cstdio>

#include "random.h"

namespace simnet {

namespace {

constexpr uint32_t kFirstUserRid = 2000;
// The two ranges stay apart for up to 19,998,000 users.
constexpr uint32_t kFirstGroupRid = 20000000;  // above every user's rid

const char* const kFirstNames[] = {"Anna", "Ben", "Carla", "David", "Eva", "Frank", "Grace", "Henry",
                                   "Ines", "Jack", "Karin", "Liam", "Maria", "Noah", "Olga", "Paul"};
const char* const kLastNames[] = {"Smith", "Jones", "Brown", "Miller", "Davis", "Garcia", "Wilson", "Moore",
                                  "Taylor", "Clark", "Lewis", "Walker", "Young", "King", "Wright", "Hill"};
const char* const kComments[] = {"", "", "", "Accounts", "Sales", "Engineering", "Warehouse", "Service account",
                                 "Temporary staff", "Reception"};
// 2014-01-01 00:00:00 UTC: the logon times of the generated users fall in 2014.
constexpr uint32_t kYear2014 = 1388534400;

// The width in a format is a minimum, so larger numbers just get longer; even ten digits after
// "Local " fit the buffer.
std::string Numbered(const char* format, uint32_t number)
{
    char text[32];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

std::string UserName(uint32_t index) { return Numbered("u%06u", index + 1); }
std::string TeamName(uint32_t index) { return Numbered("Team %05u", index + 1); }

void WriteUser(std::ostream& out, Random& random, uint32_t index)
{
    const std::string name = UserName(index);
    // The two names are drawn within one expression; their order is fixed because C++17 evaluates
    // the operands of << from left to right.
    out << "{\"name\": \"" << name << "\", \"rid\": " << kFirstUserRid + index << ", \"fullName\": \""
        << kFirstNames[random.Below(16)] << " " << kLastNames[random.Below(16)] << "\"";
    // Three of the ten entries are empty, and for those the field is left out.
    if (const char* comment = kComments[random.Below(10)]; *comment) out << ", \"comment\": \"" << comment << "\"";
    if (random.Chance(50))
        out << ", \"homeDir\": \"\\\\\\\\FS01\\\\home\\\\" << name << "\", \"scriptPath\": \"logon.cmd\"";
    out << ", \"passwordAge\": " << random.Below(180 * 86400);
    // The three logon fields are written or left out together, and a logoff follows its logon by
    // less than ten hours.
    if (!random.Chance(5)) {
        const uint32_t logon = kYear2014 + random.Below(365 * 86400);
        out << ", \"lastLogon\": " << logon << ", \"lastLogoff\": " << logon + random.Below(10 * 3600)
            << ", \"logons\": " << 1 + random.Below(2000);
    }
    if (random.Chance(20)) out << ", \"badPasswordCount\": " << 1 + random.Below(3);
    if (random.Chance(3)) out << ", \"disabled\": true";
    if (random.Chance(1)) out << ", \"lockedOut\": true";
    if (random.Chance(10)) out << ", \"passwordNeverExpires\": true";
    if (random.Chance(5)) out << ", \"cannotChangePassword\": true";
    if (random.Chance(5)) out << ", \"accountExpires\": " << kYear2014 + random.Below(730 * 86400);
    if (random.Chance(10)) out << ", \"workstations\": \"" << Numbered("PC%06u", 1 + random.Below(9999)) << "\"";
    // The second draw happens only when the first fails, so logonHours is never written twice.
    if (random.Chance(15))
        out << ", \"logonHours\": {\"Monday\": \"7-19\", \"Tuesday\": \"7-19\", \"Wednesday\": \"7-19\", "
               "\"Thursday\": \"7-19\", \"Friday\": \"7-17\"}";
    else if (random.Chance(2))
        out << ", \"logonHours\": \"none\"";
    out << "}";
}

// `count` consecutive users from a random one on, so no user is named twice.
void WriteUserMembers(std::ostream& out, Random& random, uint32_t users, uint32_t count, bool& first)
{
    // Needs at least one user, which the caller checks.
    const uint32_t start = random.Below(users);
    for (uint32_t m = 0; m < count; ++m) {
        // Wraps around at the end: with 50 users, start 48 and count 4 this names u000049,
        // u000050, u000001 and u000002. A count above users would repeat names.
        out << (first ? "" : ", ") << "\"" << UserName((start + m) % users) << "\"";
        first = false;
    }
}

void WriteGroup(std::ostream& out, Random& random, const std::string& domain, uint32_t index,
                const GeneratorOptions& options)
{
    // Every fifth group is an alias: index 4, 9, 14 and so on.
    const bool local = index % 5 == 4;
    const uint32_t users = options.users;
    out << "{\"name\": \"" << (local ? Numbered("Local %05u", index + 1) : TeamName(index)) << "\", \"rid\": "
        << kFirstGroupRid + index << ", \"type\": \"" << (local ? "alias" : "group") << "\", \"comment\": \""
        << (local ? "Access to " : "Members of ") << Numbered("%05u", index + 1) << "\", \"members\": [";
    bool first = true;
    // The count is capped at the number of users, as WriteUserMembers requires.
    if (users) WriteUserMembers(out, random, users, std::min<uint32_t>(users, 1 + random.Below(40)), first);
    if (local) {
        // A few global groups of the domain, a well-known group, and now and
        // then an account deleted since.
        for (uint32_t t = random.Below(3); t > 0 && index >= 5; --t) {
            uint32_t team = random.Below(index);
            // Only global groups may be picked here, so an alias gives way to the group before it:
            // for index 9, a draw of 4 becomes 3. The result cannot fall below 0, since the
            // smallest such index is 4.
            if (team % 5 == 4) --team;
            out << (first ? "" : ", ") << "\"" << domain << "\\\\" << TeamName(team) << "\"";
            first = false;
        }
        if (random.Chance(30)) {
            out << (first ? "" : ", ") << "\"NT AUTHORITY\\\\INTERACTIVE\"";
            first = false;
        }
        if (random.Chance(10)) {
            out << (first ? "" : ", ") << "\"S-1-5-21-1004-2005-3006-" << 1000 + random.Below(100000) << "\"";
            first = false;
        }
    }
    out << "]}";
}

}  // namespace

void WriteAccounts(std::ostream& out, const std::string& domain, const GeneratorOptions& options)
{
    // Its own sequence: the computers of a seed stay the same with or
    // without accounts.
    Random random(options.seed * 0x2545F4914F6CDD1Dull + 17);
    out << ",\n     \"accounts\": [\n";
    // Counts both loops together, so that only the very last entry goes without a comma, even when
    // there are no groups. The sum is taken in 64 bits and cannot wrap.
    const uint64_t total = uint64_t{options.users} + options.groups;
    uint64_t written = 0;
    for (uint32_t i = 0; i < options.users; ++i) {
        out << "       ";
        WriteUser(out, random, i);
        out << (++written < total ? ",\n" : "\n");
    }
    for (uint32_t j = 0; j < options.groups; ++j) {
        out << "       ";
        WriteGroup(out, random, domain, j, options);
        out << (++written < total ? ",\n" : "\n");
    }
    out << "     ],\n     \"rights\": {\"SeInteractiveLogonRight\": [\"Administrators\", \"Backup Operators\"], "
           "\"SeNetworkLogonRight\": [\"Everyone\", \"Authenticated Users\"], "
           "\"SeBackupPrivilege\": [\"Backup Operators\"";
    // The first user also holds this right directly, but is named only if users were written.
    if (options.users) out << ", \"" << UserName(0) << "\"";
    out << "], \"SeShutdownPrivilege\": [\"Administrators\"]}";
}

}  // namespace simnet
