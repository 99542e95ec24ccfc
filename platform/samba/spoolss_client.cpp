// The call of spoolss_client.h.  libndr-standard marshals spoolss, but the
// EnumPrinters of its interface table unpacks the server's buffer into a
// union of Samba's own layout, whose header is not installed.  The call
// here is the same function 0 through the raw form's marshalling, which
// that library exports (_spoolss_EnumPrinters, its structure declared below
// from the published spoolss interface definition), so the buffer comes as
// the server sent it.
#include <stdbool.h>
#include <stdint.h>

// Samba's talloc and DCE/RPC headers are C without C++ guards.
extern "C" {
#include <talloc.h>

#include <dcerpc.h>
}

extern "C" {
extern const struct ndr_interface_table ndr_table_spoolss;
enum ndr_err_code ndr_push__spoolss_EnumPrinters(struct ndr_push* ndr, int flags, const void* r);
enum ndr_err_code ndr_pull__spoolss_EnumPrinters(struct ndr_pull* ndr, int flags, void* r);
}

#include <cstring>

#include "rpc_call.h"
#include "spoolss_client.h"

namespace samba {

namespace {

constexpr uint32_t kInsufficientBuffer = 122, kLevel = 2;

struct RawEnumPrinters {  // function 0x00
    struct {
        uint32_t flags;
        const char* server;  // [unique,string,charset(UTF16)]
        uint32_t level;
        DATA_BLOB* buffer;  // [unique]
        uint32_t offered;
    } in;
    struct {
        DATA_BLOB* info;  // [unique]
        uint32_t* needed;
        uint32_t* count;
        WERROR result;
    } out;
};

// The printed form of a call is only asked for at Samba's highest debug
// levels; the raw form has none.
void PrintNothing(struct ndr_print*, const char*, int, const void*) {}

// spoolss with its function 0 marshalled in the raw form.
const ndr_interface_table& RawTable()
{
    static const ndr_interface_call call = [] {
        ndr_interface_call raw = ndr_table_spoolss.calls[0];
        raw.struct_size = sizeof(RawEnumPrinters);
        raw.ndr_push = ndr_push__spoolss_EnumPrinters;
        raw.ndr_pull = ndr_pull__spoolss_EnumPrinters;
        raw.ndr_print = PrintNothing;
        return raw;
    }();
    static const ndr_interface_table table = [] {
        ndr_interface_table raw = ndr_table_spoolss;
        raw.num_calls = 1;
        raw.calls = &call;
        return raw;
    }();
    return table;
}

}  // namespace

uint32_t ListPrinterBuffer(const std::string& server, uint32_t flags, std::vector<uint8_t>& buffer, uint32_t& count)
{
    buffer.clear();
    count = 0;
    Connection connection;
    // The pipe is bound with the table its calls go through (the binding
    // refuses calls of another table).
    if (uint32_t status = OpenPipe(server, &RawTable(), connection.pipe)) return status;
    const std::string name = "\\\\" + server;
    uint32_t offered = 0;
    // The server says how much room its answer needs; it may grow between two calls.
    for (int attempt = 0; attempt < 4; ++attempt) {
        Results results(connection);
        std::vector<uint8_t> room(offered);
        DATA_BLOB given{room.data(), room.size()};
        uint32_t needed = 0, returned = 0;
        RawEnumPrinters call{};
        call.in.flags = flags;
        call.in.server = name.c_str();
        call.in.level = kLevel;
        call.in.buffer = offered ? &given : nullptr;
        call.in.offered = offered;
        call.out.needed = &needed;
        call.out.count = &returned;
        const uint32_t status = Invoke(connection, &RawTable(), 0, call, results);
        if (status == kInsufficientBuffer && needed > offered) {
            offered = needed;
            continue;
        }
        if (status != 0) return status;
        if (call.out.info && call.out.info->data) buffer.assign(call.out.info->data, call.out.info->data + call.out.info->length);
        count = returned;
        return 0;
    }
    return kInsufficientBuffer;
}

}  // namespace samba
