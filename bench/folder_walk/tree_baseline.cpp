/*
 * Measures the least work a file report could need, in two independent timings. EnumerateTree
 * reads the root's security itself and then lets Walk descend, both adding to one Enumeration
 * passed by reference. InsertSameRows opens two databases and has CopyTable move two tables inside
 * one transaction on the target, summing only the time spent on BEGIN, the inserts and COMMIT. The
 * target must already hold both tables, because nothing here creates them.
 */
#include "tree_baseline.h"

#include <sqlite3.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/handles.h"
#include "platform/security.h"
#include "security_text/permission_text.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// Looks the SID up on the given server and returns "DOMAIN\name", or the bare name when the domain
// comes back empty. A failed lookup yields a fixed text instead of an error, so the walk goes on.
WString AccountOf(const WString& server, PSID sid)
{
    WCHAR name[250], domain[230];
    DWORD nameSize = 250, domainSize = 230;
    SID_NAME_USE use;
    if (!LookupAccountSidW(server.c_str(), sid, name, &nameSize, domain, &domainSize, &use))
        return OLESTR("Unknown Account");
    return domain[0] ? WString(domain) + OLESTR("\\") + name : WString(name);
}

// The owner's and every entry's account and permission text of one object.
void ReadSecurity(const WString& path, const WString& server, Enumeration& counts)
{
    // Both pointers point into the descriptor, which owns the memory, so they are valid only until
    // this function returns.
    PSID owner = nullptr;
    PACL dacl = nullptr;
    platform::LocalMemory<void> descriptor;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                              &owner, nullptr, &dacl, nullptr, descriptor.put()) != ERROR_SUCCESS)
        return;
    // The returned text is dropped on purpose: the lookup is done for the time it takes.
    if (owner) AccountOf(server, owner);
    // An object without an access list leaves dacl null, and the loop then ends before AceCount is
    // read.
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        void* raw = nullptr;
        if (!GetAce(dacl, i, &raw)) continue;
        auto* ace = static_cast<ACCESS_ALLOWED_ACE*>(raw);
        // The SID is stored inline in the entry and begins at SidStart, hence the address of that
        // field.
        AccountOf(server, &ace->SidStart);
        WString word;
        security_text::GetPermissionText(ace->Mask, word);
        ++counts.entries;
    }
}

// Counts and reads what lies below the folder, depth first; the folder itself is the caller's to
// count. Each level keeps its search handle open while it recurses, so open handles grow with the
// depth of the tree, not its size.
void Walk(const WString& folder, const WString& server, Enumeration& counts)
{
    WIN32_FIND_DATAW entry;
    platform::FindHandle search(FindFirstFileW((folder + OLESTR("\\*.*")).c_str(), &entry));
    if (!search) return;
    do {
        const WString name = entry.cFileName;
        // Following these two entries would lead back into the same folder or its parent and never
        // end.
        if (name == OLESTR(".") || name == OLESTR("..")) continue;
        const WString path = folder + OLESTR("\\") + name;
        ++counts.objects;
        ReadSecurity(path, server, counts);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) Walk(path, server, counts);
    } while (FindNextFileW(search.handle(), &entry));
}

struct Database {
    sqlite3* handle = nullptr;
    explicit Database(const std::filesystem::path& path) { sqlite3_open(path.c_str(), &handle); }
    ~Database() { sqlite3_close(handle); }
};

// Has to be destroyed before the Database it was prepared on, since sqlite3_close refuses a
// connection with unfinalized statements.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &handle, nullptr); }
    ~Statement() { sqlite3_finalize(handle); }
};

