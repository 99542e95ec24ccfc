// The Connection class: a session on one report database file, shared with
// every other Connection of the process on the same file.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/ado.h"
#include "platform/ado/objects/ado_typelib.h"
#include "platform/ado/objects/connection_string.h"
#include "platform/ado/objects/internal_interfaces.h"
#include "platform/atl.h"

namespace adosql {

class ConnectionObject : public comrt::DispatchImpl<_Connection, &AdoTypeLib, &ConnectionInterface>,
                         public ISupportErrorInfo,
                         public IAdoSqlConnection {
public:
    ConnectionObject() = default;
    // Closes the connection if the caller did not.
    ~ConnectionObject();

    void* InternalQueryInterface(REFIID riid);

    STDMETHOD(get_Provider)(BSTR* pbstr) override;
    STDMETHOD(put_Provider)(BSTR bstr) override;
    STDMETHOD(get_ConnectionString)(BSTR* pbstr) override;
    STDMETHOD(put_ConnectionString)(BSTR bstr) override;
    STDMETHOD(get_Version)(BSTR* pbstr) override;
    STDMETHOD(get_State)(LONG* plObjState) override;
    STDMETHOD(Open)(BSTR ConnectionString, BSTR UserID, BSTR Password, LONG Options) override;
    STDMETHOD(Close)() override;

    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override;

    // Open without the COM surface: throws AdoFailure.  A Recordset opened
    // with a connection string makes its connection this way.
    void OpenConnection(const WString& connectionString);

    DatabaseLease Lease() override;
    void Track(const std::shared_ptr<Cursor>& cursor) override;

private:
    void CloseSession();

    std::mutex m_mutex;
    WString m_provider = kJetProvider;
    WString m_connectionString;
    DatabaseLease m_lease;  // set while open
    std::vector<std::weak_ptr<Cursor>> m_cursors;
};

}  // namespace adosql
