// The domain and computer lists, end to end through COM: the rows they
// write in both output modes, the filters, the count and the failures.
#include <gmock/gmock.h>

#include "corvane/collectors/domain/domain_info.h"
#include "domain_report_fixture.h"
#include "platform/sim/network.h"

namespace {

using corvane_test::Rows;
using testing::ElementsAre;
using testing::HasSubstr;

// Sets just the three values that GetOSType works from. The remaining options keep their defaults,
// so computers built with it differ in version and type alone.
sim::ComputerOptions Version(uint32_t major, uint32_t minor, uint32_t type)
{
    return {.major = major, .minor = minor, .type = type};
}

constexpr uint32_t kServer = SV_TYPE_SERVER_NT | SV_TYPE_NT;

// HERE (the local computer) in the workgroup HOME; in CORP, in browser
// order: one computer of each kind the filters tell apart.
void InstallCorp()
{
    // The order of the computers is part of the expectations: the tests read the rows back
    // unsorted and compare them in this order.
    sim::NetworkBuilder()
        .Workgroup("HOME")
        .Computer("HERE")
        .Domain("CORP")
        .Computer("DC01", Version(5, 2, kServer | SV_TYPE_DOMAIN_CTRL))      // 0x0020
        .Computer("BDC01", Version(6, 1, kServer | SV_TYPE_DOMAIN_BAKCTRL))  // 0x0060
        .Computer("WIN7", Version(6, 1, SV_TYPE_NT))                         // 0x0030
        .Computer("XP01", Version(5, 1, SV_TYPE_NT))                         // 0x0010
        .Computer("W2K01", Version(5, 0, SV_TYPE_NT))                        // 0x0008
        .Computer("NAS01", Version(5, 2, SV_TYPE_SERVER_UNIX | SV_TYPE_NT))  // skipped, counted
        .Computer("ODD52", Version(5, 2, SV_TYPE_NT))                        // 0: only filter 0 lists it
        .Install();
}

class DomainLists : public corvane_test::DomainReport {
protected:
    void SetUp() override
    {
        DomainReport::SetUp();
        InstallCorp();
    }
    void TearDown() override
    {
        // The base class goes first, so the object is released while the simulated network still
        // stands.
        DomainReport::TearDown();
        sim::ResetNetwork();
    }

