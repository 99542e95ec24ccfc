#include "ado_calls.h"

namespace corvane {

ValueArray::ValueArray(const std::vector<WString>& texts)
{
    VariantInit(&m_value);
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(texts.size()));
    if (!array) comrt::RaiseComError(E_OUTOFMEMORY, IID_NULL);
    m_value.vt = VT_ARRAY | VT_VARIANT;
    m_value.parray = array;
    try {
        for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
            CallText text(texts[i]);
            VARIANT element;
            VariantInit(&element);
            element.vt = VT_BSTR;
            element.bstrVal = text.Get();
            comrt::ThrowIfFailed(SafeArrayPutElement(array, &i, &element), IID_NULL);  // copies the text
        }
    } catch (...) {
        VariantClear(&m_value);  // no destructor runs for a half-built object
        throw;
    }
}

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
    index.bstrVal = name.Get();
    comrt::ComPtr<Field> field;
    comrt::ThrowIfFailed(fields->get_Item(index, field.Put()), IID_Fields);
    return field;
}

}  // namespace corvane
