/*
 * Keeps a command's parameters in an ordered list, finds them by name or position, and produces
 * the values to bind. Each entry holds two interface pointers to one object: the public one is
 * handed to callers, the internal one reads the settings. The mutex guards the list, while each
 * parameter guards its own settings, so a parameter can still change after it was appended.
 * Refresh and BoundValues do their longer work outside the lock and hold it only to swap or copy.
 */
#include "platform/ado/objects/parameters_object.h"

#include "platform/ado/engine/source_plan.h"
#include "platform/ado/objects/collection_index.h"
#include "platform/ado/objects/error_report.h"
#include "platform/ado/objects/parameter_object.h"
#include "platform/wtext.h"

namespace adosql {

namespace {

const ErrorSource kSource{kParametersSource, &IID_Parameters};

const char kNotFound[] = "Item cannot be found in the collection corresponding to the requested name or ordinal.";

}  // namespace

void* ParametersObject::InternalQueryInterface(REFIID riid)
{
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_Parameters) return static_cast<Parameters*>(this);
    if (riid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
    return nullptr;
}

HRESULT ParametersObject::InterfaceSupportsErrorInfo(REFIID riid) { return riid == IID_Parameters ? S_OK : S_FALSE; }

size_t ParametersObject::PositionNamed(const VARIANT& given)
{
    // Script callers may pass the index as a reference to another VARIANT; one such level is
    // followed.
    const VARIANT* index = given.vt == (VT_BYREF | VT_VARIANT) && given.pvarVal ? given.pvarVal : &given;
    // A string is always taken as a name: "0" looks for a parameter called 0, not for the first
    // one.
    if (index->vt == VT_BSTR) {
        const WString name = TextOf(index->bstrVal);
        // Names may repeat, and the first match wins. Settings copies the whole parameter, its
        // value included, and takes the parameter's lock inside ours.
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (EqualsNoCase(m_entries[i].parameter->Settings().name, name)) return i;
        Fail(adErrItemNotFound, FromUtf8(kNotFound) + u" ('" + name + u"')");
    }
    LONG position = -1;
    // With three entries, positions 0 to 2 are accepted; -1 and 3 are refused.
    if (!PositionOf(*index, position) || position < 0 || static_cast<size_t>(position) >= m_entries.size())
        Fail(adErrItemNotFound, kNotFound);
    return static_cast<size_t>(position);
}

HRESULT ParametersObject::get_Count(LONG* c)
{
    return Guarded(kSource, [&] {
        RequirePointer(c);
        std::lock_guard<std::mutex> guard(m_mutex);
        *c = static_cast<LONG>(m_entries.size());
    });
}

HRESULT ParametersObject::get_Item(VARIANT Index, _Parameter** ppvObject)
{
    return Guarded(kSource, [&] {
        RequirePointer(ppvObject);
        *ppvObject = nullptr;
        std::lock_guard<std::mutex> guard(m_mutex);
        // The lock is held until the caller's reference is added, so a Delete on another thread
        // cannot release the object in between.
        _Parameter* parameter = m_entries[PositionNamed(Index)].object.Get();
        parameter->AddRef();
        *ppvObject = parameter;
    });
}

HRESULT ParametersObject::Append(IDispatch* Object)
{
    return Guarded(kSource, [&] {
        Entry entry;
        // Both interfaces must be answered. An object of another module fails on the internal one
        // and is refused, as is a null pointer.
        if (!Object || FAILED(Object->QueryInterface(IID_IAdoSqlParameter, entry.parameter.PutVoid())) ||
            FAILED(Object->QueryInterface(IID__Parameter, entry.object.PutVoid())))
            Fail(adErrInvalidArgument,
                 "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.");
        // Works on a copy taken now; BoundValue checks again because the settings may change
        // later.
        CheckDefinition(entry.parameter->Settings());
        std::lock_guard<std::mutex> guard(m_mutex);
        // Compares objects, not names: two different parameters called id may both be held, but
        // the same object only once.
        for (const Entry& held : m_entries)
            if (held.parameter.Get() == entry.parameter.Get())
                Fail(adErrObjectInCollection, "Object is already in collection. Cannot append.");
        m_entries.push_back(std::move(entry));
    });
}

HRESULT ParametersObject::Delete(VARIANT Index)
{
    return Guarded(kSource, [&] {
        std::lock_guard<std::mutex> guard(m_mutex);
        // PositionNamed throws before erase runs, so an unknown index changes nothing. Later
        // entries move down: deleting 0 of three makes the old 1 and 2 the new 0 and 1.
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(PositionNamed(Index)));
    });
}

// Replaces the whole list, including values already given. The new list is built completely before
// the lock, so a failure on the way leaves the old parameters in place.
HRESULT ParametersObject::Refresh()
{
    return Guarded(kSource, [&] {
        comrt::ComPtr<_Connection> connection = m_source->Connection();
        comrt::ComPtr<IAdoSqlConnection> ours;
        if (!connection || FAILED(connection->QueryInterface(IID_IAdoSqlConnection, ours.PutVoid())))
            Fail(adErrInvalidConnection,
                 "The connection cannot be used to perform this operation. It is either closed or invalid in this "
                 "context.");
        // Throws when the connection is closed. The lease stays in scope while the statement is
        // examined.
        DatabaseLease lease = ours->Lease();
        const int count = PlaceholderCount(*lease, ToUtf8(m_source->Text()));
        // SQLite knows how many values the text takes, not their types: each
        // placeholder gets a parameter that binds its value as given.
        std::vector<Entry> entries(static_cast<size_t>(count));
        for (Entry& entry : entries) {
            ParameterSettings settings;
            // adVariant needs no size, so the entry meets CheckDefinition. Its value stays
            // VT_EMPTY, so running the command before setting it fails with DB_E_PARAMNOTOPTIONAL.
            settings.type = adVariant;
            entry.object = NewParameter(std::move(settings));
            if (FAILED(entry.object->QueryInterface(IID_IAdoSqlParameter, entry.parameter.PutVoid())))
                Fail(E_UNEXPECTED, "Unexpected failure.");
        }
        std::lock_guard<std::mutex> guard(m_mutex);
        m_entries = std::move(entries);
    });
}

std::vector<Cell> ParametersObject::BoundValues()
{
    std::vector<ParameterSettings> settings;
    {
        // Only the copying happens under the lock; the conversions below may throw or take longer
        // and need just the copies.
        std::lock_guard<std::mutex> guard(m_mutex);
        settings.reserve(m_entries.size());
        for (const Entry& entry : m_entries) settings.push_back(entry.parameter->Settings());
    }
    std::vector<Cell> values;
    values.reserve(settings.size());
    // The index serves as the zero-based position, so an error about the second entry speaks of
    // "Parameter 2".
    for (size_t i = 0; i < settings.size(); ++i) values.push_back(BoundValue(settings[i], i));
    return values;
}

}  // namespace adosql
