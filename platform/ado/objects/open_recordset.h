// One open of a Recordset: the engine cursor and the Fields and Field
// objects that serve it.  The objects are made once, when the recordset
// opens, and handed out again on every Fields and Item call; they refer back
// to the open weakly, so a Field a caller keeps after Close answers "object
// closed" instead of keeping the session alive.
#pragma once

#include <memory>
#include <vector>

#include "platform/ado.h"
#include "platform/ado/engine/cursor.h"
#include "platform/com_ptr.h"

namespace adosql {

class OpenRecordset : public std::enable_shared_from_this<OpenRecordset> {
public:
    // Throws AdoFailure(E_OUTOFMEMORY).
    static std::shared_ptr<OpenRecordset> Create(std::shared_ptr<Cursor> cursor);
    explicit OpenRecordset(std::shared_ptr<Cursor> cursor) : m_cursor(std::move(cursor)) {}

    Cursor& Engine() const { return *m_cursor; }

    // Not owned references; the objects live as long as this open.
    Fields* FieldsObject() const { return m_fields.Get(); }
    Field* FieldObject(int column) const { return m_fieldObjects[column].Get(); }

private:
    std::shared_ptr<Cursor> m_cursor;
    comrt::ComPtr<Fields> m_fields;
    std::vector<comrt::ComPtr<Field>> m_fieldObjects;
};

// The column an Item index names: a name (any letter case) or a position.
// Throws AdoFailure(adErrItemNotFound).
int ColumnPosition(const ColumnSet& columns, const VARIANT& index);

}  // namespace adosql
