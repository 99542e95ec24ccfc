// Values in and out of fields: the types read back, the checks at the put,
// and long texts kept whole.
#include <algorithm>

#include "platform/ado/tests/ado_fixture.h"

namespace ado_test {
namespace {

using ado_testing::QueryRows;

class FieldValue : public AdoTest {};

// Builds a value of a VARIANT type chosen by the caller. The type tag is set here and the callback
// fills the union, so it has to write the member that belongs to the tag, such as ulVal for
// VT_UI4.
Var Typed(VARTYPE type, auto set)
{
    Var v;
    VARIANT* slot = v.Put();
    slot->vt = type;
    set(*slot);
    return v;
}

TEST_F(FieldValue, ValuesReadBackWithTheirColumnsTypes)
{
    ComPtr<_Recordset> writer = OpenQuery("Select * from tblOpenFiles where 1=2");
    AddRow(writer.Get(), {{"Path", Var(u"C:\\share\\file.txt")}, {"Locks", Var::R8(2.5)}, {"Opens", Var::I4(7)}});
    // Path is given as NULL and the other two columns are not given at all. The last loop expects
    // VT_NULL from all three, so both ways of leaving a value out read back alike.
    AddRow(writer.Get(), {{"Path", Var::Null()}});
    ASSERT_EQ(writer->Close(), S_OK);

    ComPtr<_Recordset> reader = OpenQuery("Select * from tblOpenFiles");
    Var path = Value(reader.Get(), "Path"), locks = Value(reader.Get(), "Locks"), opens = Value(reader.Get(), "Opens");
    ASSERT_EQ(path.Type(), VT_BSTR);
    EXPECT_EQ(path.Text(), "C:\\share\\file.txt");
    ASSERT_EQ(locks.Type(), VT_R8);
    EXPECT_EQ(locks.Get().dblVal, 2.5);
    ASSERT_EQ(opens.Type(), VT_I4);
    EXPECT_EQ(opens.Get().lVal, 7);
    ASSERT_EQ(reader->MoveNext(), S_OK);
    for (const char* column : {"Path", "Locks", "Opens"}) EXPECT_EQ(Value(reader.Get(), column).Type(), VT_NULL);
}

TEST_F(FieldValue, APutTheColumnCannotHoldIsRefusedAtOnce)
{
    // An empty stored value means NULL in the table. It serves both for a put that was refused and
    // for one that stored NULL on purpose; the put code tells them apart.
    struct Case {
        const char* column;
        Var value;
        HRESULT put;
        std::optional<std::string> stored;  // as the table holds it, when accepted
    };
    // ErrorNumber takes whole numbers that fit 32 bits with sign: 2147483647 passes, while
    // 0xFFFFFFFF and 99999999999 do not. Text may have spaces around the number but no letters
    // after it, and 3.0 is accepted where 2.5 is not. A boolean becomes a number or a word
    // depending on the column: true is -1 in ErrorNumber, false is "False" in Src. A date is
    // refused with another code, as its type is not accepted at all.
    const Case cases[] = {
        {"ErrorNumber", Var(u"abc"), DB_E_ERRORSOCCURRED, {}},
        {"ErrorNumber", Var(u"12abc"), DB_E_ERRORSOCCURRED, {}},
        {"ErrorNumber", Var(u" 42 "), S_OK, "42"},
        {"ErrorNumber", Var::R8(2.5), DB_E_ERRORSOCCURRED, {}},
        {"ErrorNumber", Var::R8(3.0), S_OK, "3"},
        {"ErrorNumber", Typed(VT_UI4, [](VARIANT& v) { v.ulVal = 0xFFFFFFFFu; }), DB_E_ERRORSOCCURRED, {}},
        {"ErrorNumber", Typed(VT_UI4, [](VARIANT& v) { v.ulVal = 2147483647u; }), S_OK, "2147483647"},
        {"ErrorNumber", Typed(VT_I2, [](VARIANT& v) { v.iVal = -3; }), S_OK, "-3"},
        {"ErrorNumber", Typed(VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_TRUE; }), S_OK, "-1"},
        {"ErrorNumber", Var(u"99999999999"), DB_E_ERRORSOCCURRED, {}},
        {"Src", Var::I4(12), S_OK, "12"},
        {"Src", Var::R8(0.5), S_OK, "0.5"},
        {"Src", Typed(VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_FALSE; }), S_OK, "False"},
        {"Src", Var::Null(), S_OK, std::nullopt},
        {"Src", Var(), S_OK, std::nullopt},
        {"Src", Typed(VT_DATE, [](VARIANT& v) { v.date = 1.0; }), adErrInvalidArgument, {}},
    };
    for (const Case& c : cases) {
        // The distance from the start of the array gives the case number. This works only because
        // c is a reference to the element and not a copy.
        const size_t index = static_cast<size_t>(&c - cases);
        SCOPED_TRACE(std::string(c.column) + ", case " + std::to_string(index));
        // Each case gets a database of its own, so the query at the end finds exactly one row and
        // nothing from the case before.
        const std::string database = m_directory.File("case" + std::to_string(index) + ".db");
        ado_testing::CreateDatabase(database, kSchema);
        ComPtr<_Recordset> rs = OpenQuery("Select * from tblError where 1=2", database);
        ASSERT_EQ(rs->AddNew(Var::Missing().Get(), Var::Missing().Get()), S_OK);
        // A second column is filled before the put under test, to show afterwards that a refusal
        // did not take the rest of the row with it.
        Put(rs.Get(), "ReportName", Var(u"row"));
        EXPECT_EQ(TryPut(rs.Get(), c.column, c.value), c.put);
        if (FAILED(c.put)) {
            const ErrorText error = TakeError();
            EXPECT_EQ(error.iid, IID_Field);
            EXPECT_EQ(error.source, "ADODB.Field");
            if (c.put == DB_E_ERRORSOCCURRED) {
                EXPECT_NE(error.description.find("Multiple-step operation generated errors"), std::string::npos);
            }
        }
        // A refused value leaves the row usable: the other columns are stored.
        ASSERT_EQ(rs->Update(Var::Missing().Get(), Var::Missing().Get()), S_OK) << TakeError().description;
        ASSERT_EQ(rs->Close(), S_OK);
        // Reads the file directly and not through a recordset, so a wrong conversion on writing
        // cannot be hidden by a matching one on reading.
        auto rows = QueryRows(database, "SELECT \"" + std::string(c.column) + "\", ReportName FROM tblError");
        ASSERT_EQ(rows.size(), 1u);
        // After a refusal the column has to be NULL: no part of the value, such as the 12 of
        // "12abc", may have been stored.
        EXPECT_EQ(rows[0][0], SUCCEEDED(c.put) ? c.stored : std::nullopt);
        EXPECT_EQ(rows[0][1], "row");
    }
}

