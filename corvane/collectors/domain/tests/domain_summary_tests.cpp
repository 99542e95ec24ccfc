// The "Summary" report end to end: GetDomainDetails called by name on a
// Corvane object created by ProgID, over small networks, checked in
// tblDomainSummary, tblError and the error log.
#include <gmock/gmock.h>

#include <cstdlib>
#include <ctime>

#include "domain_report_fixture.h"
#include "platform/netapi.h"
#include "platform/sim/network.h"
#include "platform/wtext.h"

namespace {

using corvane_test::Rows;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr uint32_t kWorkstation = SV_TYPE_WORKSTATION | SV_TYPE_SERVER | SV_TYPE_NT;
constexpr uint32_t kServer = kWorkstation | SV_TYPE_SERVER_NT;
constexpr uint32_t kBrowsers = SV_TYPE_POTENTIAL_BROWSER | SV_TYPE_MASTER_BROWSER | SV_TYPE_BACKUP_BROWSER;
const char kCurrentVersion[] = "HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
const char kSystem[] = "HKLM\\HARDWARE\\DESCRIPTION\\System";

// The keys the summary reads, written out so that nothing depends on the
// standard keys' defaults: version 5.0, build 2195, no service pack and no
// installation date.
sim::NetworkBuilder& DescribedKeys(sim::NetworkBuilder& network, const std::vector<std::string>& bios)
{
    return network.Key(kCurrentVersion)
        .Value("CurrentVersion", "5.0")
        .Value("CurrentBuildNumber", "2195")
        .Value("SystemRoot", "C:\\WINNT")
        .Key("HKLM\\SYSTEM\\Setup")
        .Value("SystemPartition", "\\Device\\HarddiskVolume2")
        .Key(kSystem)
        .MultiValue("SystemBiosVersion", bios);
}

// CORP: its controller DC01 (every browser role, web and mail services);
// workstations of NT 4, 5.2 and 6.1 with web services; BARE, an NT computer
// without the registry keys; NORPC, whose registry refuses connections; OLD, a 5.0 server with no installation date and
// an empty BIOS text; W95 and NAS, which the summary skips; LOCKED, whose
// registry opens once it is connected with the current logon.
void InstallCorp()
{
    sim::NetworkBuilder network;
    network.Domain("CORP")
        .Computer(
            "DC01",
            {.major = 5, .minor = 2, .type = kServer | SV_TYPE_DOMAIN_CTRL | kBrowsers, .addresses = {"10.0.0.1"}})
        .StandardKeys()
        .Key(kCurrentVersion)
        .Value("InstallDate", 984000000u)  // 2001-03-07 21:20 UTC
        .Key(kSystem)
        .MultiValue("SystemBiosVersion", {"DELL   - 6", "Phoenix ROM BIOS PLUS Version 1.10 A05"})
        .Service("IISADMIN")
        .Service("W3SVC")
        .Service("MSExchangeSA")
        .ServiceDenied()
        .Computer("WS40", {.major = 4, .minor = 0, .type = kWorkstation})
        .Service("IISADMIN")
        .Service("MSFTPSVC")
        .Computer("WS52", {.major = 5, .minor = 2, .type = kWorkstation})
        .Service("IISADMIN")
        .Computer("WS61", {.major = 6, .minor = 1, .type = kWorkstation})
        .Service("W3SVC")
        .Service("MSFTPSVC")
        .Service("IISADMIN")
        .ServiceDenied()
        .Computer("BARE", {.type = kWorkstation})
        .Computer("NORPC", {.type = kWorkstation})
        .StandardKeys()
        .FailsWith("RegConnectRegistryW", 1722)
        .Computer("OLD", {.major = 5, .minor = 0, .type = kServer});
    DescribedKeys(network, {}).Computer("W95", {.major = 4, .minor = 10, .type = SV_TYPE_WINDOWS | kWorkstation});
    network.Computer("NAS", {.type = SV_TYPE_SERVER_UNIX | SV_TYPE_SERVER})
        .Computer("LOCKED", {.major = 5, .minor = 0, .type = kWorkstation})
        .DeniesUntilConnected("CORP\\admin", "pw")
        .AcceptsCurrentLogon();
    DescribedKeys(network, {"AMI BIOS 2.1"}).Install();
}

class DomainSummary : public corvane_test::DomainReport {
protected:
    void SetUp() override
    {
        // Installation dates are shown in local time.
        setenv("TZ", "UTC", 1);
        tzset();
        DomainReport::SetUp();
        InstallCorp();
    }
    void TearDown() override
    {
        DomainReport::TearDown();
        sim::ResetNetwork();
    }

