// The calls of eventlog_client.h.  libndr-standard carries the eventlog
// interface's marshalling (ndr_table_eventlog) but its call structures are
// not installed: the four used here are declared below from the published
// interface definition, `in` with the [in]-only arguments then the
// [in,out] ones, `out` with the [out]-only, then the [in,out], then the
// result (the order the marshalling expects).
#include <stdbool.h>
#include <stdint.h>

// Samba's talloc and DCE/RPC headers are C without C++ guards.
extern "C" {
#include <talloc.h>

#include <dcerpc.h>
#include <gen_ndr/lsa.h>
}

extern "C" {
// Declared by hand with C linkage so that it links to the library's symbol.
extern const struct ndr_interface_table ndr_table_eventlog;
}

#include <algorithm>
#include <cstring>

#include "eventlog_client.h"
#include "rpc_call.h"

namespace samba {

namespace {

// NTSTATUS codes the eventlog calls answer, and their Windows codes.
constexpr uint32_t kStatusBufferTooSmall = 0xC0000023, kStatusEndOfFile = 0xC0000011;
// Windows codes that this client answers itself, beside those WindowsOfNtStatus gives.
constexpr uint32_t kInsufficientBuffer = 122, kHandleEof = 38, kInvalidParameter = 87,
                   kInvalidData = 13;
// The one read mode sent to the server; it matches the only flags ReadEventLogOf lets through.
constexpr uint32_t kSequentialForwards = 0x0001 | 0x0004;

struct EventLogOpenUnknown0 {
    uint16_t unknown0;
    uint16_t unknown1;
};

// The marshaller reaches these fields by their place in memory, not by name, so order and types in
// this and the other call structures must not change.
struct EventLogOpenEventLogW {
    struct {
        EventLogOpenUnknown0* unknown0;  // [unique]
        lsa_String* logname;             // [ref]
        lsa_String* servername;          // [ref]
        uint32_t major_version;
        uint32_t minor_version;
    } in;
    struct {
        policy_handle* handle;  // [ref]
        NTSTATUS result;
    } out;
};

struct EventLogGetNumRecords {
    struct {
        policy_handle* handle;
    } in;
    struct {
        uint32_t* number;
        NTSTATUS result;
    } out;
};

// The caller supplies the storage behind the three out pointers before the call.
struct EventLogReadEventLogW {
    struct {
        policy_handle* handle;
        uint32_t flags;
        uint32_t offset;
        uint32_t number_of_bytes;  // [range(0,0x7FFFF)]
    } in;
    struct {
        uint8_t* data;  // [ref,size_is(number_of_bytes)]
        uint32_t* sent_size;
        uint32_t* real_size;
        NTSTATUS result;
    } out;
};

// The same handle is sent and received, so it appears in both halves.
struct EventLogCloseEventLog {
    struct {
        policy_handle* handle;  // [in,out]
    } in;
    struct {
        policy_handle* handle;
        NTSTATUS result;
    } out;
};

// Ties InvokeNtStatus to the eventlog interface. The result is still an NTSTATUS, which lets
// ReadEventLogRecords test for a short buffer before Windows() translates it.
template <typename Call>
uint32_t InvokeEventLog(Connection& connection, const char* name, Call& call, const Results& results)
{
    return InvokeNtStatus(connection, ndr_table_eventlog, name, call, results);
}

uint32_t Windows(uint32_t status)
{
    // The two statuses a reading caller acts on are mapped here; the rest go through the shared
    // translation.
    switch (status) {
        case kStatusBufferTooSmall:
            return kInsufficientBuffer;
        case kStatusEndOfFile:
            return kHandleEof;
        default:
            return WindowsOfNtStatus(status);
    }
}

}  // namespace

// Only forward-declared in the header, which keeps Samba's types out of it. The base holds the
// shared connection and the policy handle that the calls below use.
class EventLogHandle : public RemoteObject {
public:
    using RemoteObject::RemoteObject;
};

// Defined here because the class is complete only in this file. CloseRemoteEventLog sends the
// close call before its pointer gets here.
void EventLogHandleDeleter::operator()(EventLogHandle* handle) const { delete handle; }

uint32_t OpenRemoteEventLog(const std::string& server, const std::string& log, EventLogHandlePtr& opened)
{
    auto connection = std::make_shared<Connection>();
    // The pipe's opening already answers a Windows code, so it is returned without Windows().
    if (uint32_t status = OpenPipe(server, &ndr_table_eventlog, connection->pipe)) return status;
    policy_handle handle{};
    EventLogOpenUnknown0 unknown{0x005c, 0x0001};
    lsa_String logName{};
    logName.string = log.c_str();
    lsa_String serverName{};
    serverName.string = server.c_str();
    EventLogOpenEventLogW open{};
    // The call holds only pointers to these locals and to the strings' characters, so they must
    // all live until the invocation returns.
    open.in.unknown0 = &unknown;
    open.in.logname = &logName;
    open.in.servername = &serverName;
    open.in.major_version = 1;
    open.in.minor_version = 1;
    open.out.handle = &handle;
    // The lock is taken before Results is built. Locals go in reverse order, so the results are
    // released while the connection is still locked.
    std::lock_guard lock(connection->mutex);
    Results results(*connection);
    if (uint32_t status = InvokeEventLog(*connection, "eventlog_OpenEventLogW", open, results))
        return Windows(status);
    // The new object shares the connection, which keeps the pipe open after this function returns.
    // `opened` is untouched on failure.
    opened = EventLogHandlePtr(new EventLogHandle(connection, handle));
    return 0;
}

uint32_t CountEventLogRecords(EventLogHandle& log, uint32_t& count)
{
    std::lock_guard lock(log.connection->mutex);
    Results results(*log.connection);
    uint32_t number = 0;
    EventLogGetNumRecords get{};
    get.in.handle = &log.handle;
    get.out.number = &number;
    if (uint32_t status = InvokeEventLog(*log.connection, "eventlog_GetNumRecords", get, results))
        return Windows(status);
    // Read through the call's own pointer, which need not still point at `number` after the call;
    // the local is used only when that pointer is null.
    count = get.out.number ? *get.out.number : number;
    return 0;
}

uint32_t ReadEventLogRecords(EventLogHandle& log, uint32_t room, std::vector<uint8_t>& records, uint32_t& needed)
{
    constexpr uint32_t kMostOffered = 0x7FFFF;
    if (room > kMostOffered) return kInvalidParameter;
    std::lock_guard lock(log.connection->mutex);
    Results results(*log.connection);
    // At least one byte, so that data() is not null when `room` is zero; the server is still told
    // the true size.
    std::vector<uint8_t> data(std::max<uint32_t>(room, 1));
    uint32_t sent = 0, real = 0;
    EventLogReadEventLogW read{};
    read.in.handle = &log.handle;
    read.in.flags = kSequentialForwards;
    read.in.offset = 0;
    read.in.number_of_bytes = room;
    read.out.data = data.data();
    read.out.sent_size = &sent;
    read.out.real_size = &real;
    const uint32_t status = InvokeEventLog(*log.connection, "eventlog_ReadEventLogW", read, results);
    // The sizes are also read through the call's pointers, before the status is looked at, because
    // a short buffer is a failure whose real size is needed.
    const uint32_t sentSize = read.out.sent_size ? *read.out.sent_size : sent;
    const uint32_t realSize = read.out.real_size ? *read.out.real_size : real;
    // Tested on the raw NTSTATUS. `needed` is set on this path alone, so callers must not read it
    // after another status.
    if (status == kStatusBufferTooSmall) {
        needed = realSize;
        return kInsufficientBuffer;
    }
    if (status) return Windows(status);
    // A reply without a record is the end; one claiming more than was
    // offered is refused, so nothing past the buffer is read.
    if (sentSize == 0) return kHandleEof;
    // With 4096 bytes offered, a reply claiming 5000 ends here and `records` is left as it was.
    if (sentSize > room || !read.out.data) return kInvalidData;
    // Copied while `results` and `data` are alive, so the caller's vector depends on neither.
    records.assign(read.out.data, read.out.data + sentSize);
    return 0;
}

void CloseRemoteEventLog(EventLogHandlePtr handle)
{
    // An empty pointer has no connection to lock, so there is nothing to send.
    if (!handle) return;
    EventLogCloseEventLog close{};
    close.in.handle = &handle->handle;
    close.out.handle = &handle->handle;
    std::lock_guard lock(handle->connection->mutex);
    Results results(*handle->connection);
    // The status is dropped: the local object is freed whatever the server answers. `handle` is a
    // parameter, so it outlives the lock and results declared in the body.
    InvokeEventLog(*handle->connection, "eventlog_CloseEventLog", close, results);
}

}  // namespace samba
