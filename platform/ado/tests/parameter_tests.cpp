// The Parameters collection and its Parameter objects: what CreateParameter
// and Append refuse, how a value is bound as its parameter's type, finding
// and removing parameters, and Refresh.
#include "platform/ado/tests/command_fixture.h"

namespace ado_test {
namespace {

// Three rows in tblOpenFiles are the data for every test here, picked so that a binding can be
// told by the path it selects: Opens is 3 in row a, 10 in row b and -1 in row True, while Locks is
// 1.5, 2 and unset.
class ParameterRules : public CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        // The condition 1=2 is true of no row, so this recordset opens empty and serves only to
        // add rows.
        ComPtr<_Recordset> files = OpenQuery("Select * from tblOpenFiles where 1=2");
        AddRow(files.Get(), {{"Path", Var(u"a")}, {"Locks", Var::R8(1.5)}, {"Opens", Var::I4(3)}});
        AddRow(files.Get(), {{"Path", Var(u"b")}, {"Locks", Var::R8(2)}, {"Opens", Var::I4(10)}});
        // Locks is left out, so it stays NULL for the case that asks "Locks is ?". Opens is -1
        // because that is the number a true boolean is bound as.
        AddRow(files.Get(), {{"Path", Var(u"True")}, {"Opens", Var::I4(-1)}});
        // Rows are committed when their table closes, so the close comes before a test runs its
        // command.
        ASSERT_EQ(files->Close(), S_OK);
    }

    // The paths the command selects with one parameter, or the failure.
    std::string Paths(const char16_t* sql, ComPtr<_Parameter> parameter)
    {
        SetText(sql);
        ComPtr<Parameters> parameters = Collection();
        // Deletes position 0 until the collection refuses, as each removal moves the next
        // parameter down to 0. Without this, a second call in the same test would run with the
        // earlier call's parameter still in place.
        while (parameters->Delete(Var::I4(0).Get()) == S_OK) {
        }
        const HRESULT appended = Append(parameter.Get());
        // A refusal by Append gets a prefix of its own. A case that expects "failed ..." therefore
        // also checks that Append took the parameter and that the refusal came from running the
        // command.
        if (FAILED(appended)) return "append failed " + HexCode(appended);
        ComPtr<_Recordset> rs;
        const HRESULT hr = Run(rs);
        if (FAILED(hr)) return "failed " + HexCode(hr);
        std::string seen;
        // Joins the paths with commas in the order the rows arrive, so rows a and b would give
        // "a,b". With no rows the loop never runs and the result is an empty string.
        for (; !AtEOF(rs.Get()); rs->MoveNext()) seen += (seen.empty() ? "" : ",") + Value(rs.Get(), "Path").Text();
        return seen;
    }
};

