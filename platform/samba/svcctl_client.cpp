// The calls of svcctl_client.h.
#include <stdbool.h>
#include <stdint.h>

// Samba's talloc and DCE/RPC headers are C without C++ guards.
extern "C" {
#include <talloc.h>

#include <dcerpc.h>
#include <gen_ndr/ndr_svcctl.h>
}

#include <algorithm>

#include "rpc_call.h"
#include "svcctl_client.h"

namespace samba {

namespace {

// The status that ListServices takes as "offer more and ask again" and not as a failure.
constexpr uint32_t kMoreData = 234;
// The largest buffer ListServices offers in one pass, 262144 bytes; a longer list comes in several
// passes.
constexpr uint32_t kMostOffered = 0x40000;

// Binds the svcctl interface table so that callers here pass just the function number. The
// qualified name picks the shared five-argument Invoke of namespace samba.
uint32_t Invoke(Connection& connection, uint32_t function, auto& call, const Results& results)
{
    return ::samba::Invoke(connection, &ndr_table_svcctl, function, call, results);
}

// Reads byte by byte, so neither alignment nor the host's byte order matters: 24 01 00 00 gives
// 0x124. The caller must have checked that four bytes are there.
uint32_t Little32(const uint8_t* bytes)
{
    // The top byte is made unsigned before the shift, because a value of 0x80 or more would
    // otherwise reach the sign bit of an int.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// A terminated UTF-16LE text at `offset` of the reply's buffer.
std::u16string TextAt(const std::vector<uint8_t>& buffer, uint32_t offset)
{
    std::u16string text;
    // The offset comes from the reply, so one at or past the end gives an empty text, and a text
    // without a terminator stops at the last whole pair of bytes.
    for (size_t at = offset; at + 1 < buffer.size(); at += 2) {
        const char16_t c = static_cast<char16_t>(buffer[at] | (buffer[at + 1] << 8));
        if (!c) break;
        text.push_back(c);
    }
    return text;
}

}  // namespace

// Completes the type that the header only declares, which keeps Samba's types out of the header.
class ServiceHandle : public RemoteObject {
public:
    using RemoteObject::RemoteObject;
};

// Defined here because deleting needs the complete class, which users of ServiceHandlePtr never
// see.
void ServiceHandleDeleter::operator()(ServiceHandle* handle) const { delete handle; }

// Starts a new connection that the manager and the services opened from it share. On failure
// `manager` is left as it was.
uint32_t OpenServiceManager(const std::string& server, uint32_t access, ServiceHandlePtr& manager)
{
    auto connection = std::make_shared<Connection>();
    if (uint32_t status = OpenPipe(server, &ndr_table_svcctl, connection->pipe)) return status;
    policy_handle handle{};
    svcctl_OpenSCManagerW open{};
    open.in.MachineName = server.c_str();
    // No database name means the active services database.
    open.in.DatabaseName = nullptr;
    open.in.access_mask = access;
    open.out.handle = &handle;
    // Declared after `connection`, so on an early return the mutex is released before the last
    // reference to its owner goes.
    std::lock_guard lock(connection->mutex);
    Results results(*connection);
    if (uint32_t status = Invoke(*connection, NDR_SVCCTL_OPENSCMANAGERW, open, results)) return status;
    manager = ServiceHandlePtr(new ServiceHandle(connection, handle));
    return 0;
}

// Opens the service on the manager's own connection, so calls on the manager and on its services
// take turns on one mutex.
uint32_t OpenServiceOf(ServiceHandle& manager, const std::string& name, uint32_t access, ServiceHandlePtr& service)
{
    policy_handle handle{};
    svcctl_OpenServiceW open{};
    open.in.scmanager_handle = &manager.handle;
    open.in.ServiceName = name.c_str();
    open.in.access_mask = access;
    open.out.handle = &handle;
    std::lock_guard lock(manager.connection->mutex);
    Results results(*manager.connection);
    if (uint32_t status = Invoke(*manager.connection, NDR_SVCCTL_OPENSERVICEW, open, results)) return status;
    service = ServiceHandlePtr(new ServiceHandle(manager.connection, handle));
    return 0;
}

// Asks in passes. The first offers no room, so that a server with services answers kMoreData and
// the size needed; the next offers that size, and `resume` carries the position onward. Entries
// are appended, so those of earlier passes stay in `services` when a later pass fails.
uint32_t ListServices(ServiceHandle& manager, uint32_t type, uint32_t state, std::vector<ServiceEntry>& services)
{
    std::lock_guard lock(manager.connection->mutex);
    uint32_t resume = 0, offered = 0;
    for (;;) {
        Results results(*manager.connection);
        // At least one byte, since data() of an empty vector may be null.
        std::vector<uint8_t> buffer(std::max<uint32_t>(offered, 1));
        uint32_t needed = 0, returned = 0;
        svcctl_EnumServicesStatusW list{};
        list.in.handle = &manager.handle;
        list.in.type = type;
        list.in.state = static_cast<svcctl_ServiceState>(state);
        list.in.offered = offered;
        list.in.resume_handle = &resume;
        list.out.service = buffer.data();
        list.out.needed = &needed;
        list.out.services_returned = &returned;
        list.out.resume_handle = &resume;
        const uint32_t status = Invoke(*manager.connection, NDR_SVCCTL_ENUMSERVICESSTATUSW, list, results);
        if (status != 0 && status != kMoreData) return status;
        // Back to the size offered: after the first pass that is 0, so no entry is read from the
        // spare byte.
        buffer.resize(offered);
        // Each entry: the offsets of its two texts, then its status.
        for (uint32_t i = 0; i < returned && (i + 1) * 36 <= buffer.size(); ++i) {
            // An entry takes 36 bytes: two offsets (8) and seven status fields (28). With 100
            // bytes and a claimed count of 5, the loop stops after two, as a third would end at
            // 108.
            const uint8_t* entry = buffer.data() + i * 36;
            ServiceEntry service;
            // The offsets count from the start of the buffer, not from the entry.
            service.name = TextAt(buffer, Little32(entry));
            service.display = TextAt(buffer, Little32(entry + 4));
            for (int field = 0; field < 7; ++field) service.status[field] = Little32(entry + 8 + 4 * field);
            services.push_back(std::move(service));
        }
        if (status == 0) return 0;
        if (returned == 0 && needed <= offered) return kMoreData;  // no progress
        // The offer never shrinks and stops at the cap: 6000 needed after 4000 offered gives 6000,
        // 300000 needed gives 262144.
        offered = std::min(std::max(needed, offered), kMostOffered);
    }
}

// Sets the fields only after the call succeeded. Dependencies are appended, so pass a fresh
// `configuration`.
uint32_t GetServiceConfiguration(ServiceHandle& service, ServiceConfiguration& configuration)
{
    std::lock_guard lock(service.connection->mutex);
    Results results(*service.connection);
    QUERY_SERVICE_CONFIG query{};
    uint32_t needed = 0;
    svcctl_QueryServiceConfigW get{};
    get.in.handle = &service.handle;
    // One fixed offer without a second try: if the server wants more room, its status goes to the
    // caller.
    get.in.offered = 8192;
    get.out.query = &query;
    get.out.needed = &needed;
    if (uint32_t status = Invoke(*service.connection, NDR_SVCCTL_QUERYSERVICECONFIGW, get, results)) return status;
    // Turns an absent text into an empty one, as a std::string must not be built from null.
    const auto text = [](const char* value) { return std::string(value ? value : ""); };
    configuration.type = query.service_type;
    configuration.start = static_cast<uint32_t>(query.start_type);
    configuration.errorControl = static_cast<uint32_t>(query.error_control);
    configuration.tag = query.tag_id;
    configuration.path = text(query.executablepath);
    configuration.group = text(query.loadordergroup);
    configuration.startName = text(query.startname);
    configuration.display = text(query.displayname);
    // The wire separates the dependencies with '/'.
    const std::string dependencies = text(query.dependencies);
    size_t start = 0;
    while (start < dependencies.size()) {
        size_t end = dependencies.find('/', start);
        if (end == std::string::npos) end = dependencies.size();
        // Empty parts are dropped: "RpcSs//Tcpip/" gives RpcSs and Tcpip.
        if (end > start) configuration.dependencies.push_back(dependencies.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}

// Takes the handle over, so the local object goes whatever the server answers; the status is
// dropped. The parameter outlives the lock, and with it the connection that holds the mutex.
void CloseService(ServiceHandlePtr handle)
{
    if (!handle) return;
    svcctl_CloseServiceHandle close{};
    close.in.handle = &handle->handle;
    close.out.handle = &handle->handle;
    std::lock_guard lock(handle->connection->mutex);
    Results results(*handle->connection);
    Invoke(*handle->connection, NDR_SVCCTL_CLOSESERVICEHANDLE, close, results);
}

}  // namespace samba
