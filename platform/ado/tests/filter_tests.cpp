// Filter criteria: which rows stay visible, where the current row is, and
// how malformed criteria are reported.
#include "platform/ado/tests/ado_fixture.h"

namespace ado_test {
namespace {

// Seeds servers and open files, sets Filter on Recordsets over them and compares the names of the
// rows that stay visible. Setting a filter moves to its first match, or to the end when nothing
// matches, and Visible walks on from there. Other tests check that refused criteria change
// nothing, that rows can be edited and added while filtered, and that letter case is ignored on a
// database whose columns declare no collation.
class RecordsetFilter : public AdoTest {
protected:
    void SetUp() override
    {
        AdoTest::SetUp();
        ComPtr<_Recordset> servers = OpenQuery("Select * from tblServers where 1=2");
        // The four servers differ where the cases need it: CORP and corp differ only in letter
        // case, SRV2 has no Comment, and srv3 has the text 10 as its Comment, which the criterion
        // Comment = 10 must find.
        AddRow(servers.Get(),
               {{"Domain Name", Var(u"CORP")}, {"Server Name", Var(u"SRV1")}, {"Comment", Var(u"O'Brien")}});
        AddRow(servers.Get(), {{"Domain Name", Var(u"corp")}, {"Server Name", Var(u"SRV2")}});
        AddRow(servers.Get(),
               {{"Domain Name", Var(u"LAB")}, {"Server Name", Var(u"WS10")}, {"Comment", Var(u"Lab machine")}});
        AddRow(servers.Get(),
               {{"Domain Name", Var(u"Lab Net")}, {"Server Name", Var(u"srv3")}, {"Comment", Var(u"10")}});
        ASSERT_EQ(servers->Close(), S_OK);
        ComPtr<_Recordset> files = OpenQuery("Select * from tblOpenFiles where 1=2");
        // Opens holds 3, 10 and -1 to tell number order from text order. For Opens <= '3' the rows
        // a and c match and b does not, although the text 10 would sort before 3. Row c has no
        // Locks, so it matches neither Locks < 2 nor Locks <> 2.
        AddRow(files.Get(), {{"Path", Var(u"a")}, {"Locks", Var::R8(1.5)}, {"Opens", Var::I4(3)}});
        AddRow(files.Get(), {{"Path", Var(u"b")}, {"Locks", Var::R8(2)}, {"Opens", Var::I4(10)}});
        AddRow(files.Get(), {{"Path", Var(u"c")}, {"Opens", Var::I4(-1)}});
        ASSERT_EQ(files->Close(), S_OK);
    }