// The rows of `table` in batches: read them, then time their inserts.
double CopyTable(sqlite3* from, sqlite3* to, const std::string& table, int columns, uint64_t& rows)
{
    constexpr size_t kBatch = 20000;
    std::string marks;
    // One placeholder per column: 3 columns give "?, ?, ?". The count must match the table's, or
    // the INSERT does not prepare.
    for (int i = 0; i < columns; ++i) marks += i ? ", ?" : "?";
    Statement select(from, ("SELECT * FROM \"" + table + "\" WHERE rowid > ? ORDER BY rowid LIMIT 20000").c_str());
    // SELECT * does not return the rowid, so this second query finds the last one of the same
    // batch. Its condition, order and limit must stay equal to those above, or rows would be
    // skipped or copied twice.
    Statement key(from, ("SELECT max(rowid) FROM (SELECT rowid FROM \"" + table +
                         "\" WHERE rowid > ? ORDER BY rowid LIMIT 20000)")
                            .c_str());
    Statement insert(to, ("INSERT INTO \"" + table + "\" VALUES (" + marks + ")").c_str());
    double seconds = 0;
    sqlite3_int64 after = 0;
    for (;;) {
        // One batch read: texts and numbers as the report stored them.
        std::vector<std::vector<std::string>> texts;
        std::vector<std::vector<int>> types;
        std::vector<std::vector<double>> reals;
        sqlite3_bind_int64(select.handle, 1, after);
        while (sqlite3_step(select.handle) == SQLITE_ROW) {
            texts.emplace_back(columns);
            types.emplace_back(columns);
            reals.emplace_back(columns);
            for (int c = 0; c < columns; ++c) {
                types.back()[c] = sqlite3_column_type(select.handle, c);
                if (types.back()[c] == SQLITE_FLOAT) reals.back()[c] = sqlite3_column_double(select.handle, c);
                if (types.back()[c] == SQLITE_TEXT)
                    texts.back()[c] = reinterpret_cast<const char*>(sqlite3_column_text(select.handle, c));
            }
        }
        sqlite3_reset(select.handle);
        // Reached when the row count is an exact multiple of the batch: 40000 rows take two full
        // batches and a third, empty read.
        if (texts.empty()) break;
        sqlite3_bind_int64(key.handle, 1, after);
        sqlite3_step(key.handle);
        after = sqlite3_column_int64(key.handle, 0);
        sqlite3_reset(key.handle);

        // The clock starts only now, with the batch in memory, so reading the source stays out of
        // the result.
        const auto start = Clock::now();
        for (size_t r = 0; r < texts.size(); ++r) {
            for (int c = 0; c < columns; ++c) {
                // SQLITE_STATIC makes SQLite keep the pointer without copying. The batch outlives
                // the step, and each column is bound again before the next one.
                if (types[r][c] == SQLITE_TEXT)
                    sqlite3_bind_text(insert.handle, c + 1, texts[r][c].data(), static_cast<int>(texts[r][c].size()),
                                      SQLITE_STATIC);
                else if (types[r][c] == SQLITE_FLOAT)
                    sqlite3_bind_double(insert.handle, c + 1, reals[r][c]);
                else
                    sqlite3_bind_null(insert.handle, c + 1);
            }
            sqlite3_step(insert.handle);
            sqlite3_reset(insert.handle);
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        rows += texts.size();
        // A short batch is the last one: 45000 rows end after 20000, 20000 and 5000. kBatch must
        // equal the LIMIT in both queries.
        if (texts.size() < kBatch) break;
    }
    return seconds;
}

}  // namespace

Enumeration EnumerateTree(const WString& root, const WString& server)
{
    Enumeration counts;
    const auto start = Clock::now();
    // The root is counted here because Walk counts only what it finds inside a folder.
    counts.objects = 1;
    ReadSecurity(root, server, counts);
    Walk(root, server, counts);
    counts.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return counts;
}

double InsertSameRows(const std::filesystem::path& from, const std::filesystem::path& to, uint64_t& rows)
{
    Database source(from), target(to);
    // Set before BEGIN, as SQLite cannot switch to WAL inside a transaction.
    sqlite3_exec(target.handle, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // CopyTable adds to the count, so it has to start at zero for the two tables to sum up.
    rows = 0;
    auto start = Clock::now();
    sqlite3_exec(target.handle, "BEGIN", nullptr, nullptr, nullptr);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    seconds += CopyTable(source.handle, target.handle, "tblFiles", 7, rows);
    seconds += CopyTable(source.handle, target.handle, "tblFileSecurity", 8, rows);
    start = Clock::now();
    // Timed as well, since the commit is part of what storing the rows costs.
    sqlite3_exec(target.handle, "COMMIT", nullptr, nullptr, nullptr);
    return seconds + std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace bench