TEST_F(ParameterRules, CreateParameterRefusesWhatADODoesNotDefine)
{
    struct Case {
        const char* what;
        LONG type, direction;
        ADO_LONGPTR size;
    };
    // Each case has exactly one bad argument among valid ones, so the refusal can only come from
    // that argument.
    const Case cases[] = {
        {"unknown type", 999, adParamInput, 10},
        {"unknown direction", adVarWChar, 5, 10},
        {"negative size", adVarWChar, adParamInput, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<_Parameter> parameter;
        // The casts carry numbers outside the enumerations through the typed signature, as a
        // late-bound caller could pass them.
        EXPECT_EQ(m_command->CreateParameter(Text(u"p"), static_cast<DataTypeEnum>(c.type),
                                             static_cast<ParameterDirectionEnum>(c.direction), c.size, Var(u"x").Get(),
                                             parameter.Put()),
                  adErrInvalidArgument);
        EXPECT_EQ(TakeError().iid, IID__Command);
        // A refused call must leave the out pointer null, or the caller would hold an object that
        // was reported as not created.
        EXPECT_FALSE(parameter);
    }
    // The setters keep the same limits as CreateParameter, so a valid parameter cannot be turned
    // into an invalid one later. The error source is now the parameter, not the command, since the
    // parameter's own method refuses.
    ComPtr<_Parameter> parameter = Create(u"p", adVarWChar, 10, Var(u"x"));
    EXPECT_EQ(parameter->put_Type(static_cast<DataTypeEnum>(999)), adErrInvalidArgument);
    EXPECT_EQ(TakeError().source, "ADODB.Parameter");
    EXPECT_EQ(parameter->put_Direction(static_cast<ParameterDirectionEnum>(-1)), adErrInvalidArgument);
    EXPECT_EQ(parameter->put_Size(-5), adErrInvalidArgument);
}

TEST_F(ParameterRules, AppendRefusesWhatADORefuses)
{
    ComPtr<_Parameter> good = Create(u"p", adVarWChar, 10, Var(u"x"));
    // Appended before the cases run, so that the "already appended" case offers an object the
    // collection really holds.
    ASSERT_EQ(Append(good.Get()), S_OK);
    struct Case {
        const char* what;
        IDispatch* object;
        HRESULT expected;
    };
    // These three can be created but not appended: whether type and size are complete is checked
    // by Append, which leaves a caller time to set them after CreateParameter.
    ComPtr<_Parameter> unsizedText = Create(u"p", adVarWChar, 0, Var(u"x"));
    ComPtr<_Parameter> unsizedBytes = Create(u"p", adVarBinary, 0, Var());
    ComPtr<_Parameter> untyped = Create(u"p", adEmpty, 10, Var(u"x"));
    // The cases hold plain pointers without a reference of their own, so the ComPtr variables
    // above have to outlive this table. The connection stands for an object that has IDispatch but
    // is no parameter.
    const Case cases[] = {
        {"text without a size", unsizedText.Get(), adErrInvalidParamInfo},
        {"bytes without a size", unsizedBytes.Get(), adErrInvalidParamInfo},
        {"no type", untyped.Get(), adErrInvalidParamInfo},
        {"already appended", good.Get(), adErrObjectInCollection},
        {"not a parameter", m_connection.Get(), adErrInvalidArgument},
        {"nothing", nullptr, adErrInvalidArgument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Collection()->Append(c.object), c.expected);
        const ErrorText error = TakeError();
        EXPECT_EQ(error.source, "ADODB.Parameters");
        EXPECT_EQ(error.iid, IID_Parameters);
    }
    // Still 1, from the parameter appended at the start: none of the six refusals added anything,
    // and the duplicate did not replace or remove the original.
    LONG count = 0;
    ASSERT_EQ(Collection()->get_Count(&count), S_OK);
    EXPECT_EQ(count, 1);
    // Fixed-size types need no size.
    EXPECT_EQ(Append(Create(u"n", adInteger, 0, Var::I4(1)).Get()), S_OK);
}

TEST_F(ParameterRules, AValueIsBoundAsItsParametersType)
{
    struct Case {
        const char16_t* sql;
        DataTypeEnum type;
        ADO_LONGPTR size;
        Var value;
        const char* paths;
    };
    // Cases keep the c_str() of this string, so it must stay alive and unchanged for as long as
    // the table is used.
    const std::string conversion = "failed " + HexCode(adErrDataConversion);
    // Conversion is strict where it would lose something. The text " 10 " binds as 10 and 3.0 as
    // 3, but 2.5 is not rounded, 70000 does not fit the 16 bits of adSmallInt, and the four
    // characters of "True" are not cut to a size of 3. Any nonzero number is true for adBoolean,
    // so 7 is bound as -1 and finds the row True. With adVariant the value keeps the type it came
    // with.
    const Case cases[] = {
        {u"select * from tblOpenFiles where Opens = ?", adInteger, 0, Var(u" 10 "), "b"},
        {u"select * from tblOpenFiles where Opens = ?", adInteger, 0, Var::R8(3.0), "a"},
        {u"select * from tblOpenFiles where Opens = ?", adInteger, 0, Var(u"ten"), conversion.c_str()},
        {u"select * from tblOpenFiles where Opens = ?", adInteger, 0, Var::R8(2.5), conversion.c_str()},
        {u"select * from tblOpenFiles where Opens = ?", adSmallInt, 0, Var::I4(70000), conversion.c_str()},
        {u"select * from tblOpenFiles where Opens = ?", adBoolean, 0, Var::I4(7), "True"},
        {u"select * from tblOpenFiles where Locks = ?", adDouble, 0, Var(u"1.5"), "a"},
        {u"select * from tblOpenFiles where Locks = ?", adDouble, 0, Var(u"one"), conversion.c_str()},
        {u"select * from tblOpenFiles where Path = ?", adVarWChar, 4, Var::I4(-1), ""},
        {u"select * from tblOpenFiles where Path = ?", adVarWChar, 4, Var(u"b"), "b"},
        {u"select * from tblOpenFiles where Path = ?", adBSTR, 0, Var(u"b"), "b"},
        {u"select * from tblOpenFiles where Path = ?", adVarWChar, 3, Var(u"True"), conversion.c_str()},
        {u"select * from tblOpenFiles where Path = ?", adVariant, 0, Var::I4(3), ""},
        {u"select * from tblOpenFiles where Opens = ?", adVariant, 0, Var::I4(3), "a"},
        {u"select * from tblOpenFiles where Locks is ?", adDouble, 0, Var::Null(), "True"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.sql) + " type " + std::to_string(c.type));
        // The conversion cases expect the "failed" prefix, so a value that does not fit its type
        // is still accepted by Append and refused only when the command runs.
        EXPECT_EQ(Paths(c.sql, Create(u"p", c.type, c.size, c.value)), c.paths);
    }
}

