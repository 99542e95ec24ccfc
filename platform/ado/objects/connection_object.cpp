/*
 * Holds a session on one SQLite database file and closes the cursors opened through it. A set
 * m_lease is what makes the connection open, and m_mutex guards it together with the texts and the
 * cursor list. OpenConnection works out the file and provider and acquires the lease, Lease hands
 * out copies of it, and Track records cursors by weak reference. Close and the destructor both end
 * in CloseSession, which abandons the cursors still alive.
 */
#include "platform/ado/objects/connection_object.h"

#include <sqlite3.h>

#include "platform/ado/engine/cursor.h"
#include "platform/ado/objects/connection_string.h"
#include "platform/ado/objects/error_report.h"
#include "platform/wtext.h"

namespace adosql {

namespace {

const ErrorSource kSource{kConnectionSource, &IID__Connection};

}  // namespace

ConnectionObject::~ConnectionObject() { CloseSession(); }

void* ConnectionObject::InternalQueryInterface(REFIID riid)
{
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID__Connection)
        return static_cast<_Connection*>(this);
    if (riid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
    if (riid == IID_IAdoSqlConnection) return static_cast<IAdoSqlConnection*>(this);
    return nullptr;
}

HRESULT ConnectionObject::InterfaceSupportsErrorInfo(REFIID riid) { return riid == IID__Connection ? S_OK : S_FALSE; }

HRESULT ConnectionObject::get_Provider(BSTR* pbstr)
{
    return Guarded(kSource, [&] {
        RequirePointer(pbstr);
        std::lock_guard<std::mutex> guard(m_mutex);
        *pbstr = NewText(m_provider);
    });
}

HRESULT ConnectionObject::put_Provider(BSTR bstr)
{
    return Guarded(kSource, [&] {
        std::lock_guard<std::mutex> guard(m_mutex);
        // The provider can change only while closed. Fail throws, and unwinding releases the lock.
        if (m_lease) Fail(adErrObjectOpen, "Operation is not allowed when the object is open.");
        // The provider is checked when the connection opens, as ADO does.
        m_provider = TextOf(bstr);
    });
}

HRESULT ConnectionObject::get_ConnectionString(BSTR* pbstr)
{
    return Guarded(kSource, [&] {
        RequirePointer(pbstr);
        std::lock_guard<std::mutex> guard(m_mutex);
        *pbstr = NewText(m_connectionString);
    });
}

HRESULT ConnectionObject::put_ConnectionString(BSTR bstr)
{
    return Guarded(kSource, [&] {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_lease) Fail(adErrObjectOpen, "Operation is not allowed when the object is open.");
        m_connectionString = TextOf(bstr);
    });
}

HRESULT ConnectionObject::get_Version(BSTR* pbstr)
{
    return Guarded(kSource, [&] {
        RequirePointer(pbstr);
        *pbstr = NewText(u"adosql 1.0 (ADO over SQLite " + FromUtf8(sqlite3_libversion()) + u")");
    });
}

HRESULT ConnectionObject::get_State(LONG* plObjState)
{
    return Guarded(kSource, [&] {
        RequirePointer(plObjState);
        std::lock_guard<std::mutex> guard(m_mutex);
        *plObjState = m_lease ? adStateOpen : adStateClosed;
    });
}

HRESULT ConnectionObject::Open(BSTR ConnectionString, BSTR UserID, BSTR Password, LONG Options)
{
    // The file's own access rules apply; there are no accounts to log on to.
    return Guarded(kSource, [&] { OpenConnection(TextOf(ConnectionString)); });
}

// Throws before any member changes if the provider is not served, no file is named or the database
// cannot be acquired, so the connection stays closed with its earlier settings.
void ConnectionObject::OpenConnection(const WString& connectionString)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_lease) Fail(adErrObjectOpen, "Operation is not allowed when the object is open.");
    // An empty argument falls back to the ConnectionString property set beforehand.
    const WString text = connectionString.empty() ? m_connectionString : connectionString;
    const ConnectionTarget target = ParseConnectionString(text);
    // A provider in the string outranks the Provider property; a bare path names none, so the
    // property applies.
    const WString provider = target.provider ? *target.provider : m_provider;
    if (!IsServedProvider(provider))
        Fail(adErrProviderNotFound, u"Provider cannot be found. It may not be properly installed. (" + provider + u")");
    if (target.dataSource.empty()) Fail(E_FAIL, "No database file was named in the connection string.");
    m_lease = AcquireDatabase(ToUtf8(target.dataSource));
    // Keeps the text actually used: after Open with "a.db" and Close, an Open with an empty string
    // opens "a.db" again.
    m_connectionString = text;
    m_provider = provider;
}

HRESULT ConnectionObject::Close()
{
    return Guarded(kSource, [&] {
        {
            // The check has its own scope because CloseSession locks the same mutex, which is not
            // recursive; holding it across that call would deadlock.
            std::lock_guard<std::mutex> guard(m_mutex);
            if (!m_lease) Fail(adErrObjectClosed, "Operation is not allowed when the object is closed.");
        }
        CloseSession();
    });
}

// Empties the members under the lock, then closes the cursors from local copies. On a connection
// that was never opened both are empty and nothing happens, so the destructor can call it
// unconditionally.
void ConnectionObject::CloseSession()
{
    std::vector<std::weak_ptr<Cursor>> cursors;
    // Lives until the function returns, so the lease is still held while the cursors commit.
    DatabaseLease lease;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        cursors.swap(m_cursors);
        lease = std::move(m_lease);
        // get_State and Lease test m_lease to tell open from closed, so it is reset explicitly and
        // does not depend on what the move leaves behind.
        m_lease = DatabaseLease();
    }
    // Outside the connection's lock: a cursor locks itself and the database.
    // Each writing cursor commits what it wrote as it closes.
    for (auto& weak : cursors)
        if (auto cursor = weak.lock()) cursor->Abandon();
}

DatabaseLease ConnectionObject::Lease()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_lease)
        Fail(adErrInvalidConnection,
             "The connection cannot be used to perform this operation. It is either closed or invalid in this "
             "context.");
    // Returned by value and copied under the lock, so a Close on another thread cannot empty the
    // caller's lease.
    return m_lease;
}

void ConnectionObject::Track(const std::shared_ptr<Cursor>& cursor)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Dropping expired entries keeps the list from growing with each recordset a long-lived
    // connection serves: with three tracked and two gone, this call ends with two entries.
    std::erase_if(m_cursors, [](const std::weak_ptr<Cursor>& weak) { return weak.expired(); });
    m_cursors.push_back(cursor);
}

}  // namespace adosql
