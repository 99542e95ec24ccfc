// The share rows in host-recordset mode: tblDisk into rsSQLConnct,
// tblDiskSecurity into rsSQLConSec and tblOther into rsShareothers, taken
// for every share, and what a setting without a recordset does.
#include <gmock/gmock.h>

#include "share_report_fixture.h"

namespace {

using corvane_test::Rows;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class ShareRecordsets : public corvane_test::ShareReport {
protected:
    void SetUp() override
    {
        ShareReport::SetUp();
        sim::NetworkBuilder network;
        network.Domain("CORP", "S-1-5-21-10-20-30")
            .DomainAccount("Finance", 1201, "group")
            .Computer("ADMINWS", {.listed = false})
            .Computer("DC01", {.major = 5, .minor = 2, .type = corvane_test::kFileServer | SV_TYPE_DOMAIN_CTRL})
            .Computer("SRV", {.type = corvane_test::kFileServer});
        corvane_test::FileServerShares(network);
        network.Install();
        PutNumber(OLESTR("IsMDB"), 0);
        PutHostRecordset(OLESTR("rsStatus"), "Select * from tblStatus where 1=2");
        PutHostRecordset(OLESTR("rsErrorInfo"), "Select * from tblError where 1=2");
        PutHostRecordset(OLESTR("rsShareothers"), "Select * from tblOther where 1=2");
        PutHostRecordset(OLESTR("rsSQLConnct"), "Select * from tblDisk where 1=2");
    }
};

TEST_F(ShareRecordsets, EachKindOfRowIntoItsRecordset)
{
    PutHostRecordset(OLESTR("rsSQLConSec"), "Select * from tblDiskSecurity where 1=2");
    DomainShares("CORP");
    CloseHostRecordsets();
    EXPECT_THAT(Column(Query(R"(select "Share Name" from tblDisk where "Host Name" = 'SRV' order by rowid)"), 0),
                ElementsAre("C$", "ADMIN$", "Data", "Empty", "Open", "Plain", "Hidden$"));
    EXPECT_EQ(Query(R"(select count(*) from tblDiskSecurity where "Server Name" = 'SRV')")[0][0], "9");
    EXPECT_THAT(Column(Query(R"(select "Resource Name" from tblOther where "Host Name" = 'SRV' order by rowid)"), 0),
                ElementsAre("IPC$", "COM1", "Scratch"));
    EXPECT_THAT(ErrorRows(), IsEmpty());
    EXPECT_THAT(StatusRows(), ElementsAre(ElementsAre("CORP", "Shares", "D")));
}

TEST_F(ShareRecordsets, WithoutTheSecurityRecordsetDiskRowsStillComeAndEachShareEndsAlone)
{
    // rsSQLConSec never set: "Else - Not dispatch" for every share.
    Resources("SRV");
    CloseHostRecordsets();
    EXPECT_THAT(Column(DiskRows(), 3), ElementsAre("Data", "Empty", "Open", "Plain", "Hidden$", "ADMIN$"));
    EXPECT_THAT(Column(OtherRows(), 2), ElementsAre("COM1", "IPC$"));
    EXPECT_THAT(SecurityRows(), IsEmpty());
    // Taken for each of the nine shares read (the printer too), and once
    // more by GetSecurity for each share with a descriptor.
    EXPECT_EQ(LinesWith("OpenSQL3-2Connection").size(), 9u);
    EXPECT_EQ(LinesWith("GetSecurity-SharesInfo").size(), 3u);
    // With a descriptor: GetSecurity's own exception, no "Not Available" row.
    EXPECT_EQ(LinesWith("Exception in GetSecurity, Code(HEX) = 80004003").size(), 3u);
    // Without one: an exception of GetShareInfo, with the share named.
    const std::string log = [&] {
        std::string all;
        for (const std::string& line : LogLines()) all += line + "\n";
        return all;
    }();
    EXPECT_THAT(log, HasSubstr("ResourceInfo-Dom: \nServer: \\\\SRV\n"));
    EXPECT_THAT(log, HasSubstr("Share: Plain"));
    EXPECT_THAT(log, HasSubstr("Share: Hidden$"));
    EXPECT_THAT(log, HasSubstr("Share: ADMIN$"));
    EXPECT_EQ(Query("select count(*) from tblError where ErrorItemName = 'Shares'")[0][0], "6");
    EXPECT_THAT(StatusRows(), ElementsAre(ElementsAre("\\\\SRV", "Shared Resources", "D")));
}

TEST_F(ShareRecordsets, TheDiskRecordsetByReferenceHasItsOwnLogTexts)
{
    PutHostRecordset(OLESTR("rsSQLConSec"), "Select * from tblDiskSecurity where 1=2");
    VARIANT byReference{};
    byReference.vt = VT_BYREF | VT_DISPATCH;
    Put(OLESTR("rsSQLConnct"), byReference);
    Resources("SRV");
    CloseHostRecordsets();
    EXPECT_THAT(DiskRows(), IsEmpty());
    EXPECT_EQ(LinesWith("OpenSQL1-GetShareInfo").size(), 9u);
    EXPECT_EQ(Column(OtherRows(), 2).size(), 2u);
}

}  // namespace
