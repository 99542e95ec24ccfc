// Shared test support: a registered component, a database file with small
// tables, owned COM values, and short ways to open, write and read.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/ado.h"
#include "platform/ado/testing/ado_testing.h"
#include "platform/com/tests/error_info_text.h"
#include "platform/com_ptr.h"
#include "platform/wtext.h"

namespace ado_test {

using comrt::ComPtr;

// An owned VARIANT.
class Var {
public:
    Var() { VariantInit(&m_value); }
    explicit Var(const char16_t* text) : Var() { SetText(text); }
    explicit Var(const WString& text) : Var() { SetText(text); }
    static Var I4(LONG value)
    {
        Var v;
        v.m_value.vt = VT_I4;
        v.m_value.lVal = value;
        return v;
    }
    static Var R8(double value)
    {
        Var v;
        v.m_value.vt = VT_R8;
        v.m_value.dblVal = value;
        return v;
    }
    static Var Null()
    {
        Var v;
        v.m_value.vt = VT_NULL;
        return v;
    }
    static Var Missing()
    {
        Var v;
        v.m_value.vt = VT_ERROR;
        v.m_value.scode = DISP_E_PARAMNOTFOUND;
        return v;
    }
    Var(const Var& other) : Var() { VariantCopy(&m_value, const_cast<VARIANT*>(&other.m_value)); }
    Var(Var&& other) noexcept : m_value(other.m_value) { VariantInit(&other.m_value); }
    Var& operator=(Var other)
    {
        std::swap(m_value, other.m_value);
        return *this;
    }
    ~Var() { VariantClear(&m_value); }

    const VARIANT& Get() const { return m_value; }
    VARIANT* Put()
    {
        VariantClear(&m_value);
        return &m_value;
    }
    VARTYPE Type() const { return m_value.vt; }
    std::string Text() const
    {
        return m_value.vt == VT_BSTR ? ToUtf8(m_value.bstrVal, SysStringLen(m_value.bstrVal)) : "<not text>";
    }

private:
    void SetText(const WString& text)
    {
        m_value.vt = VT_BSTR;
        m_value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    }
    VARIANT m_value;
};

// An owned BSTR for one call.
class Text {
public:
    explicit Text(const WString& text) : m_text(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    explicit Text(const std::string& utf8) : Text(FromUtf8(utf8)) {}
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    ~Text() { SysFreeString(m_text); }
    operator BSTR() const { return m_text; }

private:
    BSTR m_text;
};

using comrt_test::ErrorText;
// Takes the thread's error information.
inline ErrorText TakeError() { return comrt_test::TakeErrorInfo(); }

// The report-like tables every test database has: texts, an integer, a real.
// Text columns compare without regard to letter case, as the report
// tables declare them.
inline constexpr char kSchema[] =
    "CREATE TABLE \"tblServers\" (\"Domain Name\" TEXT COLLATE NOCASE, \"Server Name\" TEXT COLLATE NOCASE,"
    " \"Comment\" TEXT COLLATE NOCASE) STRICT;"
    "CREATE TABLE \"tblError\" (\"Src\" TEXT COLLATE NOCASE, \"ReportName\" TEXT COLLATE NOCASE,"
    " \"ErrorNumber\" INTEGER, \"ErrorItemName\" TEXT COLLATE NOCASE, \"ErrorMessage\" TEXT COLLATE NOCASE) STRICT;"
    "CREATE TABLE \"tblOpenFiles\" (\"Path\" TEXT COLLATE NOCASE, \"Locks\" REAL, \"Opens\" INTEGER) STRICT;"
    "CREATE TABLE \"tblSaved Logs\" (\"Source\" TEXT COLLATE NOCASE, \"Description\" TEXT COLLATE NOCASE) STRICT;";

class AdoTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A connection opened on the test database (or `path`).
    ComPtr<_Connection> Connect(const std::string& path = std::string());
    // A recordset of `query` on a new connection (forward-only, pessimistic,
    // as report writers open their tables).
    ComPtr<_Recordset> OpenQuery(const std::string& query, const std::string& path = std::string());
    HRESULT TryOpen(_Recordset* recordset, const std::string& query, LockTypeEnum lock = adLockPessimistic);

    // Field access by name; each asserts success unless an HRESULT is asked.
    HRESULT TryPut(_Recordset* recordset, const std::string& column, const Var& value);
    void Put(_Recordset* recordset, const std::string& column, const Var& value);
    Var Value(_Recordset* recordset, const std::string& column);
    // AddNew, the values in column order, Update.
    void AddRow(_Recordset* recordset, const std::vector<std::pair<std::string, Var>>& values);
    bool AtEOF(_Recordset* recordset);
    LONG State(_Recordset* recordset);
    EditModeEnum EditMode(_Recordset* recordset);

    ado_testing::ScopedAdoRegistry m_registry;
    ado_testing::TempDirectory m_directory;
    std::string m_database;
};

}  // namespace ado_test