TEST_F(FieldValue, LongTextsAreKeptWhole)
{
    WString text;
    // Runs until the text has at least 102400 UTF-16 units, going through the alphabet. Every 97th
    // step adds three more units, one for the accented letter and two for the surrogate pair, so
    // the final size can pass the limit slightly.
    for (size_t i = 0; text.size() < 100 * 1024; ++i) {
        text += static_cast<char16_t>(u'a' + i % 26);
        if (i % 97 == 0) text += u"\u00e9\U0001F600";  // non-ASCII and a surrogate pair
    }
    ComPtr<_Recordset> writer = OpenQuery("Select * from [tblSaved Logs] where 1=2");
    AddRow(writer.Get(), {{"Source", Var(u"app")}, {"Description", Var(text)}});
    EXPECT_EQ(Value(writer.Get(), "Description").Get().bstrVal, text);
    ASSERT_EQ(writer->Close(), S_OK);

    ComPtr<_Recordset> reader = OpenQuery("Select * from [tblSaved Logs]");
    Var read = Value(reader.Get(), "Description");
    ASSERT_EQ(read.Type(), VT_BSTR);
    EXPECT_EQ(SysStringLen(read.Get().bstrVal), text.size());
    // The copy is made with the BSTR's own length, so the comparison covers the whole text.
    // EXPECT_TRUE keeps a failure from printing both long texts.
    EXPECT_TRUE(WString(read.Get().bstrVal, SysStringLen(read.Get().bstrVal)) == text);
    auto rows = QueryRows(m_database, "SELECT length(Description) FROM \"tblSaved Logs\"");
    // SQLite counts characters: a surrogate pair is one.
    const auto pairs = std::count_if(text.begin(), text.end(), [](char16_t c) { return c >= 0xD800 && c < 0xDC00; });
    // Each pair takes two units in text but counts once in SQLite, so one is taken off per pair.
    // The first step alone gives a, the accented letter and a pair: four units, one pair, three
    // characters.
    EXPECT_EQ(rows.at(0).at(0), std::to_string(text.size() - pairs));
}

// Texts of every script reach the file as they were written; a surrogate
// without its partner becomes U+FFFD and the character after it stays.
TEST_F(FieldValue, TextsAreStoredAsWrittenInEveryScript)
{
    struct Case {
        WString written;
        WString read;
    };
    // The quotes and the piece of SQL must come back unchanged, which they would not if values
    // were pasted into a statement. A high surrogate followed by b and a low surrogate at the end
    // of the text each turn into one U+FFFD, and the b is kept.
    const Case cases[] = {
        {u"O'Brien's \u00fcber \u6587\u4ef6 \U0001F4C1", u"O'Brien's \u00fcber \u6587\u4ef6 \U0001F4C1"},
        {u"x' OR '1'='1", u"x' OR '1'='1"},
        {WString(u"a") + char16_t(0xD800) + u"b", u"a\uFFFDb"},
        {WString(u"c") + char16_t(0xDC00), u"c\uFFFD"},
        {u"", u""},
    };
    ComPtr<_Recordset> writer = OpenQuery("Select * from tblOpenFiles where 1=2");
    for (const Case& c : cases) AddRow(writer.Get(), {{"Path", Var(c.written)}});
    ASSERT_EQ(writer->Close(), S_OK);
    ComPtr<_Recordset> reader = OpenQuery("Select * from tblOpenFiles");
    // Takes the rows in the order they were written, so the reader moves on one row for each case
    // and the two stay in step.
    for (const Case& c : cases) {
        Var read = Value(reader.Get(), "Path");
        // Checked before bstrVal is used, since that member is only meaningful when the type is
        // VT_BSTR.
        ASSERT_EQ(read.Type(), VT_BSTR);
        EXPECT_TRUE(WString(read.Get().bstrVal, SysStringLen(read.Get().bstrVal)) == c.read) << read.Text();
        ASSERT_EQ(reader->MoveNext(), S_OK);
    }
}

}  // namespace
}  // namespace ado_test
