/*
 * Presents the columns of an open recordset as a Fields collection and one Field object per
 * column. OpenRecordset::Create makes them all up front and gives each a weak reference back to
 * the recordset. The members lock that reference through Locked for each call and then work on the
 * cursor, so an object kept after the recordset is gone reports a closed object. ColumnPosition
 * turns a name or ordinal into the column number they share.
 */
#include "platform/ado/objects/field_objects.h"

#include "platform/ado/objects/collection_index.h"
#include "platform/ado/objects/error_report.h"
#include "platform/ado/objects/open_recordset.h"
#include "platform/wtext.h"

namespace adosql {

namespace {

const ErrorSource kFieldsError{kFieldsSource, &IID_Fields};
const ErrorSource kFieldError{kFieldSource, &IID_Field};

// The returned pointer keeps the recordset alive for as long as the caller holds it, so it cannot
// vanish in the middle of a member.
std::shared_ptr<OpenRecordset> Locked(const std::weak_ptr<OpenRecordset>& weak)
{
    std::shared_ptr<OpenRecordset> open = weak.lock();
    if (!open) Fail(adErrObjectClosed, "Operation is not allowed when the object is closed.");
    return open;
}

const char kNotFound[] = "Item cannot be found in the collection corresponding to the requested name or ordinal.";

DataTypeEnum TypeOf(const ColumnInfo& column)
{
    switch (column.kind) {
        case ColumnKind::Text:
            return adVarWChar;
        case ColumnKind::Integer:
            return adInteger;
        case ColumnKind::Real:
            return adDouble;
        case ColumnKind::Any:
            break;
    }
    // A column of kind Any has no single type to report, so it shows as adVariant.
    return adVariant;
}

}  // namespace

// ---- OpenRecordset ----

std::shared_ptr<OpenRecordset> OpenRecordset::Create(std::shared_ptr<Cursor> cursor)
{
    // The recordset must exist first, because the Fields and Field objects need a weak reference
    // to it. Strong references would form a cycle, with the recordset and its objects keeping each
    // other alive.
    auto open = std::make_shared<OpenRecordset>(std::move(cursor));
    const std::weak_ptr<OpenRecordset> self = open;
    HRESULT hr = comrt::ComObject<adosql::FieldsObject>::CreateInstance(IID_Fields, open->m_fields.PutVoid(), self);
    const size_t count = open->m_cursor->Columns().columns.size();
    open->m_fieldObjects.resize(count);
    // The loop stops at the first failure and does not start if the Fields object failed. The
    // throw below then drops the recordset along with whatever was already made.
    for (size_t i = 0; i < count && SUCCEEDED(hr); ++i)
        hr = comrt::ComObject<adosql::FieldObject>::CreateInstance(IID_Field, open->m_fieldObjects[i].PutVoid(), self,
                                                                   static_cast<int>(i));
    if (FAILED(hr)) Fail(hr, "Out of memory.");
    return open;
}

// A string is looked up only as a name, so "2" means a column called 2 and not the third column.
// Other types go through PositionOf as zero-based ordinals. Whatever matches no column throws
// adErrItemNotFound.
int ColumnPosition(const ColumnSet& columns, const VARIANT& given)
{
    const VARIANT* v = given.vt == (VT_BYREF | VT_VARIANT) && given.pvarVal ? given.pvarVal : &given;
    if (v->vt == VT_BSTR) {
        // A null BSTR stands for the empty string, so it is looked up as an empty name without
        // being dereferenced.
        const int found = columns.index.Find(
            std::u16string_view(v->bstrVal ? v->bstrVal : u"", v->bstrVal ? SysStringLen(v->bstrVal) : 0));
        if (found < 0) {
            WString name = v->bstrVal ? WString(v->bstrVal, SysStringLen(v->bstrVal)) : WString();
            Fail(adErrItemNotFound, FromUtf8(kNotFound) + u" ('" + name + u"')");
        }
        return found;
    }
    LONG position = -1;
    if (!PositionOf(*v, position)) Fail(adErrItemNotFound, kNotFound);
    // PositionOf checks only that the value is a whole number, so the range is checked here: with
    // three columns, 0 to 2 pass while -1 and 3 fail.
    if (position < 0 || static_cast<size_t>(position) >= columns.columns.size()) Fail(adErrItemNotFound, kNotFound);
    return static_cast<int>(position);
}

// ---- Fields ----

void* FieldsObject::InternalQueryInterface(REFIID riid)
{
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_Fields) return static_cast<Fields*>(this);
    if (riid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
    return nullptr;
}

HRESULT FieldsObject::InterfaceSupportsErrorInfo(REFIID riid) { return riid == IID_Fields ? S_OK : S_FALSE; }

HRESULT FieldsObject::get_Count(LONG* c)
{
    return Guarded(kFieldsError, [&] {
        RequirePointer(c);
        *c = static_cast<LONG>(Locked(m_open)->Engine().Columns().columns.size());
    });
}

HRESULT FieldsObject::get_Item(VARIANT Index, Field** ppvObject)
{
    return Guarded(kFieldsError, [&] {
        RequirePointer(ppvObject);
        *ppvObject = nullptr;
        std::shared_ptr<OpenRecordset> open = Locked(m_open);
        Field* field = open->FieldObject(ColumnPosition(open->Engine().Columns(), Index));
        // This reference belongs to the caller, who may keep the Field after the recordset has
        // gone; its members then fail in Locked.
        field->AddRef();
        *ppvObject = field;
    });
}

// ---- Field ----

void* FieldObject::InternalQueryInterface(REFIID riid)
{
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_Field) return static_cast<Field*>(this);
    if (riid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
    return nullptr;
}

HRESULT FieldObject::InterfaceSupportsErrorInfo(REFIID riid) { return riid == IID_Field ? S_OK : S_FALSE; }

// m_column needs no range check here, because Create makes one Field for each column of the same
// cursor.
HRESULT FieldObject::get_Name(BSTR* pbstr)
{
    return Guarded(kFieldError, [&] {
        RequirePointer(pbstr);
        *pbstr = NewText(Locked(m_open)->Engine().Columns().columns[m_column].name);
    });
}

HRESULT FieldObject::get_Type(DataTypeEnum* pDataType)
{
    return Guarded(kFieldError, [&] {
        RequirePointer(pDataType);
        *pDataType = TypeOf(Locked(m_open)->Engine().Columns().columns[m_column]);
    });
}

HRESULT FieldObject::get_Value(VARIANT* pvar)
{
    return Guarded(kFieldError, [&] {
        RequirePointer(pvar);
        // VariantInit overwrites without releasing, since an out argument may hold uninitialised
        // memory that VariantClear would try to free. It also leaves VT_EMPTY behind if Locked
        // throws because the recordset is closed.
        VariantInit(pvar);
        Locked(m_open)->Engine().GetValue(m_column, pvar);
    });
}

HRESULT FieldObject::put_Value(VARIANT Val)
{
    // Val goes to the cursor as it came, without the unwrapping of references that ColumnPosition
    // does for an index. A failure thrown there reaches the caller as an HRESULT through Guarded.
    return Guarded(kFieldError, [&] { Locked(m_open)->Engine().PutValue(m_column, Val); });
}

}  // namespace adosql
