// The status row and the error row in both output modes: database-file
// mode through MyDatabase, host-recordset mode through the host's
// recordsets and the dispatch-pointer pattern, with the lines the pattern
// writes when a setting does not hold a recordset.
#include <gtest/gtest.h>

#include <regex>

#include "corvane/database/tests/report_database_fixture.h"
#include "corvane/framework/base_info.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/host_utils.h"
#include "platform/kernel.h"

using namespace corvane;
using corvane_test::ReportDatabase;
using corvane_test::Rows;

namespace {

// A collector with no collecting step of its own. It fills in the fields from which the status and
// error steps build their output: the name appears in the log's step text, the source in Src, the
// report type in ReportName, and the database name says which file takes the rows.
class Collector : public CBaseInfo {
public:
    Collector(const char* name, const char* source, const char* reportType, const WString& dbName)
    {
        m_errorLog.SetCollectorName(FromUtf8(name));
        m_strSource = FromUtf8(source);
        m_strReportType = FromUtf8(reportType);
        m_strDbName = dbName;
    }
};

// Asks the system for the message, so the expected text follows the machine's own wording.
// Trailing line ends and spaces are removed because the log lines and rows it is compared with
// hold the text without them.
std::string SystemText(DWORD code)
{
    WString text;
    GetErrorMessage(code, text);
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' ')) text.pop_back();
    return ToUtf8(text);
}

}  // namespace

using OutputModes = ReportDatabase;

TEST_F(OutputModes, TheStatusRowSaysDoneOrCancelledInADatabaseFile)
{
    Collector collector("ServiceInfo", "\\\\PC01", "Services", DbName());
    // Each Prepare stores a status row: the first answers 1 and writes D. Once m_bRunning is 0 the
    // next answers 0 and writes C, so a cancelled run still leaves its row.
    EXPECT_EQ(collector.Prepare(), 1);
    collector.m_bRunning = 0;
    EXPECT_EQ(collector.Prepare(), 0);

    Rows rows = Query("select Src, ReportName, ReportStatus, ReportDate from tblStatus");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "\\\\PC01") << "the status row keeps the leading backslashes";
    EXPECT_EQ(rows[0][1], "Services");
    EXPECT_EQ(rows[0][2], "D");
    EXPECT_EQ(rows[1][2], "C");
    // The time is that of the test run, so the shape alone is checked: two-digit day, three-letter
    // month and comma, year, then a time with AM or PM.
    EXPECT_TRUE(std::regex_match(rows[0][3], std::regex(R"(\d\d [A-Z][a-z]{2}, \d{4} \d\d:\d\d:\d\d [AP]M)")))
        << rows[0][3];
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(OutputModes, TheStatusRowGoesIntoTheHostsRecordset)
{
    // With isMDB at 0 the rows go to the recordset held in the settings. The collector gets an
    // empty database name, which shows that this mode does not need one.
    Settings().isMDB = 0;
    HandRecordset(Settings().rsStatus, "Select * from tblStatus where 1=2");
    Collector collector("ServiceInfo", "\\\\PC01", "Services", WString());
    collector.SetStatus(OLESTR("D"));
    collector.SetStatus(OLESTR("C"));
    // The host's recordsets are closed before the table is read back with a separate query.
    CloseHostRecordsets();
    EXPECT_EQ(Query("select Src, ReportName, ReportStatus from tblStatus"),
              (Rows{{"\\\\PC01", "Services", "D"}, {"\\\\PC01", "Services", "C"}}));
    EXPECT_TRUE(LogLines().empty());
}

// What the pattern logs for each kind of setting that holds no recordset,
// followed by the exception line of the status step.
TEST_F(OutputModes, ASettingWithoutARecordsetLogsWhyAndWritesNoRow)
{
    // A real COM object of the wrong kind: it can be stored as a dispatch pointer but is no
    // recordset. It is declared ahead of the cases because they borrow its pointer without a
    // reference of their own.
    comrt::ComPtr<_Connection> notARecordset;
    ASSERT_EQ(CoCreateInstance(CLSID_Connection, nullptr, CLSCTX_ALL, IID__Connection, notARecordset.PutVoid()), S_OK);
    VARIANT byReferenceTarget{};
    struct Case {
        const char* name;
        VARIANT setting;
        std::vector<std::string> patternLines;
    };
    VARIANT empty{}, byReference{}, nullDispatch{}, otherObject{};
    // The reference leads to an empty VARIANT, so the pattern follows it and still finds no
    // dispatch pointer. That is logged from a different branch than an empty setting.
    byReference.vt = VT_BYREF | VT_VARIANT;
    byReference.pvarVal = &byReferenceTarget;
    nullDispatch.vt = VT_DISPATCH;
    otherObject.vt = VT_DISPATCH;
    // Get lends the pointer without AddRef, and the VARIANTs are then copied bit by bit. None of
    // these copies may be cleared, as that would release a reference they do not own.
    otherObject.pdispVal = notARecordset.Get();
    const Case cases[] = {
        {"never set", empty, {ErrorLine("--OpenSQL3", "SetStatus", "0", "Else - Not dispatch")}},
        {"by reference", byReference, {ErrorLine("--OpenSQL1", "SetStatus", "0", "If - Not dispatch")}},
        {"null dispatch", nullDispatch, {ErrorLine("--OpenSQL4", "SetStatus", "0", "Else - Null dispatch")}},
        {"not a recordset", otherObject, {}},
    };
    Settings().isMDB = 0;
    // The log grows over the cases, so each one looks only at the lines after this index. The
    // first three cases add two lines each and the last adds one, so it stands at 2, 4, 6 and
    // finally 7.
    size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().rsStatus = c.setting;
        // The expected lines carry the number 0, so an error code left by an earlier call on this
        // thread must not get into them.
        SetLastError(0);
        Collector collector("ServiceInfo", "\\\\PC01", "Services", DbName());
        collector.SetStatus(OLESTR("D"));
        auto lines = LogLines();
        std::vector<std::string> written(lines.begin() + seen, lines.end());
        std::vector<std::string> expected = c.patternLines;
        // All four cases end in the same E_POINTER exception line. For an object that is not a
        // recordset it is the only line, since the pattern has no message of its own for that.
        expected.push_back(
            ErrorLine("--SetStatus", "", "0", "Exception in CBaseInfo::SetStatus, Code(HEX) = 80004003"));
        EXPECT_EQ(written, expected);
        EXPECT_EQ(ToUtf8(collector.m_strMessage), "Exception in CBaseInfo::SetStatus, Code(HEX) = 80004003");
        seen = lines.size();
    }
    // Takes the borrowed pointer out of the shared settings before notARecordset releases the
    // object at the end of the test.
    Settings().rsStatus = VARIANT{};
    // The collectors were given a valid database file, yet it holds no status row: host-recordset
    // mode does not fall back to the file.
    EXPECT_TRUE(Query("select * from tblStatus").empty());
}

