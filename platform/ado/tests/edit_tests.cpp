// Adding and editing rows: the pending edit, what stays current after an
// Update, cancelling, and edits stored by moving or refused by closing.
#include "platform/ado/tests/ado_fixture.h"

namespace ado_test {
namespace {

using ado_testing::QueryRows;
using ado_testing::Row;

// Adds and edits rows through a Recordset, then reads the table back with Servers to see what was
// really stored. Pending changes live in the Recordset until an Update or a move stores them, or
// until a cancel or a release drops them. The tests therefore check EditMode and current values on
// the way and the table at the end, after closing or releasing the Recordset.
class RecordsetEdit : public AdoTest {
protected:
    std::vector<Row> Servers()
    {
        // Ordering by rowid returns the rows in the order they were added here, so the expected
        // lists can be written in that order.
        return QueryRows(m_database,
                         "SELECT \"Domain Name\", \"Server Name\", \"Comment\" FROM tblServers ORDER BY rowid");
    }
    // std::nullopt stands for a NULL column, which is kept apart from an empty text.
    static Row R(std::optional<std::string> a, std::optional<std::string> b, std::optional<std::string> c)
    {
        return {std::move(a), std::move(b), std::move(c)};
    }
};

TEST_F(RecordsetEdit, EditModeFollowsThePendingEdit)
{
    // The condition 1=2 is never true, so the Recordset has the table's columns but no rows and
    // starts at its end.
    ComPtr<_Recordset> rs = OpenQuery("Select * from tblServers where 1=2");
    const Var missing = Var::Missing();
    EXPECT_EQ(EditMode(rs.Get()), adEditNone);
    ASSERT_EQ(rs->AddNew(missing.Get(), missing.Get()), S_OK);
    EXPECT_EQ(EditMode(rs.Get()), adEditAdd);
    // The new row is current as soon as AddNew returns, before anything is stored, so the
    // Recordset is no longer at its end.
    EXPECT_FALSE(AtEOF(rs.Get()));
    Put(rs.Get(), "Server Name", Var(u"SRV1"));
    // Putting a value into an added row keeps adEditAdd. The mode adEditInProgress appears further
    // down, when a row already stored is changed.
    EXPECT_EQ(EditMode(rs.Get()), adEditAdd);
    ASSERT_EQ(rs->Update(missing.Get(), missing.Get()), S_OK);
    EXPECT_EQ(EditMode(rs.Get()), adEditNone);
    Put(rs.Get(), "Comment", Var(u"first"));
    EXPECT_EQ(EditMode(rs.Get()), adEditInProgress);
    ASSERT_EQ(rs->CancelUpdate(), S_OK);
    EXPECT_EQ(EditMode(rs.Get()), adEditNone);
    EXPECT_EQ(Value(rs.Get(), "Comment").Type(), VT_NULL);  // the cancelled value is gone
    EXPECT_EQ(Value(rs.Get(), "Server Name").Text(), "SRV1");
    ASSERT_EQ(rs->Close(), S_OK);
    EXPECT_EQ(Servers(), (std::vector<Row>{R(std::nullopt, "SRV1", std::nullopt)}));
}

TEST_F(RecordsetEdit, AfterUpdateTheRowStaysCurrentForFurtherChanges)
{
    ComPtr<_Recordset> rs = OpenQuery("Select * from tblServers where 1=2");
    AddRow(rs.Get(), {{"Domain Name", Var(u"CORP")}, {"Server Name", Var(u"SRV1")}});
    // Later puts and Updates change the same row, twice.
    Put(rs.Get(), "Comment", Var(u"browser"));
    ASSERT_EQ(rs->Update(Var::Missing().Get(), Var::Missing().Get()), S_OK);
    Put(rs.Get(), "Comment", Var(u"master browser"));
    // The column that names the row changes as well. The table must end up with SRV1A alone, not
    // with SRV1 and SRV1A side by side.
    Put(rs.Get(), "Server Name", Var(u"SRV1A"));
    ASSERT_EQ(rs->Update(Var::Missing().Get(), Var::Missing().Get()), S_OK);
    EXPECT_EQ(Value(rs.Get(), "Comment").Text(), "master browser");
    // A second row is added while the first is current. Its columns that were not put stay NULL
    // instead of taking over CORP or the comment.
    AddRow(rs.Get(), {{"Server Name", Var(u"SRV2")}});
    ASSERT_EQ(rs->Close(), S_OK);
    EXPECT_EQ(Servers(),
              (std::vector<Row>{R("CORP", "SRV1A", "master browser"), R(std::nullopt, "SRV2", std::nullopt)}));
}

TEST_F(RecordsetEdit, CancelUpdateDropsAPendingRow)
{
    ComPtr<_Recordset> rs = OpenQuery("Select * from tblServers where 1=2");
    AddRow(rs.Get(), {{"Server Name", Var(u"KEPT")}});
    // KEPT is stored and current at this point; the cancel has to drop only the row begun here.
    ASSERT_EQ(rs->AddNew(Var::Missing().Get(), Var::Missing().Get()), S_OK);
    Put(rs.Get(), "Server Name", Var(u"DROPPED"));
    ASSERT_EQ(rs->CancelUpdate(), S_OK);
    EXPECT_EQ(EditMode(rs.Get()), adEditNone);
    EXPECT_EQ(Value(rs.Get(), "Server Name").Text(), "KEPT");  // back on the row current before AddNew
    ASSERT_EQ(rs->Close(), S_OK);
    EXPECT_EQ(Servers(), (std::vector<Row>{R(std::nullopt, "KEPT", std::nullopt)}));
}

TEST_F(RecordsetEdit, ExistingRowsAreEditedAndMovingStoresThePendingEdit)
{
    ComPtr<_Recordset> writer = OpenQuery("Select * from tblServers where 1=2");
    for (const char16_t* name : {u"A", u"B", u"C"}) AddRow(writer.Get(), {{"Server Name", Var(name)}});
    ASSERT_EQ(writer->Close(), S_OK);

    ComPtr<_Recordset> rs = OpenQuery("Select * from tblServers");
    Put(rs.Get(), "Comment", Var(u"first"));
    ASSERT_EQ(rs->MoveNext(), S_OK);  // stores the edit of A first
    EXPECT_EQ(EditMode(rs.Get()), adEditNone);
    // Nothing is pending on B, so this move only goes on to C and B's comment stays NULL in the
    // table.
    ASSERT_EQ(rs->MoveNext(), S_OK);
    Put(rs.Get(), "Comment", Var(u"third"));
    ASSERT_EQ(rs->Update(Var::Missing().Get(), Var::Missing().Get()), S_OK);
    // Rows added to an open table are visible to it, after the earlier ones.
    AddRow(rs.Get(), {{"Server Name", Var(u"D")}});
    // D is current after it is added, so without MoveFirst the loop would start there and miss A,
    // B and C.
    ASSERT_EQ(rs->MoveFirst(), S_OK);
    std::string names;
    while (!AtEOF(rs.Get())) {
        names += Value(rs.Get(), "Server Name").Text();
        // ASSERT ends the test if the move fails; with EXPECT the loop could run forever on the
        // same row.
        ASSERT_EQ(rs->MoveNext(), S_OK);
    }
    EXPECT_EQ(names, "ABCD");
    ASSERT_EQ(rs->Close(), S_OK);
    EXPECT_EQ(Servers(), (std::vector<Row>{R(std::nullopt, "A", "first"), R(std::nullopt, "B", std::nullopt),
                                           R(std::nullopt, "C", "third"), R(std::nullopt, "D", std::nullopt)}));
}

TEST_F(RecordsetEdit, ClosingWithAPendingEditIsRefusedButReleasingDropsIt)
{
    ComPtr<_Recordset> rs = OpenQuery("Select * from tblServers where 1=2");
    AddRow(rs.Get(), {{"Server Name", Var(u"STORED")}});
    ASSERT_EQ(rs->AddNew(Var::Missing().Get(), Var::Missing().Get()), S_OK);
    Put(rs.Get(), "Server Name", Var(u"PENDING"));
    // Close neither stores nor drops the pending row. It fails and leaves the Recordset open, so
    // the caller has to choose between Update and CancelUpdate.
    EXPECT_EQ(rs->Close(), adErrIllegalOperation);
    EXPECT_EQ(TakeError().iid, IID__Recordset);
    EXPECT_EQ(State(rs.Get()), adStateOpen);
    rs.Reset();  // released while open: the pending row is dropped, the stored one kept
    EXPECT_EQ(Servers(), (std::vector<Row>{R(std::nullopt, "STORED", std::nullopt)}));
}

TEST_F(RecordsetEdit, ValuesListedInAddNewAndUpdateAreStoredAtOnce)
{
    ComPtr<_Recordset> rs = OpenQuery("Select * from tblServers where 1=2");
    // With a field and a value given, AddNew stores the row itself, so EditMode is back to
    // adEditNone without an Update.
    ASSERT_EQ(rs->AddNew(Var(u"Server Name").Get(), Var(u"ONE").Get()), S_OK) << TakeError().description;
    EXPECT_EQ(EditMode(rs.Get()), adEditNone);

    // The two arrays run in parallel: the name at an index goes with the value at the same index,
    // so Domain Name gets D and Comment gets C.
    SAFEARRAY* names = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    SAFEARRAY* values = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    Var first(u"Domain Name"), second(u"Comment"), v1(u"D"), v2(u"C");
    LONG i = 0;
    // Each element is stored as a copy, so the local Vars keep their own strings and clean up as
    // usual.
    SafeArrayPutElement(names, &i, const_cast<VARIANT*>(&first.Get()));
    SafeArrayPutElement(values, &i, const_cast<VARIANT*>(&v1.Get()));
    i = 1;
    SafeArrayPutElement(names, &i, const_cast<VARIANT*>(&second.Get()));
    SafeArrayPutElement(values, &i, const_cast<VARIANT*>(&v2.Get()));
    Var nameList, valueList;
    nameList.Put()->vt = VT_ARRAY | VT_VARIANT;
    // From here the VARIANT holds the array and frees it when cleared, so the array must not be
    // destroyed separately.
    const_cast<VARIANT&>(nameList.Get()).parray = names;
    valueList.Put()->vt = VT_ARRAY | VT_VARIANT;
    const_cast<VARIANT&>(valueList.Get()).parray = values;
    // The row added above is still current, so this fills its other two columns. The table ends
    // with the single row D, ONE, C and not with two rows.
    ASSERT_EQ(rs->Update(nameList.Get(), valueList.Get()), S_OK) << TakeError().description;
    ASSERT_EQ(rs->Close(), S_OK);
    EXPECT_EQ(Servers(), (std::vector<Row>{R("D", "ONE", "C")}));
}

}  // namespace
}  // namespace ado_test
