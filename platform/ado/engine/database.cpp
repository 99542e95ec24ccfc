#include "platform/ado/engine/database.h"

#include "platform/ado/engine/ado_failure.h"
#include "platform/ado/engine/source_plan.h"

namespace adosql {

namespace {

// Beyond this many cached statements or plans (sources built from changing
// texts), the caches start afresh.
constexpr size_t kCacheLimit = 256;

// Another process holding the write lock is waited for this long.
constexpr int kBusyTimeoutMs = 5000;

std::string FoldAscii(std::string_view text)
{
    std::string folded(text);
    for (auto& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

}  // namespace

Database::Database(const std::string& path) : m_path(path)
{
    sqlite3* raw = nullptr;
    // Never SQLITE_OPEN_CREATE: a missing report database is an error, not
    // a new empty file.  The component locks the handle itself.
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    m_db.reset(raw);
    if (rc != SQLITE_OK) FailEngine(m_db.get(), "Cannot open the database file '" + path + "'");
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // The file comes from outside: its schema may not run arbitrary
    // functions, and no statement may corrupt it on purpose.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);

    const std::string doing = "Cannot open the database file '" + path + "'";
    // Switching the journal needs the file to itself; a file already in WAL
    // mode (every report database after its first session) is left alone.
    if (JournalMode(doing.c_str()) != "wal") Execute("PRAGMA journal_mode=WAL", doing.c_str());
    Execute("PRAGMA synchronous=NORMAL", doing.c_str());
    Execute("PRAGMA wal_autocheckpoint=10000", doing.c_str());
}

Database::~Database()
{
    m_plans.clear();
    m_statements.clear();  // finalized before the handle closes
    if (m_db && !sqlite3_get_autocommit(m_db.get())) sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

std::string Database::JournalMode(const char* doing)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(m_db.get(), "PRAGMA journal_mode", -1, &raw, nullptr) != SQLITE_OK)
        FailEngine(m_db.get(), doing);
    StatementHandle statement(raw);
    if (sqlite3_step(raw) != SQLITE_ROW) FailEngine(m_db.get(), doing);
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    return FoldAscii(mode ? mode : "");
}

void Database::Execute(const char* sql, const char* doing)
{
    if (sqlite3_exec(m_db.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) FailEngine(m_db.get(), doing);
}

sqlite3_stmt* Database::Statement(const std::string& sql)
{
    auto it = m_statements.find(sql);
    if (it != m_statements.end()) return it->second.get();
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(m_db.get(), sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &raw, nullptr);
    StatementHandle statement(raw);
    if (rc != SQLITE_OK || !raw) FailEngine(m_db.get(), "Preparing \"" + sql + "\"");
    return m_statements.emplace(sql, std::move(statement)).first->second.get();
}

std::shared_ptr<const TableInfo> Database::Table(const std::string& name)
{
    const std::string key = FoldAscii(name);
    auto it = m_tables.find(key);
    if (it != m_tables.end()) return it->second;
    std::shared_ptr<const TableInfo> table = LoadTableInfo(m_db.get(), name);
    if (table) m_tables.emplace(key, table);
    return table;
}

std::shared_ptr<const SourcePlan> Database::Plan(const std::string& sql)
{
    CheckSchema();
    if (m_statements.size() > kCacheLimit || m_plans.size() > kCacheLimit) DropCaches();
    auto it = m_plans.find(sql);
    if (it != m_plans.end()) return it->second;
    std::shared_ptr<const SourcePlan> plan = MakeSourcePlan(*this, sql);
    m_plans.emplace(sql, plan);
    return plan;
}

void Database::CheckSchema()
{
    sqlite3_stmt* statement = Statement("PRAGMA schema_version");
    StatementUse use(statement);
    if (sqlite3_step(statement) != SQLITE_ROW) FailEngine(m_db.get(), "Reading the schema version");
    const int64_t version = sqlite3_column_int64(statement, 0);
    if (version != m_schemaVersion) {
        m_tables.clear();
        m_plans.clear();
        m_schemaVersion = version;
    }
}

void Database::DropCaches()
{
    m_plans.clear();
    m_statements.clear();
    ++m_statementEpoch;
}

bool Database::BeginWrite()
{
    if (!sqlite3_get_autocommit(m_db.get())) return false;
    sqlite3_stmt* statement = Statement("BEGIN IMMEDIATE");
    StatementUse use(statement);
    if (sqlite3_step(statement) != SQLITE_DONE) FailEngine(m_db.get(), "Beginning a transaction");
    return true;
}

void Database::CommitWrites()
{
    if (sqlite3_get_autocommit(m_db.get())) return;
    sqlite3_stmt* statement = Statement("COMMIT");
    StatementUse use(statement);
    if (sqlite3_step(statement) != SQLITE_DONE) FailEngine(m_db.get(), "Committing the written rows");
}

bool Database::InTransaction() const { return !sqlite3_get_autocommit(m_db.get()); }

}  // namespace adosql
