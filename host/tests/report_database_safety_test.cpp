// The report database when a report is cut short by what the machine does:
// the host killed outright in the middle of a long report, and the file
// system of the database filling up mid-report.  Neither may cost a row
// that was committed before, nor leave a database that fails SQLite's own
// check or that the next report cannot write into.
//
// The report is the domain summary of a generated domain of two thousand
// computers, which commits each computer's rows as it goes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "host_process.h"
#include "platform/ado/testing/ado_testing.h"

namespace host_test {
namespace {

using testing::HasSubstr;

const char kSummaryRows[] =
    "select rowid, \"Domain Name\", \"Host Name\", \"Attribute\" from tblDomainSummary order by rowid";

std::string Joined(const ado_testing::Row& row)
{
    std::string text;
    for (const auto& cell : row) text += cell.value_or("<null>") + "|";
    return text;
}

// The rows of the summary as "rowid|domain|host|attribute|", or nothing
// while the file cannot be read (its WAL is being set up).
std::vector<std::string> SummaryRows(const std::string& db)
{
    std::vector<std::string> rows;
    try {
        for (const auto& row : ado_testing::QueryRows(db, kSummaryRows)) rows.push_back(Joined(row));
    } catch (const std::runtime_error&) {
        rows.clear();
    }
    return rows;
}

std::string IntegrityCheck(const std::string& db)
{
    std::string result;
    for (const auto& row : ado_testing::QueryRows(db, "PRAGMA integrity_check")) result += row[0].value_or("") + "\n";
    return result;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ReportDatabaseSafety : public testing::Test {
protected:
    // One generated network for the suite: a domain of 2000 computers.
    static void SetUpTestSuite()
    {
        network_ = new TempDir();
        const std::string command = std::string("'") + SIMNET_GENERATOR + "' --computers 2000 --domains 1 --out '" +
                                    network_->File("network.json") + "'";
        if (std::system(command.c_str()) != 0) ADD_FAILURE() << "cannot run " << command;
    }
    static void TearDownTestSuite()
    {
        delete network_;
        network_ = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(NetworkFile())) << "the generator wrote no network";
        for (const char* module : {CORVANE_MODULE, ADOSQL_MODULE}) {
            HostRun run = RunHost({"register", module}, registry_);
            ASSERT_EQ(run.status, 0) << run.err;
        }
    }

    static std::string NetworkFile() { return network_->File("network.json"); }

    void CreateDb(const std::string& db)
    {
        HostRun created = RunHost({"create-db", db}, registry_);
        ASSERT_EQ(created.status, 0) << created.err;
    }

    // The summary of the generated domain into `db`, logging into `log`.
    std::vector<std::string> SummaryArgs(const std::string& db, const std::string& log)
    {
        return {"--network", NetworkFile(), "call",       "Corvane.MirelInfo", "--put", "ErrorLogFileName=" + log,
                "--put",     "IsMDB=i4:1",  "GetDomainDetails", "DOMAIN01", "", "", "Summary", db, "ALLSERVERS", ""};
    }

    std::vector<std::string> StatusRows(const std::string& db)
    {
        std::vector<std::string> rows;
        for (const auto& row : ado_testing::QueryRows(db, "select Src, ReportName, ReportStatus from tblStatus"))
            rows.push_back(row[0].value_or("") + "|" + row[1].value_or("") + "|" + row[2].value_or(""));
        return rows;
    }

    static TempDir* network_;
    TempDir dir_;
    std::string registry_ = dir_.File("class-registry.json");
};

TempDir* ReportDatabaseSafety::network_ = nullptr;

TEST_F(ReportDatabaseSafety, AReportKilledMidRunKeepsEveryCommittedRowAndAWholeFile)
{
    const std::string db = dir_.File("report.mdb");
    CreateDb(db);
    const HostFiles files{dir_.Write("stdin", ""), dir_.File("stdout"), dir_.File("stderr")};
    const pid_t host = StartHost(SummaryArgs(db, dir_.File("corvane.log")), registry_, files);

    // What another connection sees has been committed.  Once a few hundred
    // rows are in, the host is killed outright, as a crash or a power cut
    // would end it (a guard ends the wait should no row ever come).
    std::vector<std::string> committed;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    bool ended = false;
    while (committed.size() < 300 && std::chrono::steady_clock::now() < giveUp) {
        if (waitpid(host, nullptr, WNOHANG) == host) {
            ended = true;
            break;
        }
        committed = SummaryRows(db);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(ended) << "the report ended before it could be killed (" << committed.size() << " rows)";
    ASSERT_EQ(kill(host, SIGKILL), 0) << std::strerror(errno);
    EXPECT_EQ(WaitHost(host), -1) << "the host ended before the kill";
    ASSERT_GE(committed.size(), 300u);

    EXPECT_EQ(IntegrityCheck(db), "ok\n");
    const std::vector<std::string> kept = SummaryRows(db);
    ASSERT_GE(kept.size(), committed.size());
    // Rows come in the order they were written, so what had been committed
    // is where it was, as it was.
    EXPECT_EQ(std::vector<std::string>(kept.begin(), kept.begin() + static_cast<long>(committed.size())), committed);
    EXPECT_TRUE(StatusRows(db).empty()) << "a killed report cannot have read as done";

    // The next report goes into the same file as into any other.
    HostRun again = RunHost(SummaryArgs(db, dir_.File("again.log")), registry_);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_THAT(StatusRows(db), testing::ElementsAre("DOMAIN01|Summary|D"));
    EXPECT_EQ(IntegrityCheck(db), "ok\n");
}

// A file system of its own, small enough for the summary to fill: a tmpfs
// where this process may mount one (as root), else the host runs under a
// file-size limit, which makes its writes fail the same way once a file
// would grow past it.
class SmallFileSystem {
public:
    SmallFileSystem(const std::string& folder, size_t bytes) : m_folder(folder), m_bytes(bytes)
    {
        std::filesystem::create_directories(folder);
        const std::string options = "size=" + std::to_string(bytes);
        m_mounted = mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted) umount2(m_folder.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return m_mounted; }
    // What runs the host: nothing on the tmpfs, else a shell that sets the
    // limit (in blocks of 512 bytes) and ignores the signal the limit sends.
    std::vector<std::string> Prefix() const
    {
        if (m_mounted) return {};
        return {"/bin/sh", "-c", "trap '' XFSZ; ulimit -f " + std::to_string(m_bytes / 512) + " && exec \"$0\" \"$@\""};
    }

private:
    std::string m_folder;
    size_t m_bytes;
    bool m_mounted = false;
};

TEST_F(ReportDatabaseSafety, AFileSystemThatFillsMidReportLosesNoEarlierRowAndSaysSo)
{
    // The rows the summary writes when there is room, for comparison.
    const std::string reference = dir_.File("reference.mdb");
    CreateDb(reference);
    ASSERT_EQ(RunHost(SummaryArgs(reference, dir_.File("reference.log")), registry_).status, 0);
    const std::vector<std::string> all = SummaryRows(reference);

    SmallFileSystem small(dir_.File("small"), 1 << 20);
    const std::string db = dir_.File("small/report.mdb");
    CreateDb(db);
    const std::string log = dir_.File("corvane.log");  // the log is elsewhere: it has room
    HostRun run = RunHost(SummaryArgs(db, log), registry_, "", small.Prefix());
    EXPECT_EQ(run.status, 0) << "the member returns S_OK whatever the database did: " << run.err;

    // The log says which writes failed; the report does not read as done.
    const std::string written = ReadText(log);
    EXPECT_THAT(written, HasSubstr("Exception in MyDatabse::Close, Code(HEX) = 80004005")) << written.substr(0, 2000);
    EXPECT_THAT(StatusRows(db), testing::Not(testing::Contains("DOMAIN01|Summary|D")));

    // The file is whole, and what it holds are the summary's first rows as
    // they were written, up to where the space ran out.
    EXPECT_EQ(IntegrityCheck(db), "ok\n");
    const std::vector<std::string> kept = SummaryRows(db);
    ASSERT_FALSE(kept.empty()) << "rows written while there was room are kept";
    ASSERT_LT(kept.size(), all.size()) << "the file system should have filled (mounted: " << small.Mounted() << ")";
    EXPECT_EQ(kept, std::vector<std::string>(all.begin(), all.begin() + static_cast<long>(kept.size())));
    // The error rows of the computers the summary could not read, up to the
    // same place, are kept too.
    EXPECT_FALSE(ado_testing::QueryRows(db, "select * from tblError").empty());
}

}  // namespace
}  // namespace host_test
