/*
 * Maps the version and server-type bits a computer reports through NetServerGetInfo at level 101
 * to a Windows product name. GetOsName fetches the record and hands its version and type to
 * OsNameOfVersion, which looks them up in one fixed table. A refused call, a version outside the
 * table or a caught exception gives "Unknown", so callers get text rather than an error status.
 */
#include "corvane/framework/host_utils.h"
#include "platform/handles.h"
#include "utility_exception.h"

namespace corvane {

namespace {

constexpr DWORD kServerBits = SV_TYPE_SERVER_NT | SV_TYPE_DOMAIN_CTRL | SV_TYPE_DOMAIN_BAKCTRL;

struct OsNames {
    DWORD major;
    DWORD minor;  // kAnyMinor: every minor version
    LPCWSTR server;
    LPCWSTR workstation;
};
constexpr DWORD kAnyMinor = 0xFFFFFFFF;

const OsNames kOsNames[] = {
    {4, kAnyMinor, OLESTR("Windows NT Server"), OLESTR("Windows NT Workstation")},
    {5, 0, OLESTR("Windows 2000 Server/Advanced Server"), OLESTR("Windows 2000 Professional")},
    {5, 2, OLESTR("Windows 2003 Server"), OLESTR("Unknown")},
    {6, 0, OLESTR("Windows Server 2008"), OLESTR("Windows Vista")},
    {6, 1, OLESTR("Windows Server 2008 R2"), OLESTR("Windows 7 Enterprise")},
    {6, 2, OLESTR("Windows Server 2012"), OLESTR("Windows 8 Enterprise")},
    {6, 3, OLESTR("Windows Server 2012 R2"), OLESTR("Windows 8.1 Enterprise")},
};

WString OsNameOfVersion(DWORD major, DWORD minor, DWORD type)
{
    bool server = (type & kServerBits) != 0;
    bool workstation = (type & SV_TYPE_NT) != 0;
    // XP has no server edition: the NT bit alone decides.
    if (major == 5 && minor == 1) return workstation ? OLESTR("Windows XP Professional") : OLESTR("Unknown");
    // The first matching row decides. Version 6.1 with a server bit gives "Windows Server 2008
    // R2"; 10.0 matches no row and falls through to "Unknown".
    for (const OsNames& names : kOsNames) {
        if (names.major != major || (names.minor != kAnyMinor && names.minor != minor)) continue;
        // Tested before the workstation bit because a server can report SV_TYPE_NT as well.
        if (server) return names.server;
        if (workstation) return names.workstation;
        break;
    }
    return OLESTR("Unknown");
}

}  // namespace

WString GetOsName(LPCWSTR computerName)
{
    try {
        platform::NetBuffer<SERVER_INFO_101> info;
        NET_API_STATUS status = NetServerGetInfo(const_cast<LMSTR>(computerName), 101, info.put());
        if (status != NERR_Success || !info) return OLESTR("Unknown");
        return OsNameOfVersion(info->sv101_version_major, info->sv101_version_minor, info->sv101_type);
    } catch (...) {
        host_utils::LogCaughtException(OLESTR("GetOsName"));
        return OLESTR("Unknown");
    }
}

}  // namespace corvane
