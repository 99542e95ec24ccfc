/*
 * Keeps a statement's text, connection and parameters, and runs the statement into a new
 * forward-only, read-only recordset. The state sits in parts that Made builds on the first call
 * needing them, so the members reach it through Made and not through m_parts. Execute picks the
 * values to bind, then passes them with the text and connection to the recordset's OpenStatement.
 * Text, BoundValues and Connection give the same state to code that holds the internal command
 * interface.
 */
#include "platform/ado/objects/command_object.h"

#include "platform/ado/objects/error_report.h"
#include "platform/ado/objects/parameter_object.h"
#include "platform/ado/objects/parameters_object.h"
#include "platform/ado/objects/recordset_object.h"

namespace adosql {

namespace {

const ErrorSource kSource{kCommandSource, &IID__Command};

const char kWrongArguments[] =
    "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.";

// A null pointer, the missing-argument marker and VT_EMPTY, direct or behind one reference, all
// count as omitted. The null test comes first because the later tests dereference the pointer.
bool IsOmitted(const VARIANT* v)
{
    if (!v || IsMissing(*v)) return true;
    const VARIANT& value = v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal ? *v->pvarVal : *v;
    return value.vt == VT_EMPTY;
}

}  // namespace

void* CommandObject::InternalQueryInterface(REFIID riid)
{
    // COM compares IUnknown pointers to tell whether two interfaces belong to one object, so
    // IUnknown has to come from the same base each time.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID__Command) return static_cast<_Command*>(this);
    if (riid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
    if (riid == IID_IAdoSqlCommand) return static_cast<IAdoSqlCommand*>(this);
    return nullptr;
}

HRESULT CommandObject::InterfaceSupportsErrorInfo(REFIID riid) { return riid == IID__Command ? S_OK : S_FALSE; }

// Returns a reference that callers use after the lock is gone. That works because m_parts is
// filled once and not replaced afterwards.
const CommandObject::Parts& CommandObject::Made()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_parts.source) {
        // Built in a local and moved into m_parts only when complete. If creating the collection
        // fails, m_parts.source stays null and the next call tries again.
        Parts parts;
        parts.source = std::make_shared<CommandSource>();
        HRESULT hr = comrt::ComObject<ParametersObject>::CreateInstance(IID_Parameters, parts.parameters.PutVoid(),
                                                                        parts.source);
        if (FAILED(hr)) Fail(hr, "Out of memory.");
        // The cast holds because the line above created exactly this class. The raw pointer owns
        // nothing; the parameters reference beside it keeps the object alive.
        parts.collection = static_cast<ParametersObject*>(parts.parameters.Get());
        m_parts = std::move(parts);
    }
    return m_parts;
}

HRESULT CommandObject::get_ActiveConnection(_Connection** ppvObject)
{
    return Guarded(kSource, [&] {
        RequirePointer(ppvObject);
        comrt::ComPtr<_Connection> connection = Made().source->Connection();
        // The local pointer drops its own reference on return, so this extra one is what the
        // caller receives. With no connection set, the caller gets null and S_OK.
        if (connection) connection->AddRef();
        *ppvObject = connection.Get();
    });
}

HRESULT CommandObject::putref_ActiveConnection(_Connection* pCon)
{
    return Guarded(kSource, [&] {
        // Only the interface is trusted: a late-bound caller may hand in any
        // object here.
        comrt::ComPtr<_Connection> connection;
        // A null pCon skips the query and clears the connection. An object without the _Connection
        // interface throws here, so the previous connection stays in place.
        if (pCon && FAILED(pCon->QueryInterface(IID__Connection, connection.PutVoid())))
            Fail(adErrInvalidArgument, kWrongArguments);
        Made().source->SetConnection(std::move(connection));
    });
}

HRESULT CommandObject::get_CommandText(BSTR* pbstr)
{
    return Guarded(kSource, [&] {
        RequirePointer(pbstr);
        *pbstr = NewText(Made().source->Text());
    });
}

HRESULT CommandObject::put_CommandText(BSTR bstr)
{
    return Guarded(kSource, [&] { Made().source->SetText(TextOf(bstr)); });
}

HRESULT CommandObject::CreateParameter(BSTR Name, DataTypeEnum Type, ParameterDirectionEnum Direction, ADO_LONGPTR Size,
                                       VARIANT Value, _Parameter** ppiprm)
{
    return Guarded(kSource, [&] {
        RequirePointer(ppiprm);
        *ppiprm = nullptr;
        // Nothing here adds the new parameter to the command's collection, which is where
        // BoundValues looks. A rejected type, direction or size throws before the parameter is
        // made, leaving the caller's pointer null.
        ParameterSettings settings;
        settings.name = TextOf(Name);
        settings.type = CheckedType(Type);
        settings.direction = CheckedDirection(Direction);
        settings.size = CheckedSize(Size);
        settings.value = CopyOfValue(Value);
        comrt::ComPtr<_Parameter> parameter = NewParameter(std::move(settings));
        parameter->AddRef();
        *ppiprm = parameter.Get();
    });
}

HRESULT CommandObject::get_Parameters(::Parameters** ppvObject)
{
    return Guarded(kSource, [&] {
        RequirePointer(ppvObject);
        *ppvObject = Made().parameters.Get();
        (*ppvObject)->AddRef();
    });
}

HRESULT CommandObject::Execute(VARIANT* RecordsAffected, VARIANT* Parameters, LONG Options, _Recordset** ppiRs)
{
    return Guarded(kSource, [&] {
        RequirePointer(ppiRs);
        *ppiRs = nullptr;
        // Values given to Execute are bound as they are, instead of the
        // collection's, and leave the collection alone.
        std::vector<Cell> values = IsOmitted(Parameters) ? BoundValues() : ArgumentValues(*Parameters);
        comrt::ComPtr<_Recordset> recordset;
        HRESULT hr = comrt::ComObject<RecordsetObject>::CreateInstance(IID__Recordset, recordset.PutVoid());
        if (FAILED(hr)) Fail(hr, "Out of memory.");
        comrt::ComPtr<IDispatch> connection = Connection();
        static_cast<RecordsetObject*>(recordset.Get())
            ->OpenStatement(Text(), values, connection.Get(), adOpenForwardOnly, adLockReadOnly);
        // Reached only once the statement has opened, so a failed Execute leaves the caller's
        // count as it was. VariantClear first releases what the VARIANT held, such as a string,
        // before the type is overwritten.
        if (RecordsAffected && !IsMissing(*RecordsAffected)) {
            VariantClear(RecordsAffected);
            RecordsAffected->vt = VT_I4;
            RecordsAffected->lVal = -1;  // a selection changes no rows
        }
        recordset->AddRef();
        *ppiRs = recordset.Get();
    });
}

WString CommandObject::Text() { return Made().source->Text(); }

std::vector<Cell> CommandObject::BoundValues() { return Made().collection->BoundValues(); }

comrt::ComPtr<IDispatch> CommandObject::Connection()
{
    // The added reference passes to the returned pointer through Attach, while the local one is
    // released on return.
    comrt::ComPtr<_Connection> connection = Made().source->Connection();
    if (connection) connection->AddRef();
    return comrt::ComPtr<IDispatch>::Attach(connection.Get());
}

}  // namespace adosql
