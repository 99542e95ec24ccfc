/*
 * Looks up the account behind a security identifier on a given computer and writes it as domain
 * and name. Every path, failures and exceptions included, returns the caller's own text object.
 */
#include "corvane/framework/host_utils.h"
#include "utility_exception.h"

namespace corvane {

namespace {
constexpr DWORD kNameRoom = 250;
constexpr DWORD kDomainRoom = 230;
}  // namespace

const WString& GetAccountNameFromSid(WString& text, LPCWSTR computerName, PSID sid)
{
    try {
        WCHAR name[kNameRoom] = {};
        WCHAR domain[kDomainRoom] = {};
        // The lengths go in as the room in characters; a name that does not fit makes the lookup
        // fail and so reads as "Unknown Account".
        DWORD nameLength = kNameRoom;
        DWORD domainLength = kDomainRoom;
        SID_NAME_USE use = SidTypeUnknown;
        if (!sid || !LookupAccountSidW(computerName, sid, name, &nameLength, domain, &domainLength, &use)) {
            text = OLESTR("Unknown Account");
            return text;
        }
        text = domain[0] ? WString(domain) + OLESTR("\\") + name : WString(name);
    } catch (...) {
        text = OLESTR("Unknown Account");
        host_utils::LogCaughtException(OLESTR("GetAccountNameFromSid"));
    }
    return text;
}

}  // namespace corvane
