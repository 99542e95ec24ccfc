// The Recordset class: the rows of one SELECT statement on an open
// connection, with the current row, edits and the filter.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/ado.h"
#include "platform/ado/engine/cell.h"
#include "platform/ado/objects/ado_typelib.h"
#include "platform/atl.h"
#include "platform/com_ptr.h"

namespace adosql {

class Cursor;
class OpenRecordset;

class RecordsetObject : public comrt::DispatchImpl<_Recordset, &AdoTypeLib, &RecordsetInterface>,
                        public ISupportErrorInfo {
public:
    RecordsetObject() = default;
    // A recordset released while open is closed: its pending edit is
    // dropped and what it wrote is committed.
    ~RecordsetObject();

    void* InternalQueryInterface(REFIID riid);

    STDMETHOD(get_CursorLocation)(CursorLocationEnum* plCursorLoc) override;
    STDMETHOD(put_CursorLocation)(CursorLocationEnum lCursorLoc) override;
    STDMETHOD(get_ActiveConnection)(IDispatch** ppConnection) override;
    STDMETHOD(putref_ActiveConnection)(IDispatch* pConnection) override;
    STDMETHOD(get_CursorType)(CursorTypeEnum* plCursorType) override;
    STDMETHOD(get_LockType)(LockTypeEnum* plLockType) override;
    STDMETHOD(Open)
    (VARIANT Source, VARIANT ActiveConnection, CursorTypeEnum CursorType, LockTypeEnum LockType, LONG Options) override;
    STDMETHOD(Close)() override;
    STDMETHOD(get_State)(LONG* plObjState) override;
    STDMETHOD(get_BOF)(VARIANT_BOOL* pb) override;
    STDMETHOD(get_EOF)(VARIANT_BOOL* pb) override;
    STDMETHOD(MoveFirst)() override;
    STDMETHOD(MoveNext)() override;
    STDMETHOD(AddNew)(VARIANT FieldList, VARIANT Values) override;
    STDMETHOD(Update)(VARIANT Fields, VARIANT Values) override;
    STDMETHOD(CancelUpdate)() override;
    STDMETHOD(get_EditMode)(EditModeEnum* pl) override;
    STDMETHOD(get_Filter)(VARIANT* Criteria) override;
    STDMETHOD(put_Filter)(VARIANT Criteria) override;
    STDMETHOD(get_Fields)(Fields** ppvObject) override;

    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override;

    // Opens `sql` with `parameters` on `connection` (this component's
    // Connection object); Command.Execute opens its recordsets this way.
    // Throws AdoFailure.
    void OpenStatement(const WString& sql, const std::vector<Cell>& parameters, IDispatch* connection,
                       CursorTypeEnum cursorType, LockTypeEnum lockType);

private:
    std::shared_ptr<OpenRecordset> Current();
    // The open recordset; throws "object closed" when there is none.
    std::shared_ptr<OpenRecordset> Required();
    void PutListed(Cursor& cursor, const VARIANT& fields, const VARIANT& values);

    std::mutex m_mutex;
    CursorLocationEnum m_cursorLocation = adUseServer;
    CursorTypeEnum m_cursorType = adOpenForwardOnly;
    LockTypeEnum m_lockType = adLockReadOnly;
    comrt::ComPtr<IDispatch> m_connection;
    std::shared_ptr<OpenRecordset> m_open;
};

}  // namespace adosql
