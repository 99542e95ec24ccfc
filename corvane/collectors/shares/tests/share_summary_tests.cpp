// The domain share summary end to end: GetDomainDetails "Shares" called by
// name on a Corvane object created by ProgID, over small domains, checked in
// the share tables, tblError, tblStatus and the error log.
#include <gmock/gmock.h>

#include "share_report_fixture.h"

namespace {

using corvane_test::Rows;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr uint32_t kWorkstation = SV_TYPE_WORKSTATION | SV_TYPE_SERVER | SV_TYPE_NT;

// CORP: DC01; SRV with every kind of share; DOWN, unreachable, between the
// file servers; LOCKED, which answers share security only once connected
// with CORP\admin; W95 and NAS, which the summary passes over; PC01 last.
// `more` describes more of SRV (or computers after it).
void InstallCorp(const std::function<void(sim::NetworkBuilder&)>& more = {})
{
    sim::NetworkBuilder network;
    network.Domain("CORP", "S-1-5-21-10-20-30")
        .DomainAccount("Finance", 1201, "group")
        .Computer("ADMINWS", {.major = 6, .minor = 1, .listed = false})
        .Computer("DC01", {.major = 5, .minor = 2, .type = corvane_test::kFileServer | SV_TYPE_DOMAIN_CTRL})
        .Computer("SRV", {.major = 6, .minor = 1, .type = corvane_test::kFileServer});
    corvane_test::FileServerShares(network);
    if (more) more(network);
    network.Computer("DOWN", {.type = kWorkstation})
        .Unreachable()
        .Computer("LOCKED", {.type = kWorkstation})
        .DeniesShareSecurityUntilConnected("CORP\\admin", "pw")
        .Share("Apps", "D:\\Apps")
        .Computer("W95", {.major = 4, .minor = 10, .type = SV_TYPE_WINDOWS | kWorkstation})
        .Computer("NAS", {.type = SV_TYPE_SERVER_UNIX | SV_TYPE_SERVER})
        .Computer("PC01", {.type = kWorkstation});
    network.Install();
}

class ShareSummary : public corvane_test::ShareReport {
protected:
    // The share names written for one computer, in order.
    std::vector<std::string> DiskSharesOf(const std::string& host) const
    {
        return Column(Query("select \"Share Name\" from tblDisk where \"Host Name\" = '" + host + "' order by rowid"),
                      0);
    }
};

TEST_F(ShareSummary, EveryComputerOfTheDomainWithDomainColumns)
{
    InstallCorp();
    DomainShares("CORP", "CORP\\admin", "pw");
    EXPECT_THAT(DiskSharesOf("DC01"), ElementsAre("C$", "ADMIN$"));
    // Every share the server lists, the administrative ones first.
    EXPECT_THAT(DiskSharesOf("SRV"), ElementsAre("C$", "ADMIN$", "Data", "Empty", "Open", "Plain", "Hidden$"));
    EXPECT_THAT(DiskSharesOf("LOCKED"), ElementsAre("C$", "ADMIN$", "Apps"));
    EXPECT_THAT(DiskSharesOf("PC01"), ElementsAre("C$", "ADMIN$"));
    EXPECT_THAT(DiskSharesOf("W95"), IsEmpty());
    EXPECT_THAT(DiskSharesOf("NAS"), IsEmpty());
    EXPECT_THAT(Query(R"(select distinct "Domain Name" from tblDisk)"), ElementsAre(ElementsAre("CORP")));
    // With a domain the server goes into "Server Name", not "Host Name".
    EXPECT_THAT(Query(R"(select "Domain Name", "Server Name", "Host Name", "User Name", "Security" from tblDiskSecurity)"
                      R"( where "SecShareName" = 'Data' order by rowid)"),
                ElementsAre(ElementsAre("CORP", "SRV", "NULL", "Everyone", "Allow - Read"),
                            ElementsAre("CORP", "SRV", "NULL", "CORP\\Finance", "Allow - Change"),
                            ElementsAre("CORP", "SRV", "NULL", "BUILTIN\\Guests", "Deny - Full Control")));
    // The temporary share is listed by the server, and is no disk share of
    // type 0: it goes to tblOther with its flag.
    EXPECT_THAT(Query(R"(select "Resource Name", "Source Type", "Maximum Uses", "Path" from tblOther)"
                      R"( where "Host Name" = 'SRV' order by rowid)"),
                ElementsAre(ElementsAre("IPC$", "2147483651", "Unlimited", ""),
                            ElementsAre("COM1", "2", "Unlimited", "COM1"),
                            ElementsAre("Scratch", "1073741824", "1", "D:\\Scratch")));
    EXPECT_THAT(StatusRows(), ElementsAre(ElementsAre("CORP", "Shares", "D")));
}

TEST_F(ShareSummary, AnUnreachableComputerLeavesItsErrorRowAndTheSummaryGoesOn)
{
    InstallCorp();
    DomainShares("CORP", "CORP\\admin", "pw");
    const Rows errors = ErrorRows();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], ElementsAre("CORP\\DOWN", "Shares", "53", "Shares", Not(IsEmpty())));
    EXPECT_EQ(LinesWith("GetSharesForDomains-1").size(), 1u);
    // The errors carry the caller's collector name.
    EXPECT_THAT(LinesWith("GetSharesForDomains-1")[0], HasSubstr("DomainInfo"));
    EXPECT_THAT(DiskSharesOf("PC01"), Not(IsEmpty()));
    EXPECT_THAT(DiskSharesOf("DOWN"), IsEmpty());
}

