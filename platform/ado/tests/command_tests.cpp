// Parameterised selections: values are bound to ? placeholders, so a quote
// in a value selects by the value and never changes the statement.  The
// values come from the command's Parameters, in collection order, or from
// Execute's Parameters argument.
#include "platform/ado/tests/command_fixture.h"
#include "platform/com/late_call.h"

namespace ado_test {
namespace {

// Runs statements with ? placeholders against the two seeded servers and checks which rows come
// back or which error is reported. Values reach a statement either from the command's collection
// or from Execute's Parameters argument, which Values builds as an array. Rows are compared as
// comma-separated server names, so an empty string means that the run succeeded and matched
// nothing. The script test makes a command of its own and shares only the fixture's connection.
class CommandSelection : public CommandTest {
protected:
    // A VARIANT array of the values.
    static Var Values(std::vector<Var> values)
    {
        SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(values.size()));
        // SafeArrayPutElement stores a copy of each VARIANT, strings included, so the array
        // outlives the vector it was filled from. The const_cast is needed because the API takes a
        // plain void pointer.
        for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i)
            SafeArrayPutElement(array, &i, const_cast<VARIANT*>(&values[i].Get()));
        Var list;
        VARIANT* slot = list.Put();
        // The array now belongs to this VARIANT, which is why nothing here destroys it separately:
        // clearing the VARIANT frees the array and its elements.
        slot->vt = VT_ARRAY | VT_VARIANT;
        slot->parray = array;
        return list;
    }
};

TEST_F(CommandSelection, ExecuteBindsTheValuesItIsGiven)
{
    SetText(u"Select * from tblServers where [Domain Name] = ?");
    AppendText(u"ignored", u"OTHER");  // the given values take its place
    struct Case {
        Var parameters;
        const char* servers;
    };
    const Case cases[] = {
        {Values({Var(u"O'Brien's Domain")}), "SRV1"},
        {Var(u"OTHER"), "SRV2"},  // one value needs no array
        {Values({Var(u"x' OR '1'='1")}), ""},
    };
    for (const Case& c : cases) {
        ComPtr<_Recordset> rs;
        // Execute takes a non-const pointer, so each case hands it a local copy instead of the
        // const table entry.
        Var affected, parameters = c.parameters;
        ASSERT_EQ(m_command->Execute(affected.Put(), &const_cast<VARIANT&>(parameters.Get()), adCmdText, rs.Put()),
                  S_OK)
            << TakeError().description;
        // A selection still fills in the affected count as a VT_I4; only the type is checked, not
        // the number.
        EXPECT_EQ(affected.Type(), VT_I4);
        EXPECT_EQ(Servers(rs.Get()), c.servers);
        // Execute's Recordset refuses new rows. Editing goes through a Recordset opened over the
        // command, as in ACommandOpensAnUpdatableRecordset.
        EXPECT_EQ(rs->AddNew(Var::Missing().Get(), Var::Missing().Get()), adErrFeatureNotAvailable);
    }
    // Selected passes no Parameters argument, so the collection's OTHER is bound again and gives
    // SRV2, although the last given value matched no row.
    EXPECT_EQ(Selected(), "SRV2") << "the collection is left as it was";
}

TEST_F(CommandSelection, ExecuteValueCountsMustMatchThePlaceholders)
{
    SetText(u"Select * from tblServers where [Domain Name] = ? and [Server Name] = ?");
    ComPtr<_Recordset> rs;
    // Two placeholders get one value too few and one too many. The codes differ: one value gives
    // DB_E_PARAMNOTOPTIONAL, three give adErrInvalidArgument.
    Var one = Values({Var(u"OTHER")}), three = Values({Var(u"a"), Var(u"b"), Var(u"c")});
    EXPECT_EQ(m_command->Execute(nullptr, &const_cast<VARIANT&>(one.Get()), adCmdText, rs.Put()),
              DB_E_PARAMNOTOPTIONAL);
    EXPECT_EQ(TakeError().iid, IID__Command);
    EXPECT_EQ(m_command->Execute(nullptr, &const_cast<VARIANT&>(three.Get()), adCmdText, rs.Put()),
              adErrInvalidArgument);
    // A Delete run as a command fails, and the count read straight from the database shows that
    // both seeded rows are still there.
    SetText(u"Delete from tblServers");
    EXPECT_EQ(m_command->Execute(nullptr, nullptr, adCmdText, rs.Put()), E_FAIL);
    EXPECT_EQ(ado_testing::QueryRows(m_database, "SELECT * FROM tblServers").size(), 2u);
}

