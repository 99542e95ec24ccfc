// create-db: a new report database holding every table of the report
// schema, for report runs in database-file mode.
//
// The database is built in a temporary file beside FILE and only moved to
// FILE once it is complete, so FILE is either left as it was or is a whole
// database; without --force the move itself refuses an existing FILE, even
// one that appeared while the database was being built.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "errors.h"
#include "host/report_schema.h"

namespace host {
namespace {

const char* const kCreateDbHelp =
    "Usage: corvane-host create-db FILE [--force]\n"
    "\n"
    "Creates FILE as a report database (SQLite) with every table that\n"
    "Corvane's reports write, and the two selection tables that the reporting\n"
    "application fills for the domain-wide reports (tblDomainSummaryHostsList,\n"
    "tblProfileComputerList).  Give FILE as the database name of a report run\n"
    "in database-file mode (IsMDB 1).\n"
    "\n"
    "An existing FILE is refused unless --force is given; then it is replaced\n"
    "as a whole once the new database is complete, so a failure never leaves a\n"
    "partly made database behind.  '--' ends the options, for a FILE that\n"
    "begins with '-'.\n"
    "\n"
    "Example:\n"
    "  corvane-host create-db /tmp/report.db\n"
    "  corvane-host call Corvane.MirelInfo --put IsMDB=i4:1 GetDomainList /tmp/report.db\n";

struct CreateDbArgs {
    std::string file;
    bool force = false;
};

CreateDbArgs ParseCreateDbArgs(Args args)
{
    CreateDbArgs parsed;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && arg == "--")
            optionsEnded = true;
        else if (!optionsEnded && arg == "--force")
            parsed.force = true;
        else if (!optionsEnded && !arg.empty() && arg[0] == '-')
            throw UsageError("unknown option '" + arg + "'");
        else
            files.push_back(arg);
    }
    if (files.empty()) throw UsageError("missing FILE (the database file to create)");
    if (files.size() > 1) throw UsageError("expected one FILE, got " + std::to_string(files.size()));
    parsed.file = files[0];
    if (parsed.file.empty()) throw UsageError("FILE is empty");
    if (std::filesystem::path(parsed.file).filename().empty())
        throw UsageError("FILE must name a file, not a directory: '" + parsed.file + "'");
    return parsed;
}

// The directory FILE goes into, as the user wrote it ("." for a bare name).
std::string DirectoryOf(const std::string& file)
{
    std::string dir = std::filesystem::path(file).parent_path().string();
    return dir.empty() ? "." : dir;
}

// The temporary file the database is built in; removed again unless it was
// moved into place.
class BuildFile {
public:
    // Creates an empty file with a fresh name in `dir`.  Throws Failure
    // naming `file` (the file the user asked for) when it cannot.
    BuildFile(const std::string& dir, const std::string& file)
    {
        std::string name = std::filesystem::path(file).filename().string();
        path_ = dir + "/." + name + ".create-db-XXXXXX";
        int fd = mkstemp(path_.data());
        if (fd < 0) {
            int error = errno;
            path_.clear();
            if (error == ENOENT) throw Failure("cannot create " + file + ": the directory " + dir + " does not exist");
            if (error == ENOTDIR) throw Failure("cannot create " + file + ": " + dir + " is not a directory");
            throw Failure("cannot create " + file + " in " + dir + ": " + std::strerror(error));
        }
        // mkstemp makes the file private; a database gets the mode any new
        // file of the user gets.
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
        close(fd);
    }
    BuildFile(const BuildFile&) = delete;
    BuildFile& operator=(const BuildFile&) = delete;
    ~BuildFile()
    {
        if (path_.empty()) return;
        unlink(path_.c_str());
        unlink((path_ + "-journal").c_str());  // SQLite's, should a failure have left it
    }

    const std::string& Path() const { return path_; }
    // The file is in place under another name: nothing to remove.
    void Release() { path_.clear(); }

private:
    std::string path_;
};

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

void Execute(sqlite3* db, const char* sql, const std::string& file)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return;
    std::string text = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    throw Failure("cannot create the report tables in " + file + ": " + text);
}

// Writes the schema into the empty file at `path`, in one transaction, and
// closes it, so that every byte is on disk when this returns.  Answers the
// number of tables.
int WriteSchema(const std::string& path, const std::string& file)
{
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    SqliteHandle db(raw);
    if (rc != SQLITE_OK)
        throw Failure("cannot create " + file + ": " + (db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc)));
    Execute(db.get(), "BEGIN", file);
    Execute(db.get(), ReportSchemaSql(), file);
    Execute(db.get(), "COMMIT", file);

    int tables = 0;
    sqlite3_stmt* count = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT count(*) FROM sqlite_schema WHERE type = 'table'", -1, &count, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        tables = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);

    if (sqlite3_close(db.release()) != SQLITE_OK) throw Failure("cannot finish " + file);
    return tables;
}

// Moves the finished database to `file`; without `replace` an existing
// `file` is refused by the move itself, so none is ever overwritten.
void MoveIntoPlace(const std::string& built, const std::string& file, bool replace)
{
    if (replace) {
        if (rename(built.c_str(), file.c_str()) != 0)
            throw Failure("cannot replace " + file + ": " + std::strerror(errno));
        return;
    }
    if (renameat2(AT_FDCWD, built.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) == 0) return;
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system that cannot rename without replacing: a hard link
        // refuses an existing name just as well.
        if (link(built.c_str(), file.c_str()) == 0) {
            unlink(built.c_str());
            return;
        }
        error = errno;
    }
    if (error == EEXIST) throw Failure(file + " already exists; give --force to replace it");
    throw Failure("cannot create " + file + ": " + std::strerror(error));
}

// Makes the new name durable: the rename is on disk once its directory is.
void SyncDirectory(const std::string& dir)
{
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

int RunCreateDb(Session&, Args args)
{
    CreateDbArgs parsed = ParseCreateDbArgs(args);
    const std::string& file = parsed.file;

    struct stat existing {};
    bool exists = lstat(file.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT && errno != ENOTDIR)
        throw Failure("cannot create " + file + ": " + std::strerror(errno));
    if (exists && S_ISDIR(existing.st_mode)) throw Failure("cannot create " + file + ": it is a directory");
    if (exists && !parsed.force) throw Failure(file + " already exists; give --force to replace it");
    // SQLite would take a journal or write-ahead log left under FILE's name
    // for the new database's own and play the old pages into it.
    for (const char* suffix : {"-wal", "-journal"}) {
        std::string log = file + suffix;
        struct stat logStat {};
        if (lstat(log.c_str(), &logStat) != 0) continue;
        throw Failure("cannot create " + file + ": " + log + " exists (a database of that name is open or was not " +
                      "closed cleanly); close it or remove " + log + " first");
    }

    std::string dir = DirectoryOf(file);
    BuildFile built(dir, file);
    int tables = WriteSchema(built.Path(), file);
    MoveIntoPlace(built.Path(), file, parsed.force);
    built.Release();
    SyncDirectory(dir);

    std::cout << (exists ? "replaced " : "created ") << file << ": report database with " << tables << " tables\n";
    return kExitOk;
}

}  // namespace

const Command kCreateDbCommand{"create-db", "create-db FILE [--force]", "create a report database with every table",
                               kCreateDbHelp, RunCreateDb};

}  // namespace host