    // Returns the count the member hands back, whatever the filter let through. The checks are
    // EXPECT because ASSERT cannot be used in a function that returns a value; after a failed call
    // the result means nothing, but the test is already marked as failed.
    LONG ListComputers(LPCOLESTR member, ULONG filter)
    {
        VARIANT count;
        VariantInit(&count);
        EXPECT_EQ(Call(member, {Arg(OLESTR("CORP")), Db(), Unsigned(filter)}, &count), S_OK);
        EXPECT_EQ(count.vt, VT_I4);
        return count.lVal;
    }
    // Reads without an "order by", so the result also shows the order in which the rows were
    // written.
    std::vector<std::string> Hosts(const std::string& table)
    {
        std::vector<std::string> hosts;
        for (const auto& row : Query("select [Host Name] from " + table + " where [Domain Name] = 'CORP'"))
            hosts.push_back(row[0]);
        return hosts;
    }
};

// The filter is a bit mask, and a computer is listed when its code shares a bit with it. BDC01 has
// 0x0060, so it appears under 0x0020 and under 0x0040. ODD52 has code 0 and can match no mask;
// filter 0 switches the selection off. The count stays 7 throughout: six listed computers plus
// NAS01.
TEST_F(DomainLists, TheFilterSelectsByOsTypeAndTheCountIncludesEveryNtComputer)
{
    struct Case {
        ULONG filter;
        std::vector<std::string> hosts;
    };
    const Case cases[] = {
        {0, {"DC01", "BDC01", "WIN7", "XP01", "W2K01", "ODD52"}},
        {0x0010, {"WIN7", "XP01"}},  // Windows 7 shares the XP bit
        {0x0020, {"DC01", "BDC01", "WIN7"}},
        {0x0040, {"BDC01"}},
        {0x0008, {"W2K01"}},
        {0x0100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        // Leaves the table to the rows of this one filter.
        Query("delete from tblServers");
        EXPECT_EQ(ListComputers(OLESTR("GetComputersInDomain"), c.filter), 7);
        EXPECT_EQ(Hosts("tblServers"), c.hosts);
    }
}

// Mask 0x0060 takes DC01 (0x0020), BDC01 (0x0060) and WIN7 (0x0030, through bit 0x0020). The two
// members write to different tables, so both results can be compared after both calls.
TEST_F(DomainLists, ABackupControllerIsADcOnlyInTheFirstList)
{
    ListComputers(OLESTR("GetComputersInDomain"), 0x0060);
    ListComputers(OLESTR("GetComputersInDomainx"), 0x0060);
    EXPECT_THAT(Query("select * from tblServers"),
                ElementsAre(ElementsAre("CORP", "DC01", "DC"), ElementsAre("CORP", "BDC01", "DC"),
                            ElementsAre("CORP", "WIN7", "Member")));
    EXPECT_THAT(Query("select [Host Name], [Server Type] from tblServers1"),
                ElementsAre(ElementsAre("DC01", "DC"), ElementsAre("BDC01", "Member"), ElementsAre("WIN7", "Member")));
    EXPECT_THAT(LogLines(), ElementsAre());
}

// HOME is expected beside CORP because the workgroup of the local computer is enumerated as a
// domain too. Sorting keeps the test independent of the enumeration order.
TEST_F(DomainLists, TheDomainListsLogTheAdoVersionAndWriteEveryDomain)
{
    ASSERT_EQ(Call(OLESTR("GetDomainList"), {Db()}), S_OK);
    ASSERT_EQ(Call(OLESTR("GetDomainListx"), {Db()}), S_OK);
    const Rows domains{{"CORP"}, {"HOME"}};
    EXPECT_EQ(Query("select * from tblDomains order by 1"), domains);
    EXPECT_EQ(Query("select * from tblDomains1 order by 1"), domains);
    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) EXPECT_THAT(line, HasSubstr("-MyDatabase-ADO Version"));
}

// A failed enumeration does not fail the call: the members still return S_OK, with a count of 0,
// and the status goes to the log in hexadecimal (6118 is 17e6).
TEST_F(DomainLists, AFailedEnumerationIsLoggedAsSeeNse)
{
    // The local browser fails every enumeration.
    sim::NetworkBuilder().Workgroup("HOME").Computer("HERE").FailsWith("NetServerEnum", 6118).Install();
    EXPECT_EQ(ListComputers(OLESTR("GetComputersInDomain"), 0), 0);
    EXPECT_EQ(ListComputers(OLESTR("GetComputersInDomainx"), 0), 0);
    ASSERT_EQ(Call(OLESTR("GetDomainListx"), {Db()}), S_OK);
    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], ErrorLine("-DomainInfo-GetComputersInDomain", "", "17e6", "See NSE"));
    EXPECT_EQ(lines[1], ErrorLine("-DomainInfo-GetComputersInDomainx", "", "17e6", "See NSE"));
    EXPECT_THAT(lines[2], HasSubstr("ADO Version"));
    // GetDomainListx logs its failure under the name GetDomainList, without the x, unlike
    // GetComputersInDomainx above.
    EXPECT_EQ(lines[3], ErrorLine("-DomainInfo-GetDomainList", "", "17e6", "See NSE"));
    EXPECT_TRUE(Query("select * from tblServers").empty());
    EXPECT_TRUE(Query("select * from tblDomains1").empty());
}

// The browser hands its lists out a few records a call: every list is read
// to its end; a list that fails part-way keeps what came, logged as before.
TEST_F(DomainLists, ListsInBatchesAreReadToTheirEnd)
{
    // Builds a network whose browser returns two records a call. failAfter works as a switch: 0
    // lets the lists run to their end, and another value makes the enumeration fail with 1722
    // after the first batch. Both settings must come before Domain("CORP"), while HERE is still
    // the computer being described.
    auto install = [](uint32_t failAfter) {
        sim::NetworkBuilder builder;
        builder.Workgroup("HOME").Computer("HERE").MoreData("NetServerEnum", 2, failAfter ? 1 : 0);
        if (failAfter) builder.FailsWith("NetServerEnum", 1722);
        builder.Domain("CORP");
        for (const char* name : {"DC01", "WS01", "WS02", "WS03", "WS04"}) builder.Computer(name, Version(5, 1, SV_TYPE_NT));
        builder.Domain("SALES").Domain("LAB");
        builder.Install();
    };
    install(0);
    // Five computers at two a call need three calls (2, 2 and 1).
    EXPECT_EQ(ListComputers(OLESTR("GetComputersInDomain"), 0), 5);
    EXPECT_EQ(Query("select count(*) from tblServers"), (Rows{{"5"}}));
    ASSERT_EQ(Call(OLESTR("GetDomainList"), {Db()}), S_OK);
    EXPECT_EQ(Query("select * from tblDomains order by 1"), (Rows{{"CORP"}, {"HOME"}, {"LAB"}, {"SALES"}}));
    // Besides checking the complete lists, this shows that the log holds no failure yet, so the
    // one counted at the end belongs to the second network.
    for (const std::string& line : LogLines()) EXPECT_THAT(line, testing::Not(HasSubstr("See NSE")));

    Execute("delete from tblServers");
    install(1);
    // The first batch brought DC01 and WS01 before the failure, and the count covers just those
    // two.
    EXPECT_EQ(ListComputers(OLESTR("GetComputersInDomain"), 0), 2);
    EXPECT_EQ(Query("select \"Host Name\" from tblServers"), (Rows{{"DC01"}, {"WS01"}}));
    std::vector<std::string> lines;
    for (const std::string& line : LogLines())
        if (line.find("See NSE") != std::string::npos) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], ErrorLine("-DomainInfo-GetComputersInDomain", "", "6ba", "See NSE"));
}

