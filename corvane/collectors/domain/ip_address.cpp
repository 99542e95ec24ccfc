// A computer's IPv4 address through Windows Sockets 1.1 name resolution.
#include <cstring>

#include "corvane/collectors/domain/domain_info.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/exception_text.h"
#include "platform/winsock_session.h"
#include "platform/wtext.h"

namespace corvane {

void DomainInfo::GetIPAddress(LPCWSTR computerName, WString& address)
{
    try {
        // Cleaned up when the lookup is done, also after an exception.
        platform::WinsockSession sockets(MAKEWORD(1, 1));
        if (!sockets.Started()) return;
        // The resolver takes names in the system code page, which is UTF-8 here.
        const std::string name = ToUtf8(computerName);
        const hostent* entry = gethostbyname(name.c_str());
        // An entry without an IPv4 address (another family, or an empty
        // list) leaves the output as it is rather than read past its end.
        if (!entry || entry->h_addrtype != AF_INET || entry->h_length != sizeof(in_addr) || !entry->h_addr_list ||
            !entry->h_addr_list[0])
            return;
        in_addr first{};
        std::memcpy(&first, entry->h_addr_list[0], sizeof first);
        if (const char* dotted = inet_ntoa(first)) address = FromUtf8(dotted);
    } catch (...) {
        m_strMessage = CurrentExceptionText(OLESTR("GetIPAddress"));
        SetErrorMessage(*this, 0, OLESTR("Unspecified error."), OLESTR("Domain Summary"), 1, m_strMessage);
    }
}

}  // namespace corvane
