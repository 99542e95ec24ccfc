// Directory replication (NetReplExportDirEnum, NetReplImportDirEnum) and
// the ODBC keys "dataSources" lays into a computer's registry.
#include <gtest/gtest.h>

#include "platform/handles.h"
#include "platform/netapi.h"
#include "platform/registry.h"
#include "sim_test.h"

namespace {

using simtest::N;
using simtest::W;

// Checks two features that a network description can give a computer: directory replication lists
// and ODBC data sources. The replication tests install a shared network and read it back through
// the enumeration calls at several levels, in pages, and from computers that have none or cannot
// be reached. The data source tests describe drivers and sources, then look for the registry keys
// these should produce, with Read hiding the connect, open and query steps. Both groups end with
// descriptions that must be refused, each paired with a piece of the expected message.
class Replication : public simtest::SimTest {};

// Called by the tests that need it instead of from SetUp, since the refusal test works on
// descriptions alone. The lock times are given once as a number and once as text;
// 2013-04-09T08:00:00Z is 1365494400, so both must read back the same. "Orphan" and "PLAIN" leave
// things out on purpose, to show what is reported when nothing was described.
void InstallReplication()
{
    sim::NetworkBuilder()
        .Domain("CORP")
        .Computer("DC01", {.major = 4, .minor = 0})
        .ReplicationExport("Scripts", R"({"integrity": "tree", "extent": "file", "lockCount": 2, "lockTime": 1365494400})")
        .ReplicationExport("Policies", R"({"lockTime": "2013-04-09T08:00:00Z"})")
        .ReplicationImport("Scripts", R"({"master": "DC01", "state": "noSync", "lastUpdate": "2013-04-10T06:00:00Z"})")
        .ReplicationImport("Orphan")
        .Computer("PLAIN")
        .Computer("PAGED")
        .ReplicationExport("A")
        .ReplicationExport("B")
        .ReplicationExport("C")
        .MoreData("NetReplExportDirEnum", 2)
        .Computer("GONE")
        .Unreachable()
        .Install();
}

TEST_F(Replication, ExportAndImportDirectoriesAtEachLevel)
{
    InstallReplication();
    platform::NetBuffer<BYTE> buffer;
    DWORD read = 0, total = 0;
    // The level decides which structure fills the buffer, so the cast below has to match the 2
    // passed here. The byte type of the buffer lets one variable serve the different levels.
    ASSERT_EQ(NetReplExportDirEnum(u"\\\\DC01", 2, buffer.put(), MAX_PREFERRED_LENGTH, &read, &total, nullptr), 0u);
    ASSERT_EQ(read, 2u);
    const auto* exports = reinterpret_cast<const REPL_EDIR_INFO_2*>(buffer.get());
    EXPECT_EQ(N(exports[0].rped2_dirname), "Scripts");
    EXPECT_EQ(exports[0].rped2_integrity, static_cast<DWORD>(REPL_INTEGRITY_TREE));
    EXPECT_EQ(exports[0].rped2_extent, static_cast<DWORD>(REPL_EXTENT_FILE));
    EXPECT_EQ(exports[0].rped2_lockcount, 2u);
    EXPECT_EQ(exports[0].rped2_locktime, 1365494400u);
    // The defaults: file integrity, tree extent, no locks.
    EXPECT_EQ(exports[1].rped2_integrity, static_cast<DWORD>(REPL_INTEGRITY_FILE));
    EXPECT_EQ(exports[1].rped2_extent, static_cast<DWORD>(REPL_EXTENT_TREE));
    EXPECT_EQ(exports[1].rped2_locktime, 1365494400u);

    // The buffer is filled anew here, so `exports` must not be read from this point on.
    ASSERT_EQ(NetReplImportDirEnum(u"DC01", 1, buffer.put(), MAX_PREFERRED_LENGTH, &read, &total, nullptr), 0u);
    ASSERT_EQ(read, 2u);
    const auto* imports = reinterpret_cast<const REPL_IDIR_INFO_1*>(buffer.get());
    EXPECT_EQ(N(imports[0].rpid1_mastername), "DC01");
    EXPECT_EQ(imports[0].rpid1_state, static_cast<DWORD>(REPL_STATE_NO_SYNC));
    // 2013-04-10T06:00:00Z is 22 hours after the export lock time: 1365494400 + 79200 =
    // 1365573600.
    EXPECT_EQ(imports[0].rpid1_last_update_time, 1365573600u);
    // An import without a master gives a null pointer, not an empty string, so callers have to
    // check before reading the name.
    EXPECT_EQ(imports[1].rpid1_mastername, nullptr);

    ASSERT_EQ(NetReplImportDirEnum(u"DC01", 0, buffer.put(), MAX_PREFERRED_LENGTH, &read, &total, nullptr), 0u);
    EXPECT_EQ(N(reinterpret_cast<const REPL_IDIR_INFO_0*>(buffer.get())[1].rpid0_dirname), "Orphan");
    // Level 2 is valid for exports but not for imports, which stop at level 1.
    EXPECT_EQ(NetReplImportDirEnum(u"DC01", 2, buffer.put(), MAX_PREFERRED_LENGTH, &read, &total, nullptr),
              static_cast<DWORD>(ERROR_INVALID_LEVEL));
}

TEST_F(Replication, NoneAPagedListAndAnUnreachableComputer)
{
    InstallReplication();
    platform::NetBuffer<BYTE> buffer;
    // The counts start at 9 so that the zero checked below must have been written by the call. An
    // empty list counts as success and leaves the buffer null.
    DWORD read = 9, total = 9, resume = 0;
    EXPECT_EQ(NetReplExportDirEnum(u"PLAIN", 2, buffer.put(), MAX_PREFERRED_LENGTH, &read, &total, nullptr), 0u);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(buffer.get(), nullptr);

    std::vector<std::string> names;
    DWORD status = 0;
    // The resume handle carries the position from one call to the next. It is set to zero once,
    // before the loop; resetting it inside would fetch the first page again and again.
    // ERROR_MORE_DATA is a partial success here, so its entries are collected before the loop goes
    // round.
    do {
        status = NetReplExportDirEnum(u"PAGED", 1, buffer.put(), MAX_PREFERRED_LENGTH, &read, &total, &resume);
        ASSERT_TRUE(status == 0 || status == ERROR_MORE_DATA) << status;
        // `read` counts the entries of this page only. The names are copied out because the next
        // call reuses the buffer.
        for (DWORD i = 0; i < read; ++i)
            names.push_back(N(reinterpret_cast<const REPL_EDIR_INFO_1*>(buffer.get())[i].rped1_dirname));
    } while (status == ERROR_MORE_DATA);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(NetReplImportDirEnum(u"GONE", 1, buffer.put(), MAX_PREFERRED_LENGTH, &read, &total, nullptr),
              static_cast<DWORD>(ERROR_BAD_NETPATH));
}

TEST_F(Replication, RefusedDescriptions)
{
    // Each expected text is only a part of the message. Directory names are compared without
    // regard to case, so "X" and "x" collide, and the path points at the second of them, index 1.
    // The date 1969-12-31 lies before 1970, where the second counts of these calls begin.
    const simtest::Refusal refusals[] = {
        {R"({"computers": [{"name": "A", "replication": {"exports": [{"directory": "a\\b"}]}}]})", "invalid directory name"},
        {R"({"computers": [{"name": "A", "replication": {"exports": [{"directory": "X"}, {"directory": "x"}]}}]})",
         "/computers/0/replication/exports/1/directory: duplicate directory"},
        {R"({"computers": [{"name": "A", "replication": {"imports": [{"directory": "X", "state": "fine"}]}}]})",
         "expected \"ok\""},
        {R"({"computers": [{"name": "A", "replication": {"exports": [{"directory": "X", "integrity": "deep"}]}}]})",
         "expected \"file\", \"tree\""},
        {R"({"computers": [{"name": "A", "replication": {"imports": [{"directory": "X", "lastUpdate": "1969-12-31"}]}}]})",
         "a time outside"},
        {R"({"computers": [{"name": "A", "replication": {"exports": [{"directory": "X", "locks": 1}]}}]})",
         "unknown field \"locks\""},
    };
    simtest::ExpectRefusals(refusals);
}

class DataSources : public simtest::SimTest {
protected:
    // The text of `value` of `path` in `root` of `computer`, in `view`; "<none>" when not readable.
    static std::string Read(const char* computer, HKEY root, const std::string& path, const std::string& value,
                            REGSAM view = KEY_WOW64_64KEY)
    {
        platform::RegKey remote, key;
        if (RegConnectRegistryW(W(computer).c_str(), root, remote.put()) != ERROR_SUCCESS) return "<none>";
        if (RegOpenKeyExW(remote.handle(), W(path).c_str(), 0, KEY_READ | view, key.put()) != ERROR_SUCCESS)
            return "<none>";
        WCHAR text[256] = {};
        DWORD size = sizeof text;
        if (RegQueryValueExW(key.handle(), W(value).c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size) !=
            ERROR_SUCCESS)
            return "<none>";
        return N(text);
    }
};

TEST_F(DataSources, SystemSourcesInEitherViewUserSourcesAndDrivers)
{
    // The same driver name is described once for each view with a different version, 03.50 and
    // 03.52, so a mix-up of the views shows in the value read. Payroll has no view and lands in
    // the 64-bit one.
    sim::NetworkBuilder()
        .Computer("ADMINWS")
        .Computer("SQL64", {.architecture = "amd64"})
        .OdbcDriver("SQL Server", R"({"version": "03.50", "file": "C:\\WINDOWS\\system32\\SQLSRV32.dll"})")
        .OdbcDriver("SQL Server", R"({"version": "03.52", "view": "32-bit"})")
        .DataSource("system", "Payroll", "SQL Server", R"({"description": "Payroll ledger", "values": {"Server": "SQL64"}})")
        .DataSource("system", "Legacy", "SQL Server", R"({"view": "32-bit"})")
        .DataSource("user", "Budget", "SQL Server")
        .Install();
    const std::string odbc = "SOFTWARE\\ODBC\\ODBC.INI\\";
    // The list key maps each source name to its driver name, while the details sit in a key named
    // after the source.
    EXPECT_EQ(Read("SQL64", HKEY_LOCAL_MACHINE, odbc + "ODBC Data Sources", "Payroll"), "SQL Server");
    EXPECT_EQ(Read("SQL64", HKEY_LOCAL_MACHINE, odbc + "ODBC Data Sources", "Legacy"), "<none>");
    EXPECT_EQ(Read("SQL64", HKEY_LOCAL_MACHINE, odbc + "ODBC Data Sources", "Legacy", KEY_WOW64_32KEY), "SQL Server");
    // The same entry is reached from the 64-bit view by spelling out Wow6432Node, so the 32-bit
    // view is a redirected path and not a separate store.
    EXPECT_EQ(Read("SQL64", HKEY_LOCAL_MACHINE, "SOFTWARE\\Wow6432Node\\ODBC\\ODBC.INI\\ODBC Data Sources", "Legacy"),
              "SQL Server");
    EXPECT_EQ(Read("SQL64", HKEY_LOCAL_MACHINE, odbc + "Payroll", "Description"), "Payroll ledger");
    // "Server" comes from the free "values" part of the description and is written under its own
    // name beside the derived ones.
    EXPECT_EQ(Read("SQL64", HKEY_LOCAL_MACHINE, odbc + "Payroll", "Server"), "SQL64");
    // The description of the source gives only the driver's name. The file path is looked up from
    // the driver described for the same view.
    EXPECT_EQ(Read("SQL64", HKEY_LOCAL_MACHINE, odbc + "Payroll", "Driver"), "C:\\WINDOWS\\system32\\SQLSRV32.dll");
    EXPECT_EQ(Read("SQL64", HKEY_LOCAL_MACHINE, "SOFTWARE\\ODBC\\ODBCINST.INI\\SQL Server", "DriverODBCVer"), "03.50");
    EXPECT_EQ(Read("SQL64", HKEY_LOCAL_MACHINE, "SOFTWARE\\ODBC\\ODBCINST.INI\\SQL Server", "DriverODBCVer",
                   KEY_WOW64_32KEY),
              "03.52");
    EXPECT_EQ(Read("SQL64", HKEY_LOCAL_MACHINE, "SOFTWARE\\ODBC\\ODBCINST.INI\\ODBC Drivers", "SQL Server"), "Installed");
    // The user's list makes HKEY_CURRENT_USER reachable on that computer only.
    EXPECT_EQ(Read("SQL64", HKEY_CURRENT_USER, "Software\\ODBC\\ODBC.INI\\ODBC Data Sources", "Budget"), "SQL Server");
    // ADMINWS was described without sources, which shows that the keys are laid only into the
    // computer that lists them.
    EXPECT_EQ(Read("ADMINWS", HKEY_LOCAL_MACHINE, odbc + "ODBC Data Sources", "Payroll"), "<none>");
}

TEST_F(DataSources, RefusedDescriptions)
{
    // Computer A names no architecture and so does not count as 64-bit, which is why asking for a
    // 32-bit view fails. User sources take no view on any computer. As with replication
    // directories, names that differ only in case are duplicates, and the reported path leads to
    // the later one.
    const simtest::Refusal refusals[] = {
        {R"({"computers": [{"name": "A", "dataSources": {"system": [{"name": "X", "driver": "D", "view": "32-bit"}]}}]})",
         "a 32-bit view exists only on a 64-bit computer"},
        {R"({"computers": [{"name": "A", "dataSources": {"user": [{"name": "X", "view": "32-bit"}]}}]})",
         "user data sources have no view"},
        {R"({"computers": [{"name": "A", "dataSources": {"system": [{"name": "a\\b"}]}}]})", "invalid name"},
        {R"({"computers": [{"name": "A", "dataSources": {"system": [{"name": "X"}, {"name": "x"}]}}]})",
         "/computers/0/dataSources/system/1/name: duplicate data source"},
        {R"({"computers": [{"name": "A", "dataSources": {"machine": []}}]})", "unknown field \"machine\""},
    };
    simtest::ExpectRefusals(refusals);
}

}  // namespace