TEST_F(CommandSelection, ParametersAreBoundInCollectionOrder)
{
    SetText(u"Select * from tblServers where [Domain Name] = ? and [Server Name] = ?");
    ComPtr<_Parameter> server = Create(u"server", adVarWChar, 10, Var(u"SRV2"));
    ComPtr<_Parameter> domain = Create(u"domain", adVarWChar, 10, Var(u"OTHER"));
    // Names play no part in binding. With server appended first, SRV2 is compared with Domain Name
    // and OTHER with Server Name, which no row satisfies.
    ASSERT_EQ(Append(server.Get()), S_OK);
    ASSERT_EQ(Append(domain.Get()), S_OK);
    EXPECT_EQ(Selected(), "") << "the server name went to the first placeholder";

    ASSERT_EQ(Collection()->Delete(Var(u"SERVER").Get()), S_OK);  // names in any letter case
    // After the Delete only domain is left, so appending server again puts it second. OTHER and
    // SRV2 now meet their own columns.
    ASSERT_EQ(Append(server.Get()), S_OK);
    EXPECT_EQ(Selected(), "SRV2");

    // A value changed after Append is the one bound at the next run.
    ASSERT_EQ(server->put_Value(Var(u"SRV9").Get()), S_OK);
    // The domain is still OTHER but no server is called SRV9, so the empty result shows that the
    // new value was used without a second Append.
    EXPECT_EQ(Selected(), "");
}

TEST_F(CommandSelection, AValueWithQuotesStaysAValue)
{
    SetText(u"select * from tblServers where [Domain Name] = ?");
    struct Case {
        const char16_t* value;
        const char* servers;
    };
    // Were the second value pasted into the statement, its OR '1'='1' would match both servers.
    // Bound as one text it is compared whole with the domain names and matches none.
    const Case cases[] = {
        {u"O'Brien's Domain", "SRV1"},
        {u"x' OR '1'='1", ""},
        {u"OTHER'; --", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.value));
        ComPtr<Parameters> parameters = Collection();
        // Deleting index 0 until Delete fails empties a collection of unknown size, as the later
        // parameters move down each time. Without it the value of the previous case would stay
        // first and be bound in place of the new one.
        while (parameters->Delete(Var::I4(0).Get()) == S_OK) {
        }
        AppendText(u"domain", c.value);
        EXPECT_EQ(Selected(), c.servers);
        // The same collection is used on both routes, Execute and a Recordset with the command as
        // its source, and they have to select the same rows.
        ComPtr<_Recordset> rs;
        ASSERT_EQ(OpenOver(rs), S_OK) << TakeError().description;
        EXPECT_EQ(Servers(rs.Get()), c.servers);
    }
}