TEST_F(ParameterRules, AnOutputParameterHasNoPlaceInASelection)
{
    // Path a exists, so each direction that counts as input must select it, and a refusal cannot
    // be mistaken for a search without a match.
    const char16_t sql[] = u"select * from tblOpenFiles where Path = ?";
    EXPECT_EQ(Paths(sql, Create(u"p", adVarWChar, 4, Var(u"a"), adParamOutput)),
              "failed " + HexCode(adErrFeatureNotAvailable));
    EXPECT_EQ(Paths(sql, Create(u"p", adVarWChar, 4, Var(u"a"), adParamReturnValue)),
              "failed " + HexCode(adErrFeatureNotAvailable));
    // An input-output parameter still brings a value in, and an unknown direction is treated as
    // input, so both select the row.
    EXPECT_EQ(Paths(sql, Create(u"p", adVarWChar, 4, Var(u"a"), adParamInputOutput)), "a");
    EXPECT_EQ(Paths(sql, Create(u"p", adVarWChar, 4, Var(u"a"), adParamUnknown)), "a");
}

TEST_F(ParameterRules, ItemsAreFoundByNameOrPositionAndRemoved)
{
    ComPtr<_Parameter> first = Create(u"Domain", adVarWChar, 10, Var(u"OTHER"));
    ComPtr<_Parameter> second = Create(u"Server", adInteger, 0, Var::I4(2));
    ASSERT_EQ(Append(first.Get()), S_OK);
    ASSERT_EQ(Append(second.Get()), S_OK);
    ComPtr<Parameters> parameters = Collection();
    struct Case {
        Var index;
        _Parameter* expected;  // nullptr: not found
    };
    // Names match in any case. Positions count from 0 and may come as a double, so 1 is the second
    // parameter and 2 is already one past the end.
    const Case cases[] = {
        {Var(u"domain"), first.Get()}, {Var(u"SERVER"), second.Get()}, {Var::I4(1), second.Get()},
        {Var::R8(0), first.Get()},     {Var(u"none"), nullptr},        {Var::I4(2), nullptr},
        {Var::I4(-1), nullptr},
    };
    for (const Case& c : cases) {
        ComPtr<_Parameter> found;
        const HRESULT hr = parameters->get_Item(c.index.Get(), found.Put());
        if (c.expected) {
            ASSERT_EQ(hr, S_OK);
            // Compares addresses: the collection hands out the object that was appended, so a
            // change made through either pointer reaches the same parameter.
            EXPECT_EQ(found.Get(), c.expected);
        } else {
            EXPECT_EQ(hr, adErrItemNotFound);
            EXPECT_EQ(TakeError().iid, IID_Parameters);
        }
    }
    // The settings read back as they were made.
    Var value;
    BSTR name = nullptr;
    DataTypeEnum type = adEmpty;
    ParameterDirectionEnum direction = adParamUnknown;
    ADO_LONGPTR size = 0;
    ASSERT_EQ(first->get_Name(&name), S_OK);
    EXPECT_EQ(ToUtf8(name), "Domain");
    // A BSTR returned through an out argument belongs to the caller, who has to free it.
    SysFreeString(name);
    ASSERT_EQ(first->get_Type(&type), S_OK);
    EXPECT_EQ(type, adVarWChar);
    ASSERT_EQ(first->get_Direction(&direction), S_OK);
    EXPECT_EQ(direction, adParamInput);
    ASSERT_EQ(first->get_Size(&size), S_OK);
    EXPECT_EQ(size, 10);
    ASSERT_EQ(first->get_Value(value.Put()), S_OK);
    EXPECT_EQ(value.Text(), "OTHER");

    EXPECT_EQ(parameters->Delete(Var(u"none").Get()), adErrItemNotFound);
    // Removing the first parameter closes the gap, so the second one moves from position 1 to 0,
    // which the lookup below confirms.
    ASSERT_EQ(parameters->Delete(Var(u"DOMAIN").Get()), S_OK);
    ComPtr<_Parameter> now;
    ASSERT_EQ(parameters->get_Item(Var::I4(0).Get(), now.Put()), S_OK);
    EXPECT_EQ(now.Get(), second.Get());
}

