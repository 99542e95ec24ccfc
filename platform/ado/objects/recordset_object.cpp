/*
 * Implements the Recordset as a thin COM layer over an engine Cursor held by the current
 * OpenRecordset. Open works out the SQL text, the values and the connection, and OpenStatement
 * then builds the cursor and replaces the members. Other methods fetch the open through Required,
 * which throws when it is closed, and pass the work on to the cursor. The mutex guards the
 * members, not the cursor calls made through Required: those run on a shared_ptr copy that keeps
 * the open alive. A recordset may be opened again once its cursor is closed.
 */
#include "platform/ado/objects/recordset_object.h"

#include "platform/ado/engine/cursor.h"
#include "platform/ado/engine/sql_tokens.h"
#include "platform/ado/objects/connection_object.h"
#include "platform/ado/objects/error_report.h"
#include "platform/ado/objects/internal_interfaces.h"
#include "platform/ado/objects/open_recordset.h"
#include "platform/ado/objects/variant_list.h"
#include "platform/wtext.h"

namespace adosql {

namespace {

const ErrorSource kSource{kRecordsetSource, &IID__Recordset};

const char kWrongArguments[] =
    "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.";

// Returns a reference into its argument, so the VARIANT passed in must outlive the result. One
// level of reference is followed.
const VARIANT& Dereferenced(const VARIANT& v) { return v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal ? *v.pvarVal : v; }

bool IsOmitted(const VARIANT& v) { return IsMissing(v) || Dereferenced(v).vt == VT_EMPTY; }

// A table opened by name reads all its rows.
WString TableQuery(WString name)
{
    // Brackets are taken off before quoting, since they would otherwise become part of the name:
    // [Order Details] is looked up as Order Details. The length test comes first because front and
    // back need a string that is not empty.
    if (name.size() >= 2 && name.front() == u'[' && name.back() == u']') name = name.substr(1, name.size() - 2);
    return u"SELECT * FROM " + FromUtf8(QuoteIdentifier(ToUtf8(name)));
}

}  // namespace

// Gives up the open in the destructor body, which runs before any member is destroyed, so this
// share goes ahead of the connection reference whatever the order of declaration.
RecordsetObject::~RecordsetObject() { m_open.reset(); }

void* RecordsetObject::InternalQueryInterface(REFIID riid)
{
    // The same pointer answers IUnknown, IDispatch and _Recordset, as COM identity requires.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID__Recordset) return static_cast<_Recordset*>(this);
    if (riid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
    return nullptr;
}

HRESULT RecordsetObject::InterfaceSupportsErrorInfo(REFIID riid) { return riid == IID__Recordset ? S_OK : S_FALSE; }

// The copy is made under the lock and used after it. A Close on another thread may reset m_open
// meanwhile, but the caller's share keeps the object alive.
std::shared_ptr<OpenRecordset> RecordsetObject::Current()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_open;
}

std::shared_ptr<OpenRecordset> RecordsetObject::Required()
{
    std::shared_ptr<OpenRecordset> open = Current();
    // There are two ways to be closed: m_open is empty after Close, or it is still set but its
    // cursor was closed along with the connection.
    if (!open || !open->Engine().IsOpen())
        Fail(adErrObjectClosed, "Operation is not allowed when the object is closed.");
    return open;
}

// ---- Settings ----

HRESULT RecordsetObject::get_CursorLocation(CursorLocationEnum* plCursorLoc)
{
    return Guarded(kSource, [&] {
        RequirePointer(plCursorLoc);
        std::lock_guard<std::mutex> guard(m_mutex);
        *plCursorLoc = m_cursorLocation;
    });
}

HRESULT RecordsetObject::put_CursorLocation(CursorLocationEnum lCursorLoc)
{
    return Guarded(kSource, [&] {
        // Both locations behave alike here: the engine runs in the process.
        if (lCursorLoc != adUseServer && lCursorLoc != adUseClient) Fail(adErrInvalidArgument, kWrongArguments);
        std::lock_guard<std::mutex> guard(m_mutex);
        // An open whose cursor has already closed does not block the change. OpenStatement holds
        // the same lock, so the setting cannot change halfway through an open.
        if (m_open && m_open->Engine().IsOpen())
            Fail(adErrObjectOpen, "Operation is not allowed when the object is open.");
        m_cursorLocation = lCursorLoc;
    });
}

HRESULT RecordsetObject::get_ActiveConnection(IDispatch** ppConnection)
{
    return Guarded(kSource, [&] {
        RequirePointer(ppConnection);
        std::lock_guard<std::mutex> guard(m_mutex);
        *ppConnection = m_connection.Get();
        // The caller receives its own reference; with no connection set, the result is null and
        // the call still succeeds.
        if (*ppConnection) (*ppConnection)->AddRef();
    });
}

HRESULT RecordsetObject::putref_ActiveConnection(IDispatch* pConnection)
{
    return Guarded(kSource, [&] {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_open && m_open->Engine().IsOpen())
            Fail(adErrObjectOpen, "Operation is not allowed when the object is open.");
        // Attach takes over a reference instead of adding one, so it is added first. Null is
        // accepted and clears the connection. Whether the object is a connection of this module is
        // tested only in OpenStatement.
        if (pConnection) pConnection->AddRef();
        m_connection = comrt::ComPtr<IDispatch>::Attach(pConnection);
    });
}

