// Small helpers for calling the ADO interfaces: the "missing" optional
// argument, text values, and the field of a column.  A failed call raises
// a COM error carrying the interface that failed.
#pragma once

#include "platform/ado.h"
#include "platform/com_error.h"
#include "platform/com_ptr.h"

namespace corvane {

// The VARIANT ADO takes as an omitted optional argument.
inline VARIANT MissingArgument()
{
    VARIANT missing;
    VariantInit(&missing);
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
    return missing;
}

// A BSTR owned for the duration of one call.
class CallText {
public:
    explicit CallText(const WString& text) : m_bstr(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())))
    {
        if (!m_bstr) comrt::RaiseComError(E_OUTOFMEMORY, IID_NULL);
    }
    CallText(const CallText&) = delete;
    CallText& operator=(const CallText&) = delete;
    ~CallText() { SysFreeString(m_bstr); }
    BSTR Get() const { return m_bstr; }

private:
    BSTR m_bstr;
};

LONG RecordsetState(_Recordset* recordset);
bool RecordsetAtEnd(_Recordset* recordset);
bool EditPending(_Recordset* recordset);

// The Field of a column of the current row (Fields, then Item by name).
comrt::ComPtr<Field> FieldOf(_Recordset* recordset, const WString& column);

}  // namespace corvane
