// Parameterised selections: values are bound to ? placeholders, so a quote
// in a value selects by the value and never changes the statement.
#include "platform/ado/tests/ado_fixture.h"

namespace ado_test {
namespace {

class CommandSelection : public AdoTest {
protected:
    void SetUp() override
    {
        AdoTest::SetUp();
        ComPtr<_Recordset> rs = OpenQuery("Select * from tblServers where 1=2");
        AddRow(rs.Get(), {{"Domain Name", Var(u"O'Brien's Domain")}, {"Server Name", Var(u"SRV1")}});
        AddRow(rs.Get(), {{"Domain Name", Var(u"OTHER")}, {"Server Name", Var(u"SRV2")}});
        ASSERT_EQ(rs->Close(), S_OK);
        m_connection = Connect();
        ASSERT_EQ(CoCreateInstance(CLSID_Command, nullptr, CLSCTX_ALL, IID__Command, m_command.PutVoid()), S_OK);
        ASSERT_EQ(m_command->putref_ActiveConnection(m_connection.Get()), S_OK);
    }

    // A VARIANT array of the values.
    static Var Values(std::vector<Var> values)
    {
        SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(values.size()));
        for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i)
            SafeArrayPutElement(array, &i, const_cast<VARIANT*>(&values[i].Get()));
        Var list;
        VARIANT* slot = list.Put();
        slot->vt = VT_ARRAY | VT_VARIANT;
        slot->parray = array;
        return list;
    }

    std::string Servers(_Recordset* rs)
    {
        std::string seen;
        while (!AtEOF(rs)) {
            seen += (seen.empty() ? "" : ",") + Value(rs, "Server Name").Text();
            EXPECT_EQ(rs->MoveNext(), S_OK);
        }
        return seen;
    }

    ComPtr<_Connection> m_connection;
    ComPtr<_Command> m_command;
};

TEST_F(CommandSelection, BoundValuesSelectByValue)
{
    ASSERT_EQ(m_command->put_CommandText(Text(u"Select * from tblServers where [Domain Name] = ?")), S_OK);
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
        Var affected, parameters = c.parameters;
        ASSERT_EQ(m_command->Execute(affected.Put(), &const_cast<VARIANT&>(parameters.Get()), adCmdText, rs.Put()),
                  S_OK)
            << TakeError().description;
        EXPECT_EQ(affected.Type(), VT_I4);
        EXPECT_EQ(Servers(rs.Get()), c.servers);
        EXPECT_EQ(rs->AddNew(Var::Missing().Get(), Var::Missing().Get()), adErrFeatureNotAvailable);
    }
}

TEST_F(CommandSelection, ParameterCountsMustMatchThePlaceholders)
{
    ASSERT_EQ(
        m_command->put_CommandText(Text(u"Select * from tblServers where [Domain Name] = ? and [Server Name] = ?")),
        S_OK);
    ComPtr<_Recordset> rs;
    Var one = Values({Var(u"OTHER")}), three = Values({Var(u"a"), Var(u"b"), Var(u"c")});
    EXPECT_EQ(m_command->Execute(nullptr, &const_cast<VARIANT&>(one.Get()), adCmdText, rs.Put()),
              DB_E_PARAMNOTOPTIONAL);
    EXPECT_EQ(TakeError().iid, IID__Command);
    EXPECT_EQ(m_command->Execute(nullptr, &const_cast<VARIANT&>(three.Get()), adCmdText, rs.Put()),
              adErrInvalidArgument);
    ASSERT_EQ(m_command->put_CommandText(Text(u"Delete from tblServers")), S_OK);
    EXPECT_EQ(m_command->Execute(nullptr, nullptr, adCmdText, rs.Put()), E_FAIL);
    EXPECT_EQ(ado_testing::QueryRows(m_database, "SELECT * FROM tblServers").size(), 2u);
}

TEST_F(CommandSelection, ACommandOpensAnUpdatableRecordset)
{
    ASSERT_EQ(m_command->put_CommandText(Text(u"select * from tblServers where [Server Name] = ?")), S_OK);
    ASSERT_EQ(m_command->put_ParameterValues(Values({Var(u"SRV2")}).Get()), S_OK);
    ComPtr<_Recordset> rs;
    ASSERT_EQ(CoCreateInstance(CLSID_Recordset, nullptr, CLSCTX_ALL, IID__Recordset, rs.PutVoid()), S_OK);
    Var source;
    VARIANT* slot = source.Put();
    slot->vt = VT_DISPATCH;
    slot->pdispVal = m_command.Get();
    m_command->AddRef();
    ASSERT_EQ(rs->Open(source.Get(), Var::Missing().Get(), adOpenForwardOnly, adLockPessimistic, -1), S_OK)
        << TakeError().description;
    Put(rs.Get(), "Comment", Var(u"edited"));
    ASSERT_EQ(rs->Update(Var::Missing().Get(), Var::Missing().Get()), S_OK);
    ASSERT_EQ(rs->Close(), S_OK);
    EXPECT_EQ(
        ado_testing::QueryRows(m_database, "SELECT Comment FROM tblServers WHERE \"Server Name\" = 'SRV2'").at(0).at(0),
        "edited");
}

}  // namespace
}  // namespace ado_test
