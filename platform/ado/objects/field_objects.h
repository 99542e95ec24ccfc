// The Fields collection and the Field objects of an open recordset.
#pragma once

#include <memory>

#include "platform/ado.h"
#include "platform/ado/objects/ado_typelib.h"
#include "platform/atl.h"

namespace adosql {

// Declares the COM objects behind a recordset's Fields collection and its single fields. Both hold
// the OpenRecordset through a weak_ptr, because OpenRecordset keeps owning references to them: a
// strong pointer back would form a cycle that never frees. Their methods therefore have to lock
// the pointer first and expect it to be empty.
class OpenRecordset;

class FieldsObject : public comrt::DispatchImpl<Fields, &AdoTypeLib, &FieldsInterface>, public ISupportErrorInfo {
public:
    explicit FieldsObject(std::weak_ptr<OpenRecordset> open) : m_open(std::move(open)) {}
    void* InternalQueryInterface(REFIID riid);

    STDMETHOD(get_Count)(LONG* c) override;
    STDMETHOD(get_Item)(VARIANT Index, Field** ppvObject) override;
    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override;

private:
    std::weak_ptr<OpenRecordset> m_open;
};

class FieldObject : public comrt::DispatchImpl<Field, &AdoTypeLib, &FieldInterface>, public ISupportErrorInfo {
public:
    FieldObject(std::weak_ptr<OpenRecordset> open, int column) : m_open(std::move(open)), m_column(column) {}
    void* InternalQueryInterface(REFIID riid);

    STDMETHOD(get_Name)(BSTR* pbstr) override;
    STDMETHOD(get_Type)(DataTypeEnum* pDataType) override;
    STDMETHOD(get_Value)(VARIANT* pvar) override;
    STDMETHOD(put_Value)(VARIANT Val) override;
    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override;

private:
    std::weak_ptr<OpenRecordset> m_open;
    // Set once by the constructor, so a Field object stays tied to the same column while the
    // cursor moves between rows.
    int m_column;
};

}  // namespace adosql