TEST_F(ParameterRules, RefreshGivesOneParameterPerPlaceholder)
{
    SetText(u"Select * from tblServers where [Domain Name] = ? and [Server Name] = ?");
    // Put in so that the count can tell replacing from adding: if Refresh kept this parameter, the
    // two placeholders would bring the count to 3.
    AppendText(u"old", u"x");
    ComPtr<Parameters> parameters = Collection();
    ASSERT_EQ(parameters->Refresh(), S_OK) << TakeError().description;
    LONG count = 0;
    ASSERT_EQ(parameters->get_Count(&count), S_OK);
    ASSERT_EQ(count, 2);
    // A parameter made by Refresh has no value yet. Running the command then is an error; the
    // missing value is not quietly bound as NULL.
    EXPECT_EQ(Selected(), "failed " + HexCode(DB_E_PARAMNOTOPTIONAL)) << "no values yet";
    const char16_t* values[] = {u"OTHER", u"SRV2"};
    // Positions follow the placeholders from left to right, so OTHER goes to [Domain Name] and
    // SRV2 to [Server Name].
    for (LONG i = 0; i < 2; ++i) {
        ComPtr<_Parameter> parameter;
        ASSERT_EQ(parameters->get_Item(Var::I4(i).Get(), parameter.Put()), S_OK);
        DataTypeEnum type = adEmpty;
        ASSERT_EQ(parameter->get_Type(&type), S_OK);
        EXPECT_EQ(type, adVariant);
        ASSERT_EQ(parameter->put_Value(Var(values[i]).Get()), S_OK);
    }
    EXPECT_EQ(Selected(), "SRV2");

    // Without a connection nothing can be asked.
    ASSERT_EQ(m_command->putref_ActiveConnection(nullptr), S_OK);
    // The refusal leaves the collection as it was: the two parameters from the earlier Refresh are
    // still counted below.
    EXPECT_EQ(parameters->Refresh(), adErrInvalidConnection);
    ASSERT_EQ(parameters->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
}

}  // namespace
}  // namespace ado_test
