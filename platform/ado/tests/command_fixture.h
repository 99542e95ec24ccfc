// A command on the test database with two servers to select from
// ("O'Brien's Domain"/SRV1, OTHER/SRV2), and short ways to give it
// parameters and to run it.
#pragma once

#include "platform/ado/tests/ado_fixture.h"

namespace ado_test {

class CommandTest : public AdoTest {
protected:
    void SetUp() override;

    void SetText(const char16_t* sql) { ASSERT_EQ(m_command->put_CommandText(Text(WString(sql))), S_OK); }
    ComPtr<Parameters> Collection();
    // CreateParameter with these settings (asserting success).
    ComPtr<_Parameter> Create(const char16_t* name, DataTypeEnum type, ADO_LONGPTR size, const Var& value,
                              ParameterDirectionEnum direction = adParamInput);
    HRESULT Append(_Parameter* parameter) { return Collection()->Append(parameter); }
    // Create and Append a text parameter sized to its value.
    void AppendText(const char16_t* name, const WString& value);

    // Execute without a Parameters argument: the collection's values.
    HRESULT Run(ComPtr<_Recordset>& rs) { return m_command->Execute(nullptr, nullptr, adCmdText, rs.Put()); }
    // A Recordset opened with the command as its source.
    HRESULT OpenOver(ComPtr<_Recordset>& rs, LockTypeEnum lock = adLockPessimistic);
    // "Server Name" of the rows from the current one on, comma-separated.
    std::string Servers(_Recordset* rs);
    // Run, then Servers; "failed 0x..." when Run fails.
    std::string Selected();

    ComPtr<_Connection> m_connection;
    ComPtr<_Command> m_command;
};

std::string HexCode(HRESULT hr);

}  // namespace ado_test
