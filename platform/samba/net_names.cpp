#include "net_records.h"
#include "settings.h"

namespace samba {

namespace {
// Codes of the name lookup and socket layer, as libnetapi passes them on.
constexpr uint32_t kSemaphoreTimeout = 121;      // ERROR_SEM_TIMEOUT
constexpr uint32_t kConnectionRefused = 1225;    // ERROR_CONNECTION_REFUSED
constexpr uint32_t kHostUnreachable = 1232;      // ERROR_HOST_UNREACHABLE
// What libnetapi answers when it cannot resolve or connect to the name.
constexpr uint32_t kCannotComplete = 1003;       // ERROR_CAN_NOT_COMPLETE
}  // namespace

NET_API_STATUS ServerOf(LPCWSTR name, std::string& server)
{
    server = ToUtf8(name);
    while (!server.empty() && server.front() == '\\') server.erase(0, 1);
    if (server.empty()) server = DefaultServer();
    return server.empty() ? ERROR_BAD_NETPATH : NERR_Success;
}

NET_API_STATUS WindowsStatus(uint32_t status)
{
    switch (status) {
        // libnetapi answers a name it cannot resolve or reach with the
        // status of its name lookup or socket; Windows says the path was not found.
        case kCannotComplete:
        case kHostUnreachable:
        case kConnectionRefused:
        case kSemaphoreTimeout:
        case ERROR_NETNAME_DELETED:
        case ERROR_BAD_NET_NAME:
        case ERROR_NOT_FOUND:
        case NERR_NetworkError:
            return ERROR_BAD_NETPATH;
        default:
            return status;
    }
}

}  // namespace samba
