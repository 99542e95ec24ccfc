/*
 * Opens a DCE/RPC pipe to a server under the account kept for it, and turns NTSTATUS answers into
 * Windows codes. OpenPipe builds the event context, the credentials and the connection under one
 * talloc frame, then hands that frame and the binding handle to an RpcPipe, whose destructor frees
 * them together. Opening runs under one process-wide lock; calls made later on the pipe are not
 * covered by it.
 */
#include <stdbool.h>
#include <stdint.h>

// Samba's talloc, tevent and DCE/RPC headers are C without C++ guards.
extern "C" {
#include <talloc.h>
#include <tevent.h>

#include <dcerpc.h>
#include <param.h>
}

#include <mutex>

#include "netapi_client.h"
#include "rpc_pipe.h"

// The credential calls used here, declared as libsamba-credentials exports
// them: its header forward-declares enums, which C++ does not accept.
extern "C" {
// C linkage matches by name alone, so neither compiler nor linker would notice if the library's
// parameters differed from these.
struct cli_credentials* cli_credentials_init(TALLOC_CTX* mem_ctx);
bool cli_credentials_set_conf(struct cli_credentials* cred, struct loadparm_context* lp_ctx);
void cli_credentials_set_anonymous(struct cli_credentials* cred);
bool cli_credentials_set_username(struct cli_credentials* cred, const char* val, int obtained);
bool cli_credentials_set_password(struct cli_credentials* cred, const char* val, int obtained);
bool cli_credentials_set_domain(struct cli_credentials* cred, const char* val, int obtained);
}

namespace samba {

namespace {

constexpr int kSpecified = 6;  // CRED_SPECIFIED of enum credentials_obtained
constexpr uint32_t kAccessDenied = 5, kBadNetPath = 53, kLogonFailure = 1326, kNoMemory = 8;

std::mutex g_mutex;

}  // namespace

// The connection hangs below this frame, so it ends here too, and a binding handle or call result
// taken from the pipe must not be used afterwards.
RpcPipe::~RpcPipe() { talloc_free(m_frame); }

uint32_t WindowsOfNtStatus(uint32_t status)
{
    switch (status) {
        case 0:
            return 0;
        case 0xC0000022:  // NT_STATUS_ACCESS_DENIED
            return kAccessDenied;
        case 0xC000006D:  // NT_STATUS_LOGON_FAILURE
            return kLogonFailure;
        case 0xC0000073:  // NT_STATUS_NONE_MAPPED
        case 0xC0000151:  // NT_STATUS_NO_SUCH_ALIAS
            return 2220;  // NERR_GroupNotFound
        // A status not listed above is told as a server not reached: 0xC000000D, for one, arrives
        // as 53.
        default:
            return kBadNetPath;
    }
}

uint32_t OpenPipe(const std::string& server, const ndr_interface_table* table, std::unique_ptr<RpcPipe>& pipe)
{
    const Logon account = AccountFor(server);
    std::lock_guard lock(g_mutex);
    // Runs once per process; a failed start is remembered, and later calls then fail at once.
    static const bool initialized = NT_STATUS_V(dcerpc_init()) == 0;
    if (!initialized) return kBadNetPath;
    TALLOC_CTX* frame = talloc_new(nullptr);
    if (!frame) return kNoMemory;
    tevent_context* events = tevent_context_init(frame);
    loadparm_context* settings = loadparm_init_global(true);
    cli_credentials* credentials = cli_credentials_init(frame);
    if (!events || !settings || !credentials) {
        talloc_free(frame);
        return kNoMemory;
    }
    cli_credentials_set_conf(credentials, settings);
    if (account.user.empty()) {
        cli_credentials_set_anonymous(credentials);
    } else {
        cli_credentials_set_username(credentials, account.user.c_str(), kSpecified);
        cli_credentials_set_password(credentials, account.password.c_str(), kSpecified);
        if (!account.domain.empty()) cli_credentials_set_domain(credentials, account.domain.c_str(), kSpecified);
    }
    dcerpc_pipe* opened = nullptr;
    const std::string binding = "ncacn_np:" + server;
    const NTSTATUS status = dcerpc_pipe_connect(frame, &opened, binding.c_str(), table, credentials, events, settings);
    if (NT_STATUS_V(status) != 0) {
        talloc_free(frame);
        return WindowsOfNtStatus(NT_STATUS_V(status));
    }
    // The RpcPipe owns the frame from here on; the failure returns above have to free it
    // themselves.
    pipe = std::make_unique<RpcPipe>(frame, opened->binding_handle);
    return 0;
}

}  // namespace samba