TEST_F(OutputModes, AnErrorWithAStatusNamesItsItemAndTheSystemsText)
{
    Collector collector("UserInfo", "\\\\PC01", "Users", DbName());
    // The log's step text is put together from report type, collector name and area, here
    // Users-UserInfo-CollectUsers-1.
    SetErrorMessage(collector, 5, OLESTR("Users"), OLESTR("CollectUsers-1"), 0, WString());
    EXPECT_EQ(collector.m_bErrorFlag, 1);

    const std::string accessDenied = SystemText(5);
    // An empty system text would let the comparisons below pass without proving that a message was
    // written.
    ASSERT_FALSE(accessDenied.empty());
    EXPECT_EQ(
        LogLines(),
        (std::vector<std::string>{ErrorLine("Users-UserInfo-CollectUsers-1", "PC01", "5", "Users : " + accessDenied)}));
    // The log joins item and system text with a colon, while the row keeps them in two columns.
    // Src is PC01 without the leading backslashes that the status row keeps.
    EXPECT_EQ(Query("select Src, ReportName, ErrorNumber, ErrorItemName, ErrorMessage from tblError"),
              (Rows{{"PC01", "Users", "5", "Users", accessDenied}}));
}

TEST_F(OutputModes, AnExceptionInAStepBecomesAnUnspecifiedErrorOfItsArea)
{
    Collector collector("ServiceInfo", "DOMAIN1", "Services", DbName());
    // With a current host set, the source is reported as domain and host together, DOMAIN1\PC07,
    // in the log and in the row alike.
    collector.m_strCurrentHost = OLESTR("PC07");
    const WString detail = OLESTR("Exception in GetServiceDetails-1, Code(HEX) = c0000005");
    // In this form the detail takes the area's place in the log's step text, and the area Services
    // becomes the row's item name. The row's message stays the general text, so the exception code
    // is found in the log alone.
    SetErrorMessage(collector, 0, OLESTR("Unspecified error."), OLESTR("Services"), 1, detail);

    EXPECT_EQ(LogLines(), (std::vector<std::string>{ErrorLine("Services-ServiceInfo-" + ToUtf8(detail), "DOMAIN1\\PC07",
                                                              "0", "Unspecified error.")}));
    EXPECT_EQ(Query("select Src, ReportName, ErrorNumber, ErrorItemName, ErrorMessage from tblError"),
              (Rows{{"DOMAIN1\\PC07", "Services", "0", "Services", "Unspecified error."}}));
}

TEST_F(OutputModes, ErrorRowsInHostRecordsetMode)
{
    Settings().isMDB = 0;
    Collector collector("UserInfo", "\\\\PC01", "Users", WString());
    SetLastError(0);
    // With number 0 no system text is added: the logged message is the item alone. The error is
    // logged before the row is tried, so it survives although no recordset has been handed over
    // yet.
    SetErrorMessage(collector, 0, OLESTR("Users"), OLESTR("CollectUsers-1"), 0, WString());
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{
                  ErrorLine("Users-UserInfo-CollectUsers-1", "PC01", "0", "Users"),
                  ErrorLine("--OpenSQL3", "SetErrorMessage4", "0", "Else - Not dispatch"),
                  ErrorLine("--SetErrorMessage", "", "0", "Exception in SetErrorMessage, Code(HEX) = 80004003")}));

    // The same collector can go on once a recordset is there; the earlier failure does not block
    // it.
    HandRecordset(Settings().rsErrorInfo, "select * from tblError where 1=2");
    SetErrorMessage(collector, 53, OLESTR("Users"), OLESTR("CollectUsers-1"), 0, WString());
    CloseHostRecordsets();
    // One row, for 53: the error reported before the recordset was handed over is not stored
    // afterwards.
    EXPECT_EQ(Query("select Src, ErrorNumber, ErrorItemName, ErrorMessage from tblError"),
              (Rows{{"PC01", "53", "Users", SystemText(53)}}));
}
