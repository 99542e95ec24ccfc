// The data-sources report end to end: GetResourceDetails "Data Sources"
// called by name on a Corvane object created by ProgID, over small
// networks, checked in tblDSN, tblError, tblStatus and the error log.
#include <gmock/gmock.h>

#include "resource_type_report_fixture.h"

namespace {

using corvane_test::Rows;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class DataSourceReport : public corvane_test::ResourceTypeReport {
protected:
    Rows DsnRows() const
    {
        return Query(R"(select "Host Name", "DSN Type", "DSN Name", "Driver Name", "Description", "Driver Version")"
                     R"( from tblDSN order by rowid)");
    }
};

// SQL64, a 64-bit server with data sources in both views and a user's;
// SQL32, a 32-bit one.
void InstallDatabaseServers(const std::function<void(sim::NetworkBuilder&)>& more = {})
{
    sim::NetworkBuilder network;
    network.Domain("CORP")
        .Computer("ADMINWS", {.major = 6, .minor = 1})
        .Computer("SQL64", {.major = 6, .minor = 1, .architecture = "amd64"})
        .OdbcDriver("SQL Server", R"({"version": "03.50"})")
        .OdbcDriver("SQL Server", R"({"version": "03.52", "view": "32-bit"})")
        .OdbcDriver("Microsoft Access Driver (*.mdb)", R"({"version": "02.50", "view": "32-bit"})")
        .DataSource("system", "Payroll", "SQL Server", R"({"description": "Payroll ledger"})")
        .DataSource("system", "NoDescription", "SQL Server")
        .DataSource("system", "Unset", "")
        .DataSource("system", "Orphan", "Vanished Driver", R"({"description": "gone"})")
        .DataSource("system", "Legacy", "Microsoft Access Driver (*.mdb)",
                    R"({"description": "Old ledger", "view": "32-bit"})")
        .DataSource("user", "Budget", "Microsoft Access Driver (*.mdb)", R"({"description": "Mine"})")
        // A data source whose own key is gone: its row, without a description.
        .Key("HKLM\\SOFTWARE\\ODBC\\ODBC.INI\\Orphan")
        .RemovedKey()
        .Computer("SQL32", {.major = 5, .minor = 2})
        .OdbcDriver("SQL Server", R"({"version": "03.50"})")
        .DataSource("system", "Payroll", "SQL Server")
        // A list value without a name is passed over.
        .Key("HKLM\\SOFTWARE\\ODBC\\ODBC.INI\\ODBC Data Sources")
        .Value("", "SQL Server");
    if (more) more(network);
    network.Install();
}

TEST_F(DataSourceReport, SystemSourcesOfBothViewsThenTheUsers)
{
    InstallDatabaseServers();
    Run("SQL64", "data sources");
    EXPECT_THAT(DsnRows(),
                ElementsAre(ElementsAre("\\\\SQL64", "System", "Payroll", "SQL Server", "Payroll ledger", "03.50"),
                            ElementsAre("\\\\SQL64", "System", "NoDescription", "SQL Server", "", "03.50"),
                            ElementsAre("\\\\SQL64", "System", "Orphan", "Vanished Driver", "NULL", "NULL"),
                            // The 32-bit programs' data source, with its driver of that view.
                            ElementsAre("\\\\SQL64", "System", "Legacy", "Microsoft Access Driver (*.mdb)", "Old ledger",
                                        "02.50"),
                            // The user's, whose driver is a 32-bit one.
                            ElementsAre("\\\\SQL64", "User", "Budget", "Microsoft Access Driver (*.mdb)", "Mine",
                                        "02.50")));
    EXPECT_THAT(ErrorRows(), IsEmpty());
    EXPECT_THAT(StatusRows(), ElementsAre(ElementsAre("\\\\SQL64", "data sources", "D")));
}

TEST_F(DataSourceReport, AThirtyTwoBitServerAndOneWithoutAnyOrWithoutAUserList)
{
    InstallDatabaseServers([](sim::NetworkBuilder& network) {
        network.Computer("BARE").Computer("USERLESS").Key("HKCU\\Software\\Vendor").Value("x", "y");
    });
    // SQL32 has no HKEY_CURRENT_USER that can be reached from here.
    Run("SQL32", "Data Sources");
    EXPECT_THAT(DsnRows(), ElementsAre(ElementsAre("\\\\SQL32", "System", "Payroll", "SQL Server", "", "03.50")));
    EXPECT_THAT(ErrorRows(), ElementsAre(ElementsAre("SQL32", "Data Sources", "6", "User DSN", HasSubstr("handle"))));
    // USERLESS has the user's keys, but no data-source list there: no error.
    ClearReportTables();
    Run("BARE", "Data Sources");
    Run("USERLESS", "Data Sources");
    EXPECT_THAT(DsnRows(), IsEmpty());
    EXPECT_THAT(Column(ErrorRows(), 0), ElementsAre("BARE"));
    EXPECT_THAT(Column(StatusRows(), 2), ElementsAre("D", "D"));
}

TEST_F(DataSourceReport, AnUnreachableOrDeniedServer)
{
    InstallDatabaseServers([](sim::NetworkBuilder& network) {
        network.Computer("GONE").Unreachable();
        network.Computer("LOCKED").DeniesUntilConnected("CORP\\admin", "pw").DataSource("system", "X", "SQL Server");
    });
    Run("GONE", "Data Sources");
    // The system lists say why in the log; the user's list also as an error row.
    EXPECT_THAT(ErrorRows(), ElementsAre(ElementsAre("GONE", "Data Sources", "53", "User DSN", HasSubstr("network path"))));
    EXPECT_THAT(LinesWith("RConnect-1"), testing::SizeIs(2));

    ClearReportTables();
    PutText(OLESTR("bstrInteractive"), OLESTR("N"));
    Run("LOCKED", "Data Sources");
    EXPECT_THAT(DsnRows(), IsEmpty());
    EXPECT_THAT(ErrorRows(), ElementsAre(ElementsAre("LOCKED", "Data Sources", "5", "User DSN", HasSubstr("ccess"))));
}

TEST_F(DataSourceReport, ARefusedRowAndAMissingTable)
{
    InstallDatabaseServers();
    Execute(R"(create trigger refuse before insert on tblDSN when new."DSN Name" = 'NoDescription'
               begin select raise(abort, 'refused'); end)");
    Run("SQL64", "Data Sources");
    EXPECT_THAT(Column(DsnRows(), 2), ElementsAre("Payroll", "Orphan", "Legacy", "Budget"));
    EXPECT_THAT(ErrorRows(), ElementsAre(ElementsAre("SQL64", "Data Sources", "0", "Data sources",
                                                     HasSubstr("Couldn't write NoDescription to tblDSN"))));

    ClearReportTables();
    Execute("drop table tblDSN");
    Run("SQL64", "Data Sources");
    // Once for the machine's lists, once for the user's.
    EXPECT_THAT(Column(ErrorRows(), 4), ElementsAre(HasSubstr("Couldn't open tblDSN"), HasSubstr("Couldn't open tblDSN")));
    EXPECT_THAT(Column(StatusRows(), 2), ElementsAre("D"));
}

}  // namespace