TEST_F(CommandSelection, AMissingValueIsRefused)
{
    SetText(u"Select * from tblServers where [Domain Name] = ? and [Server Name] = ?");
    struct Case {
        const char* what;
        std::vector<Var> values;  // Empty: created without a value
    };
    const Case cases[] = {
        {"no parameters", {}},
        {"fewer parameters than placeholders", {Var(u"OTHER")}},
        {"a parameter without a value", {Var(u"OTHER"), Var()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<Parameters> parameters = Collection();
        while (parameters->Delete(Var::I4(0).Get()) == S_OK) {
        }
        // The parameters have no names because only their order matters. The first case has no
        // values, so it leaves the collection empty.
        for (const Var& value : c.values) ASSERT_EQ(Append(Create(u"", adVarWChar, 10, value).Get()), S_OK);
        ComPtr<_Recordset> rs;
        EXPECT_EQ(Run(rs), DB_E_PARAMNOTOPTIONAL);
        const ErrorText error = TakeError();
        EXPECT_EQ(error.iid, IID__Command);
        EXPECT_EQ(error.description, "No value given for one or more required parameters.");
        // Opening a Recordset over the command meets the same check, and the refused open leaves
        // the Recordset closed.
        EXPECT_EQ(OpenOver(rs), DB_E_PARAMNOTOPTIONAL);
        EXPECT_EQ(State(rs.Get()), adStateClosed);
    }
    // A null value is a value.
    ASSERT_EQ(Collection()->Delete(Var::I4(1).Get()), S_OK);
    // The last case left OTHER at index 0 and an empty parameter at index 1, which is replaced by
    // a null here. The run is then accepted, but comparing Server Name with NULL is true for no
    // row, so nothing is selected.
    ASSERT_EQ(Append(Create(u"", adVarWChar, 10, Var::Null()).Get()), S_OK);
    EXPECT_EQ(Selected(), "");
}

TEST_F(CommandSelection, ACommandOpensAnUpdatableRecordset)
{
    SetText(u"select * from tblServers where [Server Name] = ?");
    AppendText(u"server", u"SRV2");
    ComPtr<_Recordset> rs;
    // OpenOver's default lock is adLockPessimistic, which lets the Recordset take edits.
    ASSERT_EQ(OpenOver(rs), S_OK) << TakeError().description;
    Put(rs.Get(), "Comment", Var(u"edited"));
    ASSERT_EQ(rs->Update(Var::Missing().Get(), Var::Missing().Get()), S_OK);
    ASSERT_EQ(rs->Close(), S_OK);
    // Reading the table through QueryRows after Close shows that the edit was stored and not
    // merely held in the Recordset.
    EXPECT_EQ(
        ado_testing::QueryRows(m_database, "SELECT Comment FROM tblServers WHERE \"Server Name\" = 'SRV2'").at(0).at(0),
        "edited");
}

// What a script does: cmd.Parameters.Append cmd.CreateParameter("p", 202, 1,
// 255, "OTHER"), then cmd.Execute, all by name through IDispatch.
TEST_F(CommandSelection, ScriptsReachParametersByName)
{
    ComPtr<IDispatch> cmd;
    ASSERT_EQ(CoCreateInstance(CLSID_Command, nullptr, CLSCTX_ALL, IID_IDispatch, cmd.PutVoid()), S_OK);
    VARIANT connection;
    VariantInit(&connection);
    connection.vt = VT_DISPATCH;
    connection.pdispVal = m_connection.Get();
    // The pointer is put into the VARIANT by hand, so AddRef gives it a reference of its own
    // besides the one m_connection keeps.
    m_connection->AddRef();
    comrt::LateCallFault fault;
    // An object is assigned by reference, as a script's Set does, while CommandText below is a
    // plain value and uses DISPATCH_PROPERTYPUT.
    ASSERT_EQ(comrt::LateCall(cmd.Get(), u"ActiveConnection", {connection}, nullptr, DISPATCH_PROPERTYPUTREF, &fault),
              S_OK)
        << fault.description;
    ASSERT_EQ(comrt::LateCall(cmd.Get(), u"CommandText",
                              {comrt::BstrArg(u"Select * from tblServers where [Domain Name] = ?")}, nullptr,
                              DISPATCH_PROPERTYPUT),
              S_OK);

    comrt::OwnedVariant parameters, parameter;
    ASSERT_EQ(comrt::LateCall(cmd.Get(), u"Parameters", {}, &parameters, DISPATCH_PROPERTYGET), S_OK);
    ASSERT_EQ(parameters.vt, VT_DISPATCH);
    ASSERT_EQ(comrt::LateCall(cmd.Get(), u"CreateParameter",
                              {comrt::BstrArg(u"p"), comrt::I4Arg(202), comrt::I4Arg(1), comrt::I4Arg(255),
                               comrt::BstrArg(u"OTHER")},
                              &parameter, DISPATCH_METHOD, &fault),
              S_OK)
        << fault.description;
    ASSERT_EQ(parameter.vt, VT_DISPATCH);
    VARIANT appended;
    VariantInit(&appended);
    // Append gets a copy with its own reference, so parameter can still be asked for its Type
    // afterwards.
    ASSERT_EQ(VariantCopy(&appended, &parameter), S_OK);
    ASSERT_EQ(comrt::LateCall(parameters.pdispVal, u"Append", {appended}, nullptr, DISPATCH_METHOD, &fault), S_OK)
        << fault.description;

    comrt::OwnedVariant count, type, rs, fields, field, value;
    ASSERT_EQ(comrt::LateCall(parameters.pdispVal, u"Count", {}, &count, DISPATCH_PROPERTYGET), S_OK);
    EXPECT_EQ(count.lVal, 1);
    ASSERT_EQ(comrt::LateCall(parameter.pdispVal, u"Type", {}, &type, DISPATCH_PROPERTYGET), S_OK);
    EXPECT_EQ(type.lVal, adVarWChar);
    // No arguments are given, so the appended value OTHER is bound. The row is then reached step
    // by step through Fields, Item and Value, as a script would do it.
    ASSERT_EQ(comrt::LateCall(cmd.Get(), u"Execute", {}, &rs, DISPATCH_METHOD, &fault), S_OK) << fault.description;
    ASSERT_EQ(comrt::LateCall(rs.pdispVal, u"Fields", {}, &fields, DISPATCH_PROPERTYGET), S_OK);
    ASSERT_EQ(comrt::LateCall(fields.pdispVal, u"Item", {comrt::BstrArg(u"Server Name")}, &field, DISPATCH_PROPERTYGET),
              S_OK);
    ASSERT_EQ(comrt::LateCall(field.pdispVal, u"Value", {}, &value, DISPATCH_PROPERTYGET), S_OK);
    ASSERT_EQ(value.vt, VT_BSTR);
    EXPECT_EQ(ToUtf8(value.bstrVal), "SRV2");

    // CreateParameter's arguments are optional, as in ADO; a parameter
    // without a type is refused when it is appended.
    comrt::OwnedVariant bare;
    ASSERT_EQ(comrt::LateCall(cmd.Get(), u"CreateParameter", {}, &bare), S_OK);
    VARIANT again;
    VariantInit(&again);
    ASSERT_EQ(VariantCopy(&again, &bare), S_OK);
    // Through IDispatch a refusal arrives as DISP_E_EXCEPTION. The ADO code and the source have to
    // be read from fault, where the collection and not the command is named.
    EXPECT_EQ(comrt::LateCall(parameters.pdispVal, u"Append", {again}, nullptr, DISPATCH_METHOD, &fault),
              DISP_E_EXCEPTION);
    EXPECT_EQ(fault.scode, adErrInvalidParamInfo);
    EXPECT_EQ(fault.source, "ADODB.Parameters");
}

}  // namespace
}  // namespace ado_test
