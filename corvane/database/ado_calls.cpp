/*
 * Wraps single ADO property reads so that a failed HRESULT becomes a COM error and the caller gets
 * a plain value.
 */
#include "ado_calls.h"

namespace corvane {

LONG RecordsetState(_Recordset* recordset)
{
    LONG state = adStateClosed;
    comrt::ThrowIfFailed(recordset->get_State(&state), IID__Recordset);
    return state;
}

bool RecordsetAtEnd(_Recordset* recordset)
{
    VARIANT_BOOL atEnd = VARIANT_TRUE;
    comrt::ThrowIfFailed(recordset->get_EOF(&atEnd), IID__Recordset);
    return atEnd != VARIANT_FALSE;
}

bool EditPending(_Recordset* recordset)
{
    EditModeEnum mode = adEditNone;
    comrt::ThrowIfFailed(recordset->get_EditMode(&mode), IID__Recordset);
    return mode != adEditNone;
}

comrt::ComPtr<Field> FieldOf(_Recordset* recordset, const WString& column)
{
    comrt::ComPtr<Fields> fields;
    comrt::ThrowIfFailed(recordset->get_Fields(fields.Put()), IID__Recordset);
    CallText name(column);
    VARIANT index;
    VariantInit(&index);
    index.vt = VT_BSTR;
    // The variant only borrows the BSTR that `name` owns, so it must not go through VariantClear,
    // and `name` has to live until get_Item returns.
    index.bstrVal = name.Get();
    comrt::ComPtr<Field> field;
    comrt::ThrowIfFailed(fields->get_Item(index, field.Put()), IID_Fields);
    return field;
}

}  // namespace corvane
