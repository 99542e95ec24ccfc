// The calls of srvsvc_client.h.  libndr-standard carries the srvsvc
// interface's marshalling (ndr_table_srvsvc) but its call structures are
// not installed: the three used here, and the records they carry, are
// declared below from the published interface definition, `in` with the
// [in]-only arguments then the [in,out] ones, `out` with the [out]-only,
// then the [in,out], then the result (the order the marshalling expects).
// A union of the definition is declared with the members used here: every
// member is a pointer, so its size and layout are the same.
#include <stdbool.h>
#include <stdint.h>

// Samba's talloc and DCE/RPC headers are C without C++ guards.
extern "C" {
#include <talloc.h>

#include <dcerpc.h>
#include <gen_ndr/security.h>
}

extern "C" {
extern const struct ndr_interface_table ndr_table_srvsvc;
}

#include <cstring>

#include "rpc_call.h"
#include "srvsvc_client.h"

namespace samba {

namespace {

constexpr uint32_t kMoreData = 234, kInvalidLevel = 124, kInvalidParameter = 87;

struct SrvsvcNetShareInfo0 {
    const char* name;
};
struct SrvsvcNetShareInfo1 {
    const char* name;
    uint32_t type;
    const char* comment;
};
struct SrvsvcNetShareInfo2 {
    const char* name;
    uint32_t type;
    const char* comment;
    uint32_t permissions;
    uint32_t max_users;
    uint32_t current_users;
    const char* path;
    const char* password;
};
// Level 2's fields, then the descriptor: laid out as the flat record of
// the definition (level 2's record ends on a pointer, so it has no padding
// of its own at the end).
struct SrvsvcNetShareInfo502 {
    SrvsvcNetShareInfo2 plain;
    sec_desc_buf sd_buf;
};
struct SrvsvcNetShareCtr502 {
    uint32_t count;
    SrvsvcNetShareInfo502* array;  // [size_is(count)]
};
union SrvsvcNetShareCtr {
    SrvsvcNetShareCtr502* ctr502;  // [case(502)]
};
struct SrvsvcNetShareInfoCtr {
    uint32_t level;
    SrvsvcNetShareCtr ctr;  // [switch_is(level)]
};
union SrvsvcNetShareInfo {
    SrvsvcNetShareInfo0* info0;
    SrvsvcNetShareInfo1* info1;
    SrvsvcNetShareInfo2* info2;
    SrvsvcNetShareInfo502* info502;
};

struct SrvsvcNetShareEnumAll {  // function 0x0f
    struct {
        const char* server_unc;  // [unique]
        uint32_t max_buffer;
        SrvsvcNetShareInfoCtr* info_ctr;  // [in,out,ref]
        uint32_t* resume_handle;          // [in,out,unique]
    } in;
    struct {
        uint32_t* totalentries;  // [ref]
        SrvsvcNetShareInfoCtr* info_ctr;
        uint32_t* resume_handle;
        WERROR result;
    } out;
};

struct SrvsvcNetShareGetInfo {  // function 0x10
    struct {
        const char* server_unc;  // [unique]
        const char* share_name;
        uint32_t level;
    } in;
    struct {
        SrvsvcNetShareInfo* info;  // [ref,switch_is(level)]
        WERROR result;
    } out;
};

struct SrvsvcNetSessInfo1 {
    const char* client;
    const char* user;
    uint32_t num_open;
    uint32_t time;
    uint32_t idle_time;
    uint32_t user_flags;
};
struct SrvsvcNetSessCtr1 {
    uint32_t count;
    SrvsvcNetSessInfo1* array;  // [size_is(count)]
};
struct SrvsvcNetSessInfo502 {
    const char* client;
    const char* user;
    uint32_t num_open;
    uint32_t time;
    uint32_t idle_time;
    uint32_t user_flags;
    const char* client_type;
    const char* transport;
};
struct SrvsvcNetSessCtr502 {
    uint32_t count;
    SrvsvcNetSessInfo502* array;  // [size_is(count)]
};
union SrvsvcNetSessCtr {
    SrvsvcNetSessCtr1* ctr1;      // [case(1)]
    SrvsvcNetSessCtr502* ctr502;  // [case(502)]
};
struct SrvsvcNetSessInfoCtr {
    uint32_t level;
    SrvsvcNetSessCtr ctr;  // [switch_is(level)]
};

struct SrvsvcNetSessEnum {  // function 0x0c
    struct {
        const char* server_unc;  // [unique]
        const char* client;      // [unique]
        const char* user;        // [unique]
        uint32_t max_buffer;
        SrvsvcNetSessInfoCtr* info_ctr;  // [in,out,ref]
        uint32_t* resume_handle;         // [in,out,unique]
    } in;
    struct {
        uint32_t* totalentries;  // [ref]
        SrvsvcNetSessInfoCtr* info_ctr;
        uint32_t* resume_handle;
        WERROR result;
    } out;
};

template <typename Call>
uint32_t InvokeSrvsvc(Connection& connection, const char* name, Call& call, const Results& results)
{
    const uint32_t function = FunctionOf(ndr_table_srvsvc, name);
    if (function == UINT32_MAX) return kInvalidParameter;
    return Invoke(connection, &ndr_table_srvsvc, function, call, results);
}

std::string TextOf(const char* text) { return text ? text : ""; }

void Take(const SrvsvcNetShareInfo2& info, SecuredShare& share)
{
    share.share.name = TextOf(info.name);
    share.share.type = info.type;
    share.share.remark = TextOf(info.comment);
    share.share.permissions = info.permissions;
    share.share.maxUses = info.max_users;
    share.share.currentUses = info.current_users;
    share.share.path = TextOf(info.path);
    share.password = TextOf(info.password);
}

void Take(const SrvsvcNetShareInfo502& info, SecuredShare& share, std::vector<SidBinary>& sids)
{
    Take(info.plain, share);
    share.descriptor = SelfRelativeBytes(info.sd_buf.sd, sids);
}

std::string UncOf(const std::string& server) { return "\\\\" + server; }

// Every batch of an enumeration, through its resume handle:
// `ask(results, resume, count)` makes one call, takes its entries and
// answers the call's status, `count` the entries it gave.
template <typename Ask>
uint32_t EveryBatch(Connection& connection, Ask ask)
{
    uint32_t resume = 0;
    for (;;) {
        Results results(connection);
        uint32_t count = 0;
        const uint32_t status = ask(results, resume, count);
        if (status != 0 && status != kMoreData) return status;
        // A server that says more follows but gives nothing would be asked forever.
        if (status == 0 || count == 0) return 0;
    }
}

// A pipe to the server's srvsvc: its connection, or the failure's status.
uint32_t Connect(const std::string& server, Connection& connection)
{
    return OpenPipe(server, &ndr_table_srvsvc, connection.pipe);
}

}  // namespace

uint32_t ListSecuredShares(const std::string& server, std::vector<SecuredShare>& shares, std::vector<SidBinary>& sids)
{
    shares.clear();
    Connection connection;
    if (uint32_t status = Connect(server, connection)) return status;
    const std::string unc = UncOf(server);
    return EveryBatch(connection, [&](const Results& results, uint32_t& resume, uint32_t& count) {
        SrvsvcNetShareCtr502 container{};
        SrvsvcNetShareInfoCtr info{};
        info.level = 502;
        info.ctr.ctr502 = &container;
        uint32_t total = 0;
        SrvsvcNetShareEnumAll call{};
        call.in.server_unc = unc.c_str();
        call.in.max_buffer = UINT32_MAX;
        call.in.info_ctr = &info;
        call.in.resume_handle = &resume;
        call.out.totalentries = &total;
        call.out.info_ctr = &info;
        call.out.resume_handle = &resume;
        const uint32_t status = InvokeSrvsvc(connection, "srvsvc_NetShareEnumAll", call, results);
        const SrvsvcNetShareCtr502* answered = info.level == 502 ? info.ctr.ctr502 : nullptr;
        count = answered && answered->array ? answered->count : 0;
        for (uint32_t i = 0; i < count; ++i) {
            SecuredShare share;
            Take(answered->array[i], share, sids);
            shares.push_back(std::move(share));
        }
        return status;
    });
}

uint32_t GetSecuredShare(const std::string& server, const std::string& name, uint32_t level, SecuredShare& share,
                         std::vector<SidBinary>& sids)
{
    if (level != 0 && level != 1 && level != 2 && level != 502) return kInvalidLevel;
    share = SecuredShare{};
    Connection connection;
    if (uint32_t status = Connect(server, connection)) return status;
    const std::string unc = UncOf(server);
    Results results(connection);
    SrvsvcNetShareInfo info{};
    SrvsvcNetShareGetInfo call{};
    call.in.server_unc = unc.c_str();
    call.in.share_name = name.c_str();
    call.in.level = level;
    call.out.info = &info;
    if (uint32_t status = InvokeSrvsvc(connection, "srvsvc_NetShareGetInfo", call, results)) return status;
    switch (level) {
        case 0:
            if (!info.info0) return kInvalidLevel;
            share.share.name = TextOf(info.info0->name);
            return 0;
        case 1:
            if (!info.info1) return kInvalidLevel;
            share.share.name = TextOf(info.info1->name);
            share.share.type = info.info1->type;
            share.share.remark = TextOf(info.info1->comment);
            return 0;
        case 2:
            if (!info.info2) return kInvalidLevel;
            Take(*info.info2, share);
            return 0;
        default:
            if (!info.info502) return kInvalidLevel;
            Take(*info.info502, share, sids);
            return 0;
    }
}

namespace {

// The sessions at level 502, or at level 1 (without the client's type and
// transport); every batch, through the resume handle.
uint32_t ListSessionsAt(Connection& connection, const std::string& server, const std::string& client,
                        const std::string& user, uint32_t level, std::vector<SessionRecord>& sessions)
{
    const std::string unc = UncOf(server);
    return EveryBatch(connection, [&](const Results& results, uint32_t& resume, uint32_t& count) {
        SrvsvcNetSessCtr1 container1{};
        SrvsvcNetSessCtr502 container502{};
        SrvsvcNetSessInfoCtr info{};
        info.level = level;
        if (level == 502)
            info.ctr.ctr502 = &container502;
        else
            info.ctr.ctr1 = &container1;
        uint32_t total = 0;
        SrvsvcNetSessEnum call{};
        call.in.server_unc = unc.c_str();
        call.in.client = client.empty() ? nullptr : client.c_str();
        call.in.user = user.empty() ? nullptr : user.c_str();
        call.in.max_buffer = UINT32_MAX;
        call.in.info_ctr = &info;
        call.in.resume_handle = &resume;
        call.out.totalentries = &total;
        call.out.info_ctr = &info;
        call.out.resume_handle = &resume;
        const uint32_t status = InvokeSrvsvc(connection, "srvsvc_NetSessEnum", call, results);
        if (info.level == 502 && level == 502 && info.ctr.ctr502 && info.ctr.ctr502->array) {
            count = info.ctr.ctr502->count;
            for (uint32_t i = 0; i < count; ++i) {
                const SrvsvcNetSessInfo502& session = info.ctr.ctr502->array[i];
                sessions.push_back({TextOf(session.client), TextOf(session.user), TextOf(session.client_type),
                                    TextOf(session.transport), session.num_open, session.time, session.idle_time,
                                    session.user_flags});
            }
        } else if (info.level == 1 && level == 1 && info.ctr.ctr1 && info.ctr.ctr1->array) {
            count = info.ctr.ctr1->count;
            for (uint32_t i = 0; i < count; ++i) {
                const SrvsvcNetSessInfo1& session = info.ctr.ctr1->array[i];
                sessions.push_back({TextOf(session.client), TextOf(session.user), "", "", session.num_open,
                                    session.time, session.idle_time, session.user_flags});
            }
        }
        return status;
    });
}

}  // namespace

uint32_t ListSessions(const std::string& server, const std::string& client, const std::string& user,
                      std::vector<SessionRecord>& sessions)
{
    sessions.clear();
    Connection connection;
    if (uint32_t status = Connect(server, connection)) return status;
    // Samba's server answers levels 0 and 1 only.
    const uint32_t status = ListSessionsAt(connection, server, client, user, 502, sessions);
    if (status != kInvalidLevel) return status;
    sessions.clear();
    return ListSessionsAt(connection, server, client, user, 1, sessions);
}

}  // namespace samba
