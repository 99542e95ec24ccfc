/*
 * Prepares a Command over a table with two known servers and gives tests short ways to add
 * parameters, open a recordset from the command and list the result. Results are reduced to text,
 * so one string comparison covers both the selected rows and a failure.
 */
#include "platform/ado/tests/command_fixture.h"

#include <algorithm>
#include <cstdio>

namespace ado_test {

void CommandTest::SetUp()
{
    // Goes first, as it initializes COM and creates the database used below.
    AdoTest::SetUp();
    ComPtr<_Recordset> rs = OpenQuery("Select * from tblServers where 1=2");
    // The apostrophes would end a quoted SQL literal, so this name matches only as a parameter or
    // with them doubled.
    AddRow(rs.Get(), {{"Domain Name", Var(u"O'Brien's Domain")}, {"Server Name", Var(u"SRV1")}});
    AddRow(rs.Get(), {{"Domain Name", Var(u"OTHER")}, {"Server Name", Var(u"SRV2")}});
    ASSERT_EQ(rs->Close(), S_OK);
    m_connection = Connect();
    ASSERT_EQ(CoCreateInstance(CLSID_Command, nullptr, CLSCTX_ALL, IID__Command, m_command.PutVoid()), S_OK);
    ASSERT_EQ(m_command->putref_ActiveConnection(m_connection.Get()), S_OK);
}

ComPtr<Parameters> CommandTest::Collection()
{
    ComPtr<Parameters> parameters;
    EXPECT_EQ(m_command->get_Parameters(parameters.Put()), S_OK);
    return parameters;
}

ComPtr<_Parameter> CommandTest::Create(const char16_t* name, DataTypeEnum type, ADO_LONGPTR size, const Var& value,
                                       ParameterDirectionEnum direction)
{
    ComPtr<_Parameter> parameter;
    EXPECT_EQ(m_command->CreateParameter(Text(WString(name)), type, direction, size, value.Get(), parameter.Put()),
              S_OK)
        << TakeError().description;
    return parameter;
}

void CommandTest::AppendText(const char16_t* name, const WString& value)
{
    // The size is the text's length but at least 1: "SRV1" gives 4, an empty text gives 1.
    ComPtr<_Parameter> parameter =
        Create(name, adVarWChar, std::max<ADO_LONGPTR>(1, static_cast<ADO_LONGPTR>(value.size())), Var(value));
    ASSERT_EQ(Append(parameter.Get()), S_OK) << TakeError().description;
}

HRESULT CommandTest::OpenOver(ComPtr<_Recordset>& rs, LockTypeEnum lock)
{
    EXPECT_EQ(CoCreateInstance(CLSID_Recordset, nullptr, CLSCTX_ALL, IID__Recordset, rs.PutVoid()), S_OK);
    Var source;
    VARIANT* slot = source.Put();
    slot->vt = VT_DISPATCH;
    slot->pdispVal = m_command.Get();
    // The Var releases the command when it goes away, so it takes a reference besides the one
    // m_command holds.
    m_command->AddRef();
    return rs->Open(source.Get(), Var::Missing().Get(), adOpenForwardOnly, lock, -1);
}

// Reads from the current row to the end and leaves the recordset there. Both rows give
// "SRV1,SRV2", no rows an empty string.
std::string CommandTest::Servers(_Recordset* rs)
{
    std::string seen;
    while (!AtEOF(rs)) {
        seen += (seen.empty() ? "" : ",") + Value(rs, "Server Name").Text();
        EXPECT_EQ(rs->MoveNext(), S_OK);
    }
    return seen;
}

std::string CommandTest::Selected()
{
    ComPtr<_Recordset> rs;
    const HRESULT hr = Run(rs);
    if (FAILED(hr)) return "failed " + HexCode(hr);
    return Servers(rs.Get());
}

// The cast keeps the bit pattern of a negative HRESULT: E_FAIL becomes "0x80004005", ten
// characters that fit the buffer with the terminator.
std::string HexCode(HRESULT hr)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

}  // namespace ado_test
