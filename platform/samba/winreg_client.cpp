// The calls of winreg_client.h.  libndr-standard carries the winreg
// interface's marshalling (ndr_table_winreg) but its header is not
// installed, so the call structures are declared here from the interface
// definition, in the order the marshalling expects: `in` holds the [in]
// arguments, then the [in,out] ones; `out` the [out] ones, then the
// [in,out] ones, then the result.
#include <stdbool.h>
#include <stdint.h>

extern "C" {
#include <talloc.h>

#include <dcerpc.h>
}

#include <algorithm>
#include <mutex>

#include "rpc_call.h"
#include "winreg_client.h"

extern "C" {
// Reads a remote registry by filling a call structure with pointers to local variables and sending
// it through Invoke under the connection's mutex. ConnectRegistry opens the pipe and a root key;
// OpenRegistryKey derives further keys that share the same connection, so calls on related keys
// run one at a time. Values and security descriptors have no size known beforehand, so those calls
// go through UntilItFits, which repeats them with a larger buffer. Functions answer 0 on success
// and otherwise the failing status. A key has to go through CloseRegistryKey for its server handle
// to be closed.
extern const struct ndr_interface_table ndr_table_winreg;
}

namespace samba {

namespace {

// The same bit as MAXIMUM_ALLOWED: the server grants whatever the account may have, instead of
// refusing a fixed set of rights.
constexpr uint32_t kMaximumAllowed = 0x02000000;
// The two value calls retry on this status, GetRegistryKeySecurity on kInsufficientBuffer;
// swapping them would end the retries at the first attempt.
constexpr uint32_t kMoreData = 234;
constexpr uint32_t kInsufficientBuffer = 122;
// Room for 1024 UTF-16 units. It is stored in the 16-bit size of winreg_StringBuf, so it must stay
// below 65536.
constexpr uint32_t kNameRoom = 2 * 1024;  // bytes a name may take in a reply

// A text sent to the server. The callers here leave both lengths 0 and supply the text alone.
struct winreg_String {
    uint16_t name_len;
    uint16_t name_size;
    const char* name;
};

// A text the server fills in: size offers the room in bytes, length is 0 on the way out, and name
// may point elsewhere after the reply.
struct winreg_StringBuf {
    uint16_t length;
    uint16_t size;
    const char* name;
};

// size is the room offered and len the bytes in use. The order of the members is part of the
// layout the marshalling reads.
struct KeySecurityData {
    uint8_t* data;
    uint32_t size;
    uint32_t len;
};

struct winreg_OpenHKLM {  // also OpenHKU (function 4)
    struct {
        uint16_t* system_name;
        uint32_t access_mask;
    } in;
    struct {
        policy_handle* handle;
        WERROR result;
    } out;
};

struct winreg_CloseKey {
    struct {
        policy_handle* handle;
    } in;
    struct {
        policy_handle* handle;
        WERROR result;
    } out;
};

struct winreg_EnumKey {
    struct {
        policy_handle* handle;
        uint32_t enum_index;
        winreg_StringBuf* name;
        winreg_StringBuf* keyclass;
        NTTIME* last_changed_time;
    } in;
    struct {
        winreg_StringBuf* name;
        winreg_StringBuf* keyclass;
        NTTIME* last_changed_time;
        WERROR result;
    } out;
};

struct winreg_EnumValue {
    struct {
        policy_handle* handle;
        uint32_t enum_index;
        winreg_StringBuf* name;  // winreg_ValNameBuf: the same layout
        uint32_t* type;
        uint8_t* value;
        uint32_t* size;
        uint32_t* length;
    } in;
    struct {
        winreg_StringBuf* name;
        uint32_t* type;
        uint8_t* value;
        uint32_t* size;
        uint32_t* length;
        WERROR result;
    } out;
};

struct winreg_GetKeySecurity {
    struct {
        policy_handle* handle;
        uint32_t sec_info;
        KeySecurityData* sd;
    } in;
    struct {
        KeySecurityData* sd;
        WERROR result;
    } out;
};

struct winreg_OpenKey {
    struct {
        policy_handle* parent_handle;
        winreg_String keyname;
        uint32_t options;
        uint32_t access_mask;
    } in;
    struct {
        policy_handle* handle;
        WERROR result;
    } out;
};

struct winreg_QueryInfoKey {
    struct {
        policy_handle* handle;
        winreg_String* classname;
    } in;
    struct {
        uint32_t* num_subkeys;
        uint32_t* max_subkeylen;
        uint32_t* max_classlen;
        uint32_t* num_values;
        uint32_t* max_valnamelen;
        uint32_t* max_valbufsize;
        uint32_t* secdescsize;
        NTTIME* last_changed_time;
        winreg_String* classname;
        WERROR result;
    } out;
};

struct winreg_QueryValue {
    struct {
        policy_handle* handle;
        winreg_String* value_name;
        uint32_t* type;
        uint8_t* data;
        uint32_t* data_size;
        uint32_t* data_length;
    } in;
    struct {
        uint32_t* type;
        uint8_t* data;
        uint32_t* data_size;
        uint32_t* data_length;
        WERROR result;
    } out;
};

// A reply's data: `length` bytes of `bytes` (no more than `size`).
void CopyData(const uint8_t* bytes, const uint32_t* size, const uint32_t* length, std::vector<uint8_t>& data)
{
    // Cleared first, so a reply without data leaves an empty vector and not the caller's old
    // bytes.
    data.clear();
    if (!bytes || !length) return;
    // The smaller count wins: length 12 with size 4096 copies 12 bytes, and a length above the
    // size is cut to the size.
    const uint32_t count = size ? std::min(*length, *size) : *length;
    data.assign(bytes, bytes + count);
}

// `attempt(room)` with a buffer of 4 KiB, then four times more while the
// server answers `tooSmall` (and the room stays below `limit`).
template <typename Attempt>
uint32_t UntilItFits(uint32_t tooSmall, uint32_t limit, Attempt attempt)
{
    // The rooms run 4096, 16384, 65536 and so on. A limit of 1 << 24 is reached exactly on the
    // seventh attempt and 1 << 20 on the fifth, so room cannot overflow.
    for (uint32_t room = 4096;; room *= 4) {
        const uint32_t status = attempt(room);
        // The limit is compared after the attempt, so a buffer of the full limit is still tried;
        // if that is too small as well, the caller gets the tooSmall status.
        if (status != tooSmall || room >= limit) return status;
    }
}

// Positions of the calls in the winreg interface. Each must be paired with its own structure,
// because the marshalling picks the layout by this number.
enum Function : uint32_t {
    kOpenHKLM = 2,
    kOpenHKU = 4,
    kCloseKey = 5,
    kEnumKey = 9,
    kEnumValue = 10,
    kGetKeySecurity = 12,
    kOpenKey = 15,
    kQueryInfoKey = 16,
    kQueryValue = 17,
};

// Adds the winreg table to a call. The qualified name reaches samba's general Invoke, which this
// function would otherwise hide.
uint32_t Invoke(Connection& connection, Function function, auto& call, const Results& results)
{
    return ::samba::Invoke(connection, &ndr_table_winreg, function, call, results);
}

}  // namespace

// Adds nothing to RemoteObject but a type of its own, so a registry key cannot be confused with
// another remote object. The connection and the server's handle come from the base.
class RegistryKey : public RemoteObject {
public:
    using RemoteObject::RemoteObject;
};

// Defined here because the header only declares RegistryKey, and deleting it needs the complete
// type.
void RegistryKeyDeleter::operator()(RegistryKey* key) const { delete key; }

uint32_t ConnectRegistry(const std::string& server, bool users, RegistryKeyPtr& key)
{
    // Shared, because each key opened below this one keeps a reference. If a later step fails,
    // this is the last reference and the connection goes with it.
    auto connection = std::make_shared<Connection>();
    if (uint32_t status = OpenPipe(server, &ndr_table_winreg, connection->pipe)) return status;
    policy_handle handle{};
    winreg_OpenHKLM open{};
    // No name is needed, since the pipe already leads to the server.
    open.in.system_name = nullptr;
    open.in.access_mask = kMaximumAllowed;
    open.out.handle = &handle;
    std::lock_guard lock(connection->mutex);
    // Declared after the lock, so it is destroyed first, while the mutex is still held. The other
    // calls keep this order too.
    Results results(*connection);
    // Both root keys take the same arguments, so one structure serves and the function number
    // alone chooses between them.
    if (uint32_t status = Invoke(*connection, users ? kOpenHKU : kOpenHKLM, open, results)) return status;
    key = RegistryKeyPtr(new RegistryKey(connection, handle));
    return 0;
}

// Opens path relative to parent, which stays open and usable. key is replaced on success only.
uint32_t OpenRegistryKey(RegistryKey& parent, const std::string& path, uint32_t access,
                         RegistryKeyPtr& key)
{
    policy_handle handle{};
    winreg_OpenKey open{};
    open.in.parent_handle = &parent.handle;
    open.in.keyname.name = path.c_str();
    open.in.options = 0;
    open.in.access_mask = access;
    open.out.handle = &handle;
    // The mutex belongs to the connection and not to the key, so it also holds back calls on other
    // keys of the same pipe.
    std::lock_guard lock(parent.connection->mutex);
    Results results(*parent.connection);
    if (uint32_t status = Invoke(*parent.connection, kOpenKey, open, results)) return status;
    key = RegistryKeyPtr(new RegistryKey(parent.connection, handle));
    return 0;
}

// Answers one subkey per call; a caller counts index up from 0 until the status is no longer 0.
// The class name is received but not passed on.
uint32_t EnumRegistryKey(RegistryKey& key, uint32_t index, std::string& name, uint64_t& written)
{
    winreg_StringBuf keyName{0, kNameRoom, ""};
    winreg_StringBuf keyClass{0, kNameRoom, ""};
    NTTIME changed = 0;
    winreg_EnumKey enumerate{};
    enumerate.in.handle = &key.handle;
    enumerate.in.enum_index = index;
    enumerate.in.name = &keyName;
    enumerate.in.keyclass = &keyClass;
    enumerate.in.last_changed_time = &changed;
    // The same variables serve as input and output, as these arguments are [in,out]: the reply
    // overwrites what was offered.
    enumerate.out.name = &keyName;
    enumerate.out.keyclass = &keyClass;
    enumerate.out.last_changed_time = &changed;
    std::lock_guard lock(key.connection->mutex);
    Results results(*key.connection);
    if (uint32_t status = Invoke(*key.connection, kEnumKey, enumerate, results)) return status;
    name = keyName.name ? keyName.name : "";
    // An NTTIME counts 100-nanosecond steps since 1601, and it is handed on unconverted.
    written = changed;
    return 0;
}

uint32_t EnumRegistryValue(RegistryKey& key, uint32_t index, std::string& name, uint32_t& type,
                           std::vector<uint8_t>& data)
{
    // Held across all attempts, so no other call on this connection comes between two sizes.
    std::lock_guard lock(key.connection->mutex);
    Results results(*key.connection);
    return UntilItFits(kMoreData, 1u << 24, [&](uint32_t room) {
        winreg_StringBuf valueName{0, kNameRoom, ""};
        // size offers the whole buffer, while length 0 says that none of it carries data to the
        // server. Both are set anew per attempt, since a reply may have changed them.
        uint32_t valueType = 0, size = room, length = 0;
        std::vector<uint8_t> buffer(room);
        winreg_EnumValue enumerate{};
        enumerate.in.handle = &key.handle;
        enumerate.in.enum_index = index;
        enumerate.in.name = &valueName;
        enumerate.in.type = &valueType;
        enumerate.in.value = buffer.data();
        enumerate.in.size = &size;
        enumerate.in.length = &length;
        enumerate.out.name = &valueName;
        enumerate.out.type = &valueType;
        enumerate.out.value = buffer.data();
        enumerate.out.size = &size;
        enumerate.out.length = &length;
        if (uint32_t status = Invoke(*key.connection, kEnumValue, enumerate, results)) return status;
        // The reply's unique pointers point at what the marshalling allocated.
        name = valueName.name ? valueName.name : "";
        // Read through enumerate.out and not from valueType, which may still hold the 0 that was
        // sent. A reply without a type gives 0.
        type = enumerate.out.type ? *enumerate.out.type : 0;
        CopyData(enumerate.out.value, enumerate.out.size, enumerate.out.length, data);
        // The suffix matters: the lambda's other return is a uint32_t, and a plain 0 would be an
        // int, which breaks the deduction of its return type.
        return 0u;
    });
}

// Works like EnumRegistryValue but finds the value by name, so a text goes out and no name comes
// back.
uint32_t QueryRegistryValue(RegistryKey& key, const std::string& name, uint32_t& type, std::vector<uint8_t>& data)
{
    std::lock_guard lock(key.connection->mutex);
    Results results(*key.connection);
    return UntilItFits(kMoreData, 1u << 24, [&](uint32_t room) {
        // Borrows the caller's text, which outlives every attempt.
        winreg_String valueName{0, 0, name.c_str()};
        uint32_t valueType = 0, size = room, length = 0;
        std::vector<uint8_t> buffer(room);
        winreg_QueryValue query{};
        query.in.handle = &key.handle;
        query.in.value_name = &valueName;
        query.in.type = &valueType;
        query.in.data = buffer.data();
        query.in.data_size = &size;
        query.in.data_length = &length;
        query.out.type = &valueType;
        query.out.data = buffer.data();
        query.out.data_size = &size;
        query.out.data_length = &length;
        if (uint32_t status = Invoke(*key.connection, kQueryValue, query, results)) return status;
        type = query.out.type ? *query.out.type : 0;
        CopyData(query.out.data, query.out.data_size, query.out.data_length, data);
        return 0u;
    });
}

uint32_t QueryRegistryKeyInfo(RegistryKey& key, RegistryKeyInfo& info)
{
    winreg_String keyClass{0, 0, ""};
    NTTIME changed = 0;
    winreg_QueryInfoKey query{};
    query.in.handle = &key.handle;
    query.in.classname = &keyClass;
    // The counts and lengths are written straight into info, so after a failure its fields should
    // not be relied on; written is set on success alone.
    query.out.num_subkeys = &info.subkeys;
    query.out.max_subkeylen = &info.maxSubkeyLength;
    query.out.max_classlen = &info.maxClassLength;
    query.out.num_values = &info.values;
    query.out.max_valnamelen = &info.maxValueNameLength;
    query.out.max_valbufsize = &info.maxValueLength;
    query.out.secdescsize = &info.securityLength;
    query.out.last_changed_time = &changed;
    query.out.classname = &keyClass;
    std::lock_guard lock(key.connection->mutex);
    Results results(*key.connection);
    if (uint32_t status = Invoke(*key.connection, kQueryInfoKey, query, results)) return status;
    info.written = changed;
    return 0;
}

// information selects the parts of the descriptor, as the SECURITY_INFORMATION bits do. The result
// is the descriptor's raw bytes.
uint32_t GetRegistryKeySecurity(RegistryKey& key, uint32_t information, std::vector<uint8_t>& descriptor)
{
    std::lock_guard lock(key.connection->mutex);
    Results results(*key.connection);
    // Descriptors stop at 1 MiB, where values may grow to 16 MiB.
    return UntilItFits(kInsufficientBuffer, 1u << 20, [&](uint32_t room) {
        std::vector<uint8_t> buffer(room);
        KeySecurityData data{buffer.data(), room, 0};
        winreg_GetKeySecurity get{};
        get.in.handle = &key.handle;
        get.in.sec_info = information;
        get.in.sd = &data;
        get.out.sd = &data;
        if (uint32_t status = Invoke(*key.connection, kGetKeySecurity, get, results)) return status;
        // Taken through data, since the reply may have redirected its pointer away from buffer.
        // Only the bytes in use are copied, not the whole room.
        descriptor.assign(data.data, data.data + std::min(data.len, data.size));
        return 0u;
    });
}

// Takes the key over, so its memory is released on return whether or not the server accepted the
// close.
void CloseRegistryKey(RegistryKeyPtr key)
{
    if (!key) return;
    winreg_CloseKey close{};
    close.in.handle = &key->handle;
    close.out.handle = &key->handle;
    // The key parameter outlives this lock, so the mutex is unlocked before the last reference to
    // the connection can go.
    std::lock_guard lock(key->connection->mutex);
    Results results(*key->connection);
    // The status is dropped: the key is given up either way, and the caller has nothing left to
    // retry with.
    Invoke(*key->connection, kCloseKey, close, results);
}

}  // namespace samba
