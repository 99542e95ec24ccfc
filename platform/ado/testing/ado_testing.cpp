/*
 * Gives test suites a private place to work: temporary directories, a class registry of their own,
 * and direct SQLite access to database files. The registry object keeps its file inside a
 * temporary directory it owns and points the process environment at it until it is destroyed. The
 * database helpers open a handle for one call and put SQLite's message into what they throw.
 */
#include "platform/ado/testing/ado_testing.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "platform/com/server_modules.h"

namespace ado_testing {

namespace {

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Handle = std::unique_ptr<sqlite3, Closer>;

Handle OpenFile(const std::string& path, int flags)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    // Owned before the check, because a failed open usually still yields a handle, which must be
    // closed and which sqlite3_errmsg needs for the message.
    Handle db(raw);
    if (rc != SQLITE_OK)
        throw std::runtime_error("cannot open " + path + ": " + (raw ? sqlite3_errmsg(raw) : "out of memory"));
    return db;
}

}  // namespace

TempDirectory::TempDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "ado-test-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so the pattern must be writable and holds
    // the real name afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    m_path = pattern;
}

TempDirectory::~TempDirectory()
{
    std::error_code ignored;
    // The error_code overload does not throw on a failed removal, which would end the program
    // inside a destructor.
    std::filesystem::remove_all(m_path, ignored);
}

ScopedAdoRegistry::ScopedAdoRegistry() : m_registryFile(m_directory.File("class-registry.json"))
{
    // Copied into a string because setenv may invalidate the pointer. An unset variable stays
    // nullopt, distinct from one set to an empty text.
    if (const char* old = ::getenv("COMRT_CLASS_REGISTRY")) m_previous = old;
    ::setenv("COMRT_CLASS_REGISTRY", m_registryFile.c_str(), 1);
    const long hr = comrt::CallServerExport(ADOSQL_MODULE, "DllRegisterServer");
    // The destructor does not run when a constructor throws, so the environment is put back here;
    // the directory member still cleans itself up.
    if (hr < 0) {
        if (m_previous)
            ::setenv("COMRT_CLASS_REGISTRY", m_previous->c_str(), 1);
        else
            ::unsetenv("COMRT_CLASS_REGISTRY");
        throw std::runtime_error("registering " + std::string(ADOSQL_MODULE) + " failed with HRESULT " +
                                 std::to_string(hr));
    }
}

ScopedAdoRegistry::~ScopedAdoRegistry()
{
    if (m_previous)
        ::setenv("COMRT_CLASS_REGISTRY", m_previous->c_str(), 1);
    else
        ::unsetenv("COMRT_CLASS_REGISTRY");
}

void CreateDatabase(const std::string& path, const std::string& sql)
{
    if (std::filesystem::exists(path)) throw std::runtime_error(path + " exists already");
    Handle db = OpenFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    char* message = nullptr;
    if (sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // The message belongs to SQLite's allocator, so it is copied before being freed and before
        // the throw.
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error("creating " + path + ": " + text);
    }
}

std::vector<Row> QueryRows(const std::string& path, const std::string& sql)
{
    // Read-write without create: a WAL database is read through its shared
    // memory file, which a read-only connection may not be able to make.
    Handle db = OpenFile(path, SQLITE_OPEN_READWRITE);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error("query " + sql + ": " + sqlite3_errmsg(db.get()));
    // Declared after the handle, so the statement is finalized before the database is closed.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        Row row;
        for (int i = 0; i < sqlite3_column_count(raw); ++i) {
            // Text is fetched before its length, so the byte count is that of the text form:
            // integer 42 gives "42" and 2.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, i));
            if (sqlite3_column_type(raw, i) == SQLITE_NULL || !text)
                row.push_back(std::nullopt);
            else
                row.push_back(std::string(text, sqlite3_column_bytes(raw, i)));
        }
        rows.push_back(std::move(row));
    }
    // The loop stops on anything but a row; only SQLITE_DONE means the result is complete.
    if (rc != SQLITE_DONE) throw std::runtime_error("query " + sql + ": " + sqlite3_errmsg(db.get()));
    return rows;
}

}  // namespace ado_testing