// The table is opened before the browser is asked, and a table that cannot be opened ends the list
// there. The caller still gets S_OK.
TEST_F(DomainLists, AMissingTableStopsTheDomainListBeforeItEnumerates)
{
    Query("drop table tblDomains");
    // The browser would fail: no "See NSE" line shows nothing was asked.
    sim::NetworkBuilder().Workgroup("HOME").Computer("HERE").FailsWith("NetServerEnum", 6118).Install();
    ASSERT_EQ(Call(OLESTR("GetDomainList"), {Db()}), S_OK);
    for (const std::string& line : LogLines()) EXPECT_THAT(line, testing::Not(HasSubstr("See NSE")));
}

TEST_F(DomainLists, HostRecordsetModeWritesIntoRsSqlConnct)
{
    PutNumber(OLESTR("IsMDB"), 0);
    // The condition 1=2 matches no row: the recordset opens empty and serves only to take new rows
    // for tblServers1.
    PutHostRecordset(OLESTR("rsSQLConnct"), "Select * from tblServers1 where 1=2");
    EXPECT_EQ(ListComputers(OLESTR("GetComputersInDomainx"), 0x0008), 7);
    CloseHostRecordsets();
    EXPECT_THAT(Query("select * from tblServers1"), ElementsAre(ElementsAre("CORP", "W2K01", "Member")));
    EXPECT_THAT(LogLines(), ElementsAre());
}

// With IsMDB at 0 and no rsSQLConnct set, the null recordset raises E_POINTER (80004003). The
// member catches it, logs it as its last line and still returns S_OK.
TEST_F(DomainLists, WithoutAHostRecordsetTheListStopsAndSaysWhy)
{
    PutNumber(OLESTR("IsMDB"), 0);
    ASSERT_EQ(Call(OLESTR("GetDomainList"), {Db()}), S_OK);
    std::vector<std::string> lines = LogLines();
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
    // logged.
    ASSERT_FALSE(lines.empty());
    EXPECT_THAT(lines.back(), HasSubstr("Exception in GetDomainList, Code(HEX) = 80004003"));
}

// A static function of plain numbers, so neither the fixture nor a network is needed.
TEST(GetOSType, EveryVersionAndRole)
{
    struct Case {
        DWORD major, minor, type, expected;
    };
    const DWORD nt = SV_TYPE_NT, server = SV_TYPE_SERVER_NT, pdc = SV_TYPE_DOMAIN_CTRL, bdc = SV_TYPE_DOMAIN_BAKCTRL;
    // Either controller bit counts as a server, even without SV_TYPE_SERVER_NT. For major version
    // 4 the minor one is ignored (4.9 gives 0x0002). 5.1 needs SV_TYPE_NT and 5.2 needs a server
    // role; otherwise the code is 0, as it is for versions outside the table's known ones, such as
    // 6.4 and 10.0, and for a type without a role.
    const Case cases[] = {
        {4, 0, server, 0x0001},
        {4, 9, nt, 0x0002},
        {4, 0, 0, 0},
        {5, 0, pdc, 0x0004},
        {5, 0, nt, 0x0008},
        {5, 1, nt | server, 0x0010},
        {5, 1, server, 0},
        {5, 1, nt, 0x0010},
        {5, 2, bdc, 0x0020},
        {5, 2, nt, 0},
        {6, 0, server, 0x0080},
        {6, 0, nt, 0x0040},
        {6, 1, server | nt, 0x0060},
        {6, 1, nt, 0x0030},
        {6, 2, server, 0x0200},
        {6, 2, nt, 0x0100},
        {6, 3, pdc, 0x0800},
        {6, 3, nt, 0x0400},
        {6, 4, server, 0},
        {10, 0, nt, 0},
        {6, 1, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(corvane::DomainInfo::GetOSType(c.major, c.minor, c.type), c.expected)
            << c.major << "." << c.minor << " type " << std::hex << c.type;
}

}  // namespace