HRESULT RecordsetObject::get_CursorType(CursorTypeEnum* plCursorType)
{
    return Guarded(kSource, [&] {
        RequirePointer(plCursorType);
        std::lock_guard<std::mutex> guard(m_mutex);
        *plCursorType = m_cursorType;
    });
}

HRESULT RecordsetObject::get_LockType(LockTypeEnum* plLockType)
{
    return Guarded(kSource, [&] {
        RequirePointer(plLockType);
        std::lock_guard<std::mutex> guard(m_mutex);
        *plLockType = m_lockType;
    });
}

// ---- Open and close ----

HRESULT RecordsetObject::Open(VARIANT Source, VARIANT ActiveConnection, CursorTypeEnum CursorType,
                              LockTypeEnum LockType, LONG Options)
{
    return Guarded(kSource, [&] {
        WString sql;
        std::vector<Cell> parameters;
        comrt::ComPtr<IDispatch> connection;

        const VARIANT& source = Dereferenced(Source);
        if (source.vt == VT_BSTR) {
            sql = TextOf(source.bstrVal);
            // adCmdUnspecified is -1, which has every bit set and would match the table flags, so
            // it is ruled out first. Without a table flag the text is used as SQL unchanged.
            if (Options != adCmdUnspecified && (Options & (adCmdTable | adCmdTableDirect))) sql = TableQuery(sql);
        } else if (source.vt == VT_DISPATCH && source.pdispVal) {
            comrt::ComPtr<IAdoSqlCommand> command;
            if (FAILED(source.pdispVal->QueryInterface(IID_IAdoSqlCommand, command.PutVoid())))
                Fail(adErrInvalidArgument, kWrongArguments);
            // Text, values and connection are read from the command at this moment. BoundValues
            // throws for a parameter that cannot be bound, before this recordset has changed.
            sql = command->Text();
            parameters = command->BoundValues();
            connection = command->Connection();
        } else {
            Fail(adErrInvalidArgument, kWrongArguments);
        }

        const VARIANT& given = Dereferenced(ActiveConnection);
        // The argument wins over the command's connection, and that one wins over the connection
        // stored in the recordset.
        if (!IsOmitted(given)) {
            if (given.vt == VT_DISPATCH && given.pdispVal) {
                given.pdispVal->AddRef();
                connection = comrt::ComPtr<IDispatch>::Attach(given.pdispVal);
            } else if (given.vt == VT_BSTR) {
                // A connection string: the recordset makes its own connection.
                comrt::ComPtr<_Connection> own;
                HRESULT hr = comrt::ComObject<ConnectionObject>::CreateInstance(IID__Connection, own.PutVoid());
                if (FAILED(hr)) Fail(hr, "Out of memory.");
                static_cast<ConnectionObject*>(own.Get())->OpenConnection(TextOf(given.bstrVal));
                // Both smart pointers release when they go out of scope, so the second needs a
                // reference of its own. After a successful open, m_connection keeps this
                // connection alive.
                own->AddRef();
                connection = comrt::ComPtr<IDispatch>::Attach(own.Get());
            } else {
                Fail(adErrInvalidArgument, kWrongArguments);
            }
        } else if (!connection) {
            // The guard must end with this block: OpenStatement locks the same std::mutex, which
            // cannot be locked twice by one thread.
            std::lock_guard<std::mutex> guard(m_mutex);
            connection = m_connection;
        }
        OpenStatement(sql, parameters, connection.Get(), CursorType, LockType);
    });
}

