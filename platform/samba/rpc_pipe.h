// A DCE/RPC pipe to a server over Samba's public client (libdcerpc), logged
// on as the network calls' account (netapi_client.h's AccountFor), with the
// talloc tree it lives in.  For the TUs that include Samba's DCE/RPC
// headers (netapi.h must stay out of them: both define struct GUID).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct dcerpc_binding_handle;
struct ndr_interface_table;

namespace samba {

class RpcPipe {
public:
    RpcPipe(void* frame, dcerpc_binding_handle* binding) : m_frame(frame), m_binding(binding) {}
    RpcPipe(const RpcPipe&) = delete;
    RpcPipe& operator=(const RpcPipe&) = delete;
    ~RpcPipe();

    dcerpc_binding_handle* Binding() const { return m_binding; }
    void* Frame() const { return m_frame; }  // a talloc context for the calls' results

private:
    void* m_frame;
    dcerpc_binding_handle* m_binding;
};

// "ncacn_np:SERVER" with `table`'s interface; a Windows status on failure
// (ERROR_LOGON_FAILURE, ERROR_ACCESS_DENIED, else ERROR_BAD_NETPATH).
uint32_t OpenPipe(const std::string& server, const ndr_interface_table* table, std::unique_ptr<RpcPipe>& pipe);

// The Windows code of an NTSTATUS a call answered (0 for success).
uint32_t WindowsOfNtStatus(uint32_t status);

}  // namespace samba