TEST_F(ShareSummary, DeniedWithoutReconnectWritesNoRowsOfThatComputer)
{
    InstallCorp();
    PutText(OLESTR("bstrInteractive"), OLESTR("n"));
    DomainShares("CORP", "CORP\\admin", "pw");
    EXPECT_THAT(DiskSharesOf("LOCKED"), IsEmpty());
    EXPECT_THAT(ErrorRows(), Contains(ElementsAre("CORP\\LOCKED", "Shares", "5", "Shares", Not(IsEmpty()))));
    EXPECT_EQ(LinesWith("GetSharesForDomains-1").size(), 2u);  // DOWN and LOCKED
    EXPECT_THAT(DiskSharesOf("PC01"), Not(IsEmpty()));
}

TEST_F(ShareSummary, ConnectionFailuresAndRepeatFailures)
{
    struct Case {
        const char* title;
        const char* user;
        const char* password;
        bool keepsDenying;
        const char* step;
        const char* code;
    };
    const Case cases[] = {
        {"wrong credentials: the connection fails", "CORP\\admin", "wrong", false, "GetSharesForDomains-2", "1326"},
        {"connected, still refused", "CORP\\admin", "pw", true, "GetSharesForDomains-3", "5"},
    };
    for (const Case& c : cases) {
        InstallCorp([&](sim::NetworkBuilder& network) {
            network.Computer("STUCK", {.type = kWorkstation}).DeniesUntilConnected("CORP\\admin", "pw");
            if (c.keepsDenying) network.KeepsDenying();
        });
        Execute("delete from tblError; delete from tblDisk;");
        DomainShares("CORP", c.user, c.password);
        EXPECT_THAT(ErrorRows(), Contains(ElementsAre("CORP\\STUCK", "Shares", c.code, "Shares", Not(IsEmpty()))))
            << c.title;
        size_t lines = 0;
        for (const std::string& line : LinesWith(c.step)) lines += line.find("STUCK") != std::string::npos;
        EXPECT_EQ(lines, 1u) << c.title;
        EXPECT_THAT(DiskSharesOf("STUCK"), IsEmpty()) << c.title;
        sim::ResetNetwork();
    }
}

TEST_F(ShareSummary, AListInBatchesIsReadToItsEnd)
{
    InstallCorp([](sim::NetworkBuilder& srv) { srv.MoreData("NetShareEnum", 2); });
    DomainShares("CORP", "CORP\\admin", "pw");
    EXPECT_THAT(DiskSharesOf("SRV"), ElementsAre("C$", "ADMIN$", "Data", "Empty", "Open", "Plain", "Hidden$"));
    EXPECT_EQ(Query("select count(*) from tblOther where \"Host Name\" = 'SRV'")[0][0], "3");
}

TEST_F(ShareSummary, AHostSelectionCoversOnlyItsComputers)
{
    InstallCorp();
    Execute("insert into tblDomainSummaryHostsList values ('corp', 'PC01'), ('CORP', 'SRV'), ('Sales', 'DC01')");
    DomainShares("CORP", "", "", SELECTEDSERVERS);
    EXPECT_THAT(Column(Query(R"(select distinct "Host Name" from tblDisk order by rowid)"), 0),
                ElementsAre("PC01", "SRV"));
}

TEST_F(ShareSummary, ExceptionsAreReportedAndTheSummaryGoesOn)
{
    struct Case {
        const char* operation;
        const char* detail;
        std::vector<std::string> srvShares;
    };
    const Case cases[] = {
        // The enumeration of SRV: none of its shares, the next computer follows.
        {"NetShareEnum", "Exception in GetSharesForDomains.", {}},
        // The first special-share check (for Plain): taken as not special.
        {"NetShareGetInfo", "Exception in IsSpecialShare, Code(HEX) = c0000005",
         {"C$", "ADMIN$", "Data", "Empty", "Open", "Plain", "Hidden$"}},
    };
    for (const Case& c : cases) {
        InstallCorp([&](sim::NetworkBuilder& srv) { srv.Throws(c.operation, 0xC0000005, 1); });
        Execute("delete from tblError; delete from tblDisk; delete from tblDiskSecurity;");
        DomainShares("CORP", "CORP\\admin", "pw");
        EXPECT_EQ(LinesWith(c.detail).size(), 1u) << c.operation;
        EXPECT_THAT(ErrorRows(), Contains(ElementsAre("CORP\\SRV", "Shares", "0", "Shares", "Unspecified error.")))
            << c.operation;
        EXPECT_THAT(DiskSharesOf("SRV"), testing::ElementsAreArray(c.srvShares)) << c.operation;
        EXPECT_THAT(DiskSharesOf("PC01"), Not(IsEmpty())) << c.operation;
        sim::ResetNetwork();
    }
    EXPECT_THAT(Query(R"(select "User Name", "Security" from tblDiskSecurity where "SecShareName" in ('Plain', 'Hidden$'))"
                      R"( order by rowid)"),
                ElementsAre(ElementsAre("Everyone", "Allow - Full Control"), ElementsAre("NULL", "Admin Share")));
}

}  // namespace