void RecordsetObject::OpenStatement(const WString& sql, const std::vector<Cell>& parameters, IDispatch* connection,
                                    CursorTypeEnum cursorType, LockTypeEnum lockType)
{
    // Held to the end, so two calls cannot both find the recordset closed and open it. The members
    // are assigned only after the steps that can fail, so a failed open keeps the previous types
    // and connection.
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_open && m_open->Engine().IsOpen()) Fail(adErrObjectOpen, "Operation is not allowed when the object is open.");
    comrt::ComPtr<IAdoSqlConnection> ours;
    // Also catches the case where no connection was given anywhere, as the pointer is then null.
    if (!connection || FAILED(connection->QueryInterface(IID_IAdoSqlConnection, ours.PutVoid())))
        Fail(adErrInvalidConnection,
             "The connection cannot be used to perform this operation. It is either closed or invalid in this "
             "context.");

    Cursor::Options options;
    // An unspecified type falls back on the stored one. The type used is stored below, so a later
    // Open without a type repeats it.
    options.cursorType = cursorType == adOpenUnspecified ? m_cursorType : cursorType;
    options.lockType = lockType == adLockUnspecified ? m_lockType : lockType;
    auto cursor = std::make_shared<Cursor>(ours->Lease(), ToUtf8(sql), parameters, options);
    // Registers the cursor so that closing the connection also closes it; Required then reports
    // the recordset as closed.
    ours->Track(cursor);

    m_open = OpenRecordset::Create(std::move(cursor));
    m_cursorType = options.cursorType;
    m_lockType = options.lockType;
    // The caller keeps its own reference, so one is added for the member; nothing is needed when
    // the connection is already the stored one.
    if (m_connection.Get() != connection) {
        connection->AddRef();
        m_connection = comrt::ComPtr<IDispatch>::Attach(connection);
    }
}

HRESULT RecordsetObject::Close()
{
    return Guarded(kSource, [&] {
        // Closing twice is an error: the second call finds nothing open and fails with
        // adErrObjectClosed.
        std::shared_ptr<OpenRecordset> open = Required();
        open->Engine().Close();
        std::lock_guard<std::mutex> guard(m_mutex);
        // The lock was not held while the cursor closed, and from then on another thread may open
        // the recordset anew. The comparison keeps that newer open from being dropped.
        if (m_open == open) m_open.reset();
    });
}

HRESULT RecordsetObject::get_State(LONG* plObjState)
{
    return Guarded(kSource, [&] {
        RequirePointer(plObjState);
        // Uses Current, not Required, because being closed is an answer here and not an error.
        std::shared_ptr<OpenRecordset> open = Current();
        *plObjState = open && open->Engine().IsOpen() ? adStateOpen : adStateClosed;
    });
}

// ---- Position ----

HRESULT RecordsetObject::get_BOF(VARIANT_BOOL* pb)
{
    return Guarded(kSource, [&] {
        RequirePointer(pb);
        *pb = Required()->Engine().AtBOF() ? VARIANT_TRUE : VARIANT_FALSE;
    });
}

