/*
 * Writes report rows into a recordset that the host passes in a VARIANT. WriteHostRow gets a
 * counted reference from FindHostRecordset, turns a missing one into E_POINTER, and leaves adding
 * and saving the row to AddRowToRecordset. PatternItems supplies the item texts of the lines
 * logged when the VARIANT holds no usable pointer.
 */
#include "host_recordset.h"

#include "corvane/database/ado_calls.h"
#include "corvane/framework/error_log.h"
#include "platform/kernel.h"

namespace corvane {

PatternItems PatternItems::Numbered(const WString& base, const WString& stepSuffix)
{
    PatternItems numbered;
    // Index 0 gives '1' and index 4 gives '5'; one character is enough only while there are at
    // most nine items.
    for (size_t i = 0; i < numbered.items.size(); ++i) numbered.items[i] = base + static_cast<WCHAR>(OLESTR('1') + i);
    numbered.stepSuffix = stepSuffix;
    return numbered;
}

PatternItems PatternItems::Same(const WString& item)
{
    PatternItems same;
    same.items.fill(item);
    return same;
}

comrt::ComPtr<_Recordset> FindHostRecordset(const VARIANT& setting, const PatternItems& items)
{
    // The pattern's lines carry the thread's last system error as their code.
    const CErrorLog log;
    auto logLine = [&](const WCHAR* text, const WCHAR* step, size_t item) {
        const WString& suffix = item == 0 && items.referenceStepSuffix ? *items.referenceStepSuffix : items.stepSuffix;
        log.WriteError(GetLastError(), text, step + suffix, items.items[item], WString());
    };

    // A bit-for-bit copy: the host owns the object, the setting holds no
    // reference of its own.
    VARIANT copy = setting;
    // `copy` must not go through VariantClear, which would release a reference the copy never
    // added; QueryInterface below adds the one that `recordset` gives back.
    comrt::ComPtr<_Recordset> recordset;
    // The flag is tested first because VT_BYREF | VT_DISPATCH does not equal VT_DISPATCH and would
    // otherwise be logged as no dispatch at all.
    if (copy.vt & VT_BYREF) {
        logLine(OLESTR("If - Not dispatch"), OLESTR("OpenSQL1"), 0);
    } else if (copy.vt == VT_DISPATCH && copy.pdispVal) {
        HRESULT hr = copy.pdispVal->QueryInterface(IID__Recordset, recordset.PutVoid());
        if (hr == E_NOINTERFACE) return {};
        comrt::ThrowIfFailed(hr, IID_IDispatch);
    } else if (copy.vt == VT_DISPATCH) {
        logLine(OLESTR("Else - Null dispatch"), OLESTR("OpenSQL4"), 4);
    } else {
        logLine(OLESTR("Else - Not dispatch"), OLESTR("OpenSQL3"), 3);
    }
    return recordset;
}

void AddRowToRecordset(_Recordset* recordset, const ReportRow& row)
{
    comrt::ThrowIfFailed(recordset->AddNew(MissingArgument(), MissingArgument()), IID__Recordset);
    for (const ReportRow::Column& column : row.Columns())
        comrt::ThrowIfFailed(FieldOf(recordset, column.name)->put_Value(column.value), IID_Field);
    comrt::ThrowIfFailed(recordset->Update(MissingArgument(), MissingArgument()), IID__Recordset);
}

void WriteHostRow(const VARIANT& setting, const PatternItems& items, const ReportRow& row)
{
    comrt::ComPtr<_Recordset> recordset = FindHostRecordset(setting, items);
    if (!recordset) comrt::RaiseComError(E_POINTER, IID__Recordset);
    AddRowToRecordset(recordset.Get(), row);
}

}  // namespace corvane