    void RunSummary(LONG scanOption = ALLSERVERS, const WString& profile = {})
    {
        ASSERT_EQ(Call(OLESTR("GetDomainDetails"), {Arg(OLESTR("CORP")), Arg(OLESTR("")), Arg(OLESTR("")),
                                                    Arg(OLESTR("Summary")), Db(), Arg(scanOption), Arg(profile)}),
                  S_OK);
    }
    // The attributes of one computer in the order they were written.
    Rows Attributes(const std::string& host)
    {
        return Query("select Attribute from tblDomainSummary where \"Host Name\" = '" + host +
                     "' and \"Domain Name\" = 'CORP' order by rowid");
    }
    Rows Errors() { return Query("select Src, ErrorNumber, ErrorItemName from tblError order by rowid"); }
    bool Logged(const std::string& text)
    {
        for (const std::string& line : LogLines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

std::vector<testing::Matcher<const std::vector<std::string>&>> Texts(std::initializer_list<const char*> texts)
{
    std::vector<testing::Matcher<const std::vector<std::string>&>> rows;
    for (const char* text : texts) rows.push_back(ElementsAre(text));
    return rows;
}

TEST_F(DomainSummary, AControllerGetsItsRolesSystemRowsOneBrowserRowAddressAndServices)
{
    RunSummary();
    EXPECT_THAT(Attributes("DC01"), testing::ElementsAreArray(Texts({
                                        "Server Type : Primary domain controller",
                                        "OS : Windows 2003 Server 5.2.3790 Service Pack 2 Build 3790",
                                        "OS Install Date : 03/07/2001",
                                        "Windows Directory : C:\\WINDOWS",
                                        "Boot Device : \\Device\\HarddiskVolume1",
                                        "BIOS Version : DELL   - 6",
                                        "Browser : Potential Browser, Master Browser, Backup Browser",
                                        "IP Address : 10.0.0.1",
                                        "Running with : IIS",
                                        "Running with : TCP service",
                                    })));
    // The browser row was lengthened in place: one row, between its
    // neighbours, and no row was left behind or removed.
    Rows span = Query("select count(*), max(rowid) - min(rowid) + 1 from tblDomainSummary");
    EXPECT_EQ(span[0][0], span[0][1]);
    EXPECT_THAT(Errors(), Contains(ElementsAre("CORP\\DC01", "5", "Exchange Server information")));
    EXPECT_TRUE(Logged("Completed Domain Summary Information for 'CORP'."));
    EXPECT_THAT(Query("select ReportName, ReportStatus from tblStatus"), ElementsAre(ElementsAre("Summary", "D")));
}

TEST_F(DomainSummary, WorkstationServiceTextsFollowTheWindowsVersion)
{
    RunSummary();
    struct Case {
        const char* host;
        std::vector<const char*> services;
    };
    const Case cases[] = {
        // NT 4 ran the Personal Web Server; FTP is not asked about without the web service.
        {"WS40", {"Running with : PWS"}},
        // Versions past 5.1 other than 6.x have no prefix.
        {"WS52", {"IIS"}},
        // The denied IIS admin service is reported, not listed.
        {"WS61", {"Running With : TCP service", "Running With : FTP service"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> services;
        for (const auto& row : Attributes(c.host))
            if (row[0].find("Running") != std::string::npos || row[0] == "IIS") services.push_back(row[0]);
        EXPECT_THAT(services, testing::ElementsAreArray(c.services)) << c.host;
        EXPECT_THAT(Attributes(c.host), Contains(ElementsAre("Server Type : Domain member"))) << c.host;
    }
    EXPECT_THAT(Errors(), Contains(ElementsAre("CORP\\WS61", "5", "IIS information")));
}

TEST_F(DomainSummary, RegistryFailuresGiveAnErrorRowAndStopTheLaterStages)
{
    RunSummary();
    EXPECT_THAT(Attributes("BARE"), ElementsAre(ElementsAre("OS : <Error! Check VarnelErrorLog.Log>"),
                                                ElementsAre("Server Type : Domain member")));
    EXPECT_THAT(Errors(), Contains(ElementsAre("CORP\\BARE", "2", "OS Service Pack")));
    EXPECT_TRUE(Logged("PrepareDomainSummary-13"));
    // A registry that refuses the connection: the same rows, with its status.
    EXPECT_THAT(Attributes("NORPC"), ElementsAre(ElementsAre("OS : <Error! Check VarnelErrorLog.Log>"),
                                                 ElementsAre("Server Type : Domain member")));
    EXPECT_THAT(Errors(), Contains(ElementsAre("CORP\\NORPC", "1722", "OS Service Pack")));
    // No installation date reads as the epoch; an empty BIOS text gives no row.
    EXPECT_THAT(Attributes("OLD"), testing::ElementsAreArray(Texts({
                                       "OS : Windows 2000 Server/Advanced Server 5.0.2195  Build 2195",
                                       "OS Install Date : 01/01/1970",
                                       "Windows Directory : C:\\WINNT",
                                       "Boot Device : \\Device\\HarddiskVolume2",
                                       "Server Type : Domain member",
                                   })));
}

TEST_F(DomainSummary, Windows9xAndUnixComputersGetNoRows)
{
    RunSummary();
    EXPECT_THAT(Attributes("W95"), IsEmpty());
    EXPECT_THAT(Attributes("NAS"), IsEmpty());
}

TEST_F(DomainSummary, ARegistryThatDeniesIsReadAfterConnectingUnlessReconnectingIsOff)
{
    RunSummary();
    EXPECT_THAT(Attributes("LOCKED"), Contains(ElementsAre("BIOS Version : AMI BIOS 2.1")));

    Query("delete from tblDomainSummary");
    sim::ResetNetwork();
    InstallCorp();
    PutText(OLESTR("bstrInteractive"), OLESTR("N"));
    RunSummary();
    EXPECT_THAT(Attributes("LOCKED"), Contains(ElementsAre("OS : <Error! Check VarnelErrorLog.Log>")));
    EXPECT_THAT(Errors(), Contains(ElementsAre("CORP\\LOCKED", "5", "OS Service Pack")));
}

TEST_F(DomainSummary, ASelectionOrProfileSummarizesOnlyItsComputers)
{
    Query("insert into tblDomainSummaryHostsList values ('CORP', 'WS40'), ('CORP', 'OLD')");
    Query("insert into tblProfileComputerList values ('CORP', 'Weekly', 'WS61')");
    struct Case {
        LONG option;
        const char* profile;
        std::vector<std::string> hosts;
    };
    const Case cases[] = {{SELECTEDSERVERS, "", {"WS40", "OLD"}},
                          {SELECTED_SERVERS_FROM_SCAN_PROFILE, "Weekly", {"WS61"}}};
    for (const Case& c : cases) {
        Query("delete from tblDomainSummary");
        RunSummary(c.option, FromUtf8(c.profile));
        std::vector<std::string> hosts;
        for (const auto& row : Query("select distinct \"Host Name\" from tblDomainSummary order by rowid"))
            hosts.push_back(row[0]);
        EXPECT_EQ(hosts, c.hosts) << c.option;
    }
}

// Without its table the summary cannot store anything: it ends at the first
// computer with its error row instead of reading as done over no rows.
TEST_F(DomainSummary, ADatabaseWithoutItsTableEndsTheSummaryWithItsErrorRow)
{
    Query("drop table tblDomainSummary");
    RunSummary();
    size_t failedOpens = 0;
    for (const std::string& line : LogLines()) failedOpens += line.find("MyDatabase-Open") != std::string::npos;
    EXPECT_EQ(failedOpens, 1u) << "the first computer's, then the summary ends";
    EXPECT_THAT(Query("select ErrorItemName, ErrorMessage from tblError"),
                ElementsAre(ElementsAre("Domain summary", "Unspecified error.")));
    EXPECT_FALSE(Logged("Completed Domain Summary Information for 'CORP'."));
    EXPECT_THAT(Query("select ReportStatus from tblStatus"), ElementsAre(ElementsAre("D")));
}

// Rows the database refuses are reported, the browser row's lengthening
// included, and the rest of the summary goes on.
TEST_F(DomainSummary, RowsTheDatabaseRefusesAreReported)
{
    Execute(R"(create trigger refuse_insert before insert on tblDomainSummary
               when new."Host Name" = 'DC01' and new.Attribute like 'IP Address%'
               begin select raise(abort, 'refused'); end;
               create trigger refuse_update before update on tblDomainSummary
               when new.Attribute like 'Browser : Potential Browser, Master Browser%'
               begin select raise(abort, 'refused'); end)");
    RunSummary();
    EXPECT_THAT(Attributes("DC01"), Contains(ElementsAre("Browser : Potential Browser")));
    EXPECT_THAT(Attributes("DC01"), Contains(ElementsAre("Running with : IIS")));
    EXPECT_THAT(Query("select Src, ErrorItemName, ErrorMessage from tblError where ErrorNumber = 0 order by rowid"),
                ElementsAre(ElementsAre("CORP\\DC01", "Domain summary",
                                        "Couldn't write Browser : Potential Browser, Master Browser to tblDomainSummary"),
                            ElementsAre("CORP\\DC01", "Domain summary",
                                        "Couldn't write IP Address : 10.0.0.1 to tblDomainSummary")));
    EXPECT_TRUE(Logged("Completed Domain Summary Information for 'CORP'."));
}

}  // namespace
