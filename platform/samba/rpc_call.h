// One DCE/RPC call on a pipe of rpc_pipe.h: the pipe shared by the handles
// opened through it, one call at a time, and what a reply allocates kept
// until the caller has copied it.  Only for the TUs that include Samba's
// DCE/RPC headers (inside extern "C", before this one).
#pragma once

#include <cstring>
#include <memory>
#include <mutex>

#include "rpc_pipe.h"

namespace samba {

struct Connection {
    std::unique_ptr<RpcPipe> pipe;
    std::mutex mutex;
};

// A handle a server gave out on a pipe (a registry key, a service), with the
// pipe it lives on.
struct RemoteObject {
    RemoteObject(std::shared_ptr<Connection> connection, policy_handle handle)
        : connection(std::move(connection)), handle(handle)
    {
    }
    std::shared_ptr<Connection> connection;
    policy_handle handle;
};

class Results {
public:
    explicit Results(Connection& connection) : m_context(talloc_new(connection.pipe->Frame())) {}
    Results(const Results&) = delete;
    Results& operator=(const Results&) = delete;
    ~Results() { talloc_free(m_context); }
    TALLOC_CTX* get() const { return m_context; }

private:
    TALLOC_CTX* m_context;
};

// The function number of a call, by its name in the interface table (the
// headers of the numbers are not installed); UINT32_MAX when it has none
// of that name.
inline uint32_t FunctionOf(const ndr_interface_table& table, const char* name)
{
    for (uint32_t i = 0; i < table.num_calls; ++i)
        if (std::strcmp(table.calls[i].name, name) == 0) return i;
    return UINT32_MAX;
}

// The status of a call of an interface whose calls answer NTSTATUS (lsarpc,
// eventlog), named as in its table: the transport's failure, else the
// call's own, both as NTSTATUS.
template <typename Call>
uint32_t InvokeNtStatus(Connection& connection, const ndr_interface_table& table, const char* name, Call& call,
                        const Results& results)
{
    const uint32_t function = FunctionOf(table, name);
    if (function == UINT32_MAX) return 0xC000000D;  // NT_STATUS_INVALID_PARAMETER
    const NTSTATUS status =
        dcerpc_binding_handle_call(connection.pipe->Binding(), nullptr, &table, function, results.get(), &call);
    if (NT_STATUS_V(status) != 0) return NT_STATUS_V(status);
    return NT_STATUS_V(call.out.result);
}

// The status of a call: the transport's failure, else the call's WERROR.
template <typename Call>
uint32_t Invoke(Connection& connection, const ndr_interface_table* table, uint32_t function, Call& call,
                const Results& results)
{
    const NTSTATUS status =
        dcerpc_binding_handle_call(connection.pipe->Binding(), nullptr, table, function, results.get(), &call);
    if (NT_STATUS_V(status) != 0) return WindowsOfNtStatus(NT_STATUS_V(status));
    return W_ERROR_V(call.out.result);
}

}  // namespace samba