HRESULT RecordsetObject::get_EOF(VARIANT_BOOL* pb)
{
    return Guarded(kSource, [&] {
        RequirePointer(pb);
        *pb = Required()->Engine().AtEOF() ? VARIANT_TRUE : VARIANT_FALSE;
    });
}

HRESULT RecordsetObject::MoveFirst()
{
    // The temporary shared_ptr lives until the end of the full expression, so the cursor outlasts
    // the call.
    return Guarded(kSource, [&] { Required()->Engine().MoveFirst(); });
}

HRESULT RecordsetObject::MoveNext()
{
    return Guarded(kSource, [&] { Required()->Engine().MoveNext(); });
}

// ---- Edits ----

void RecordsetObject::PutListed(Cursor& cursor, const VARIANT& fields, const VARIANT& values)
{
    // Names and values pair up by place, and unequal counts are refused before anything is
    // written. If a later pair fails, the earlier ones have already been put, and the exception
    // skips the caller's Update.
    std::vector<OwnedVariant> names = ListedValues(fields);
    std::vector<OwnedVariant> given = ListedValues(values);
    if (names.size() != given.size()) Fail(adErrInvalidArgument, kWrongArguments);
    for (size_t i = 0; i < names.size(); ++i)
        cursor.PutValue(ColumnPosition(cursor.Columns(), names[i].Get()), given[i].Get());
}

HRESULT RecordsetObject::AddNew(VARIANT FieldList, VARIANT Values)
{
    return Guarded(kSource, [&] {
        // Kept in a local variable because the cursor reference points into this object.
        std::shared_ptr<OpenRecordset> open = Required();
        Cursor& cursor = open->Engine();
        // Without a field list the new row stays pending, to be filled field by field and stored
        // by Update.
        cursor.AddNew();
        // With values given the row is stored at once.
        if (!IsOmitted(FieldList)) {
            PutListed(cursor, FieldList, Values);
            cursor.Update();
        }
    });
}

HRESULT RecordsetObject::Update(VARIANT Fields, VARIANT Values)
{
    return Guarded(kSource, [&] {
        std::shared_ptr<OpenRecordset> open = Required();
        Cursor& cursor = open->Engine();
        // Without a field list, Values is not looked at and only the pending edit is stored.
        if (!IsOmitted(Fields)) PutListed(cursor, Fields, Values);
        cursor.Update();
    });
}

HRESULT RecordsetObject::CancelUpdate()
{
    return Guarded(kSource, [&] { Required()->Engine().CancelUpdate(); });
}

HRESULT RecordsetObject::get_EditMode(EditModeEnum* pl)
{
    return Guarded(kSource, [&] {
        RequirePointer(pl);
        *pl = Required()->Engine().EditMode();
    });
}

// ---- Filter and fields ----

HRESULT RecordsetObject::get_Filter(VARIANT* Criteria)
{
    return Guarded(kSource, [&] {
        RequirePointer(Criteria);
        // Comes before Required, so a closed recordset leaves the caller with an empty VARIANT and
        // not an uninitialised one.
        VariantInit(Criteria);
        Required()->Engine().GetFilter(Criteria);
    });
}

HRESULT RecordsetObject::put_Filter(VARIANT Criteria)
{
    return Guarded(kSource, [&] { Required()->Engine().SetFilter(Criteria); });
}

HRESULT RecordsetObject::get_Fields(Fields** ppvObject)
{
    return Guarded(kSource, [&] {
        RequirePointer(ppvObject);
        *ppvObject = nullptr;
        std::shared_ptr<OpenRecordset> open = Required();
        Fields* fields = open->FieldsObject();
        // FieldsObject returns a pointer without a reference of its own. The local share keeps the
        // object alive until this one is added for the caller.
        fields->AddRef();
        *ppvObject = fields;
    });
}

}  // namespace adosql
