#include "network_identity.h"

namespace corvane {

namespace {
// No network is reachable from this build: every computer answers as one
// whose network path cannot be found.
constexpr LONG kBadNetPath = 53;
}  // namespace

WString OsNameOf(LPCWSTR) { return OLESTR("Unknown"); }

NetbiosLookup LookUpNetbiosName(LPCWSTR, LPCWSTR, LPCWSTR, bool)
{
    NetbiosLookup result;
    result.errorCode = kBadNetPath;
    result.errorDescription = OLESTR("The network path was not found.");
    return result;
}

}  // namespace corvane