    // The values of `column` in the visible rows, from the current one on.
    std::string Visible(_Recordset* rs, const char* column)
    {
        std::string seen;
        // The walk leaves the Recordset at its end, so a second call without moving back or
        // setting a filter would return an empty string.
        while (!AtEOF(rs)) {
            seen += (seen.empty() ? "" : ",") + Value(rs, column).Text();
            EXPECT_EQ(rs->MoveNext(), S_OK);
        }
        return seen;
    }
};

TEST_F(RecordsetFilter, CriteriaSelectTheMatchingRows)
{
    struct Case {
        const char* table;
        const char16_t* criteria;
        const char* visible;  // Server Name or Path of the matching rows
    };
    // AND binds more tightly than OR: LAB OR CORP AND SRV1 keeps WS10 as well as SRV1, while the
    // version with parentheses demands a name like S* of both domains and loses WS10. A NULL
    // matches no comparison, so Comment <> 'x' leaves out SRV2, which only IS NULL finds. Both *
    // and % serve as wildcards in LIKE.
    const Case cases[] = {
        {"tblServers", u"[Domain Name] = 'CORP'", "SRV1,SRV2"},
        {"tblServers", u"[Domain Name] = 'corp' AND [Server Name] = 'srv2'", "SRV2"},
        {"tblServers", u"Comment = 'O''Brien'", "SRV1"},
        {"tblServers", u"comment='o''brien'", "SRV1"},
        {"tblServers", u"Comment = 'O'", ""},
        {"tblServers", u"[Server Name] LIKE 'srv*'", "SRV1,SRV2,srv3"},
        {"tblServers", u"[Server Name] like '%1%'", "SRV1,WS10"},
        {"tblServers", u"[Domain Name] = 'LAB' OR [Domain Name] = 'CORP' AND [Server Name] = 'SRV1'", "SRV1,WS10"},
        {"tblServers", u"([Domain Name] = 'LAB' OR [Domain Name] = 'CORP') AND [Server Name] LIKE 'S*'", "SRV1,SRV2"},
        {"tblServers", u"((Comment = 'x')) OR ([Server Name] = 'WS10')", "WS10"},
        {"tblServers", u"Comment IS NULL", "SRV2"},
        {"tblServers", u"Comment Is Not Null AND Comment <> 'Lab machine'", "SRV1,srv3"},
        {"tblServers", u"Comment <> 'x'", "SRV1,WS10,srv3"},
        {"tblServers", u"[Server Name] > 'SRV2'", "WS10,srv3"},
        {"tblServers", u"Comment = 10", "srv3"},
        {"tblServers", u"[Domain Name] = 'None'", ""},
        {"tblOpenFiles", u"Opens >= 3", "a,b"},
        {"tblOpenFiles", u"Locks < 2", "a"},
        {"tblOpenFiles", u"Opens = -1", "c"},
        {"tblOpenFiles", u"Locks = 2.0", "b"},
        {"tblOpenFiles", u"Locks <> 2 OR Opens = 10", "a,b"},
        {"tblOpenFiles", u"Opens <= '3'", "a,c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.criteria));
        ComPtr<_Recordset> rs = OpenQuery("Select * from " + std::string(c.table));
        ASSERT_EQ(rs->MoveNext(), S_OK);  // the filter starts again at its first row
        ASSERT_EQ(rs->put_Filter(Var(c.criteria).Get()), S_OK) << TakeError().description;
        // The two tables are identified by different columns, so the one to list follows from the
        // table name.
        EXPECT_EQ(Visible(rs.Get(), std::string(c.table) == "tblServers" ? "Server Name" : "Path"), c.visible);
    }
}

TEST_F(RecordsetFilter, MalformedCriteriaNameTheirPosition)
{
    struct Case {
        const char16_t* criteria;
        const char* description;
    };
    // Positions count from 1 and point at the offending piece, or just past the end when something
    // is missing. The first text has 16 characters, so the missing value is reported at 17. An
    // unterminated text is reported where its quote opens, which is 11 for Comment = 'abc.
    const Case cases[] = {
        {u"[Domain Name] = ", "expected a value (a quoted text, a number or NULL) at position 17"},
        {u"[Domain Name = 'x'", "unterminated column name at position 1"},
        {u"Comment = 'abc", "unterminated text value at position 11"},
        {u"Comment 'x'", "expected a comparison operator at position 9"},
        {u"(Comment = 'x'", "expected ')' at position 15"},
        {u"Comment = 'x')", "unbalanced ')' at position 14"},
        {u"Nope = 'x'", "unknown column 'Nope' at position 1"},
        {u"Comment = 'x' AND", "expected a column name at position 18"},
        {u"Comment = #1/1/2000#", "unexpected character '#' at position 11"},
        {u"Comment = 'x' [Server Name] = 'y'", "expected AND or OR at position 15"},
        {u"Comment LIKE 5", "expected a quoted pattern after LIKE at position 14"},
        {u"Comment = 12ab", "malformed number at position 11"},
    };
    ComPtr<_Recordset> rs = OpenQuery("Select * from tblServers");
    // A valid filter is set first so that the end of the test can see whether the refused ones
    // disturbed it.
    ASSERT_EQ(rs->put_Filter(Var(u"[Domain Name] = 'LAB'").Get()), S_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.criteria));
        EXPECT_EQ(rs->put_Filter(Var(c.criteria).Get()), adErrInvalidArgument);
        const ErrorText error = TakeError();
        EXPECT_EQ(error.iid, IID__Recordset);
        EXPECT_NE(error.description.find(c.description), std::string::npos) << error.description;
    }
    // The filter in force stays as it was.
    Var current;
    ASSERT_EQ(rs->get_Filter(current.Put()), S_OK);
    EXPECT_EQ(current.Text(), "[Domain Name] = 'LAB'");
    // Visible starts from the current row, so finding WS10 shows that the refusals moved the
    // position no more than they changed the filter.
    EXPECT_EQ(Visible(rs.Get(), "Server Name"), "WS10");
}

TEST_F(RecordsetFilter, AnEmptyFilterOrNoneShowsEveryRowAgain)
{
    ComPtr<_Recordset> rs = OpenQuery("Select * from tblServers");
    // Both ways of removing a filter are tried, an empty text and the number adFilterNone. Each
    // pass first hides all rows so that their return can be seen.
    for (const Var& none : {Var(u""), Var::I4(adFilterNone)}) {
        ASSERT_EQ(rs->put_Filter(Var(u"[Server Name] = 'nothing'").Get()), S_OK);
        EXPECT_TRUE(AtEOF(rs.Get()));
        ASSERT_EQ(rs->put_Filter(none.Get()), S_OK);
        Var current;
        ASSERT_EQ(rs->get_Filter(current.Put()), S_OK);
        // Whichever way it was removed, the filter reads back as a number and not as an empty
        // text.
        EXPECT_EQ(current.Type(), VT_I4);
        // The Recordset stood at its end under the filter. Seeing all four names shows that
        // removing it also goes back to the first row.
        EXPECT_EQ(Visible(rs.Get(), "Server Name"), "SRV1,SRV2,WS10,srv3");
    }
    // Not every number is accepted as a filter: 3 is refused as an invalid argument.
    EXPECT_EQ(rs->put_Filter(Var::I4(3).Get()), adErrInvalidArgument);
}

TEST_F(RecordsetFilter, RowsAreFoundEditedAndAddedUnderAFilter)
{
    // The trust pattern: search for a row, update it or add one, clear the filter.
    ComPtr<_Recordset> rs = OpenQuery("Select * from tblServers");
    ASSERT_EQ(rs->put_Filter(Var(u"[Domain Name] = 'LAB' AND [Server Name] = 'WS10'").Get()), S_OK);
    // The match is already current once the filter is set, so the Put below edits WS10 without any
    // move. ASSERT stops the test here, since without a match there would be no row to edit.
    ASSERT_FALSE(AtEOF(rs.Get()));
    Put(rs.Get(), "Comment", Var(u"found"));
    ASSERT_EQ(rs->Update(Var::Missing().Get(), Var::Missing().Get()), S_OK);
    ASSERT_EQ(rs->put_Filter(Var(u"[Server Name] = 'NEW'").Get()), S_OK);
    ASSERT_TRUE(AtEOF(rs.Get()));
    // A row can be added although the filter shows none and the Recordset is at its end.
    AddRow(rs.Get(), {{"Server Name", Var(u"NEW")}});
    ASSERT_EQ(rs->put_Filter(Var(u"").Get()), S_OK);
    // This finds the edited row by its new comment and the added one by name, with new matching
    // NEW in any letter case. They come in table order, so WS10 is listed first.
    ASSERT_EQ(rs->put_Filter(Var(u"Comment = 'found' OR [Server Name] = 'new'").Get()), S_OK);
    EXPECT_EQ(Visible(rs.Get(), "Server Name"), "WS10,NEW");
}

// A database made before the report tables declared their collation
// compares text in SQL by its bytes; the filter compares without regard to
// letter case whatever the column declares, as ADO's filter does.
TEST_F(RecordsetFilter, TheFilterIgnoresLetterCaseWhateverTheColumnDeclares)
{
    const std::string older = m_directory.File("older.db");
    // These columns are plain TEXT without a collation, so SQLite compares them by bytes and takes
    // CORP and corp as different.
    ado_testing::CreateDatabase(older,
                                "CREATE TABLE \"tblServers\" (\"Domain Name\" TEXT, \"Server Name\" TEXT,"
                                " \"Comment\" TEXT) STRICT;"
                                "INSERT INTO tblServers VALUES ('CORP', 'SRV1', NULL), ('corp', 'SRV2', NULL),"
                                " ('Lab', 'WS10', NULL);");
    struct Case {
        const char* source;
        const char16_t* criteria;  // nullptr: none
        const char* visible;
    };
    // The first two cases ask the same question in two places: SQL finds only corp, the filter
    // finds CORP too. In the last one, bytes would put Lab before d, because capitals sort before
    // small letters; with case ignored, l comes after d and WS10 is left out.
    const Case cases[] = {
        {"Select * from tblServers where [Domain Name] = 'corp'", nullptr, "SRV2"},
        {"Select * from tblServers", u"[Domain Name] = 'corp'", "SRV1,SRV2"},
        {"Select * from tblServers", u"[Domain Name] LIKE 'L*' OR [Server Name] = 'srv1'", "SRV1,WS10"},
        {"Select * from tblServers", u"[Domain Name] < 'd'", "SRV1,SRV2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        ComPtr<_Recordset> rs = OpenQuery(c.source, older);
        // Without criteria no filter is set, and the rows are those SQL itself selected.
        if (c.criteria) {
            ASSERT_EQ(rs->put_Filter(Var(c.criteria).Get()), S_OK) << TakeError().description;
        }
        EXPECT_EQ(Visible(rs.Get(), "Server Name"), c.visible);
    }
    // The report tables' own collation makes SQL compare the same way.
    ComPtr<_Recordset> current = OpenQuery("Select * from tblServers where [Domain Name] = 'corp'");
    // This Recordset is on the fixture's own database and has no filter, so CORP and corp are
    // matched by the SQL comparison alone.
    EXPECT_EQ(Visible(current.Get(), "Server Name"), "SRV1,SRV2");
}

}  // namespace
}  // namespace ado_test
