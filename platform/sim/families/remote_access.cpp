// The active dial-up and VPN connections of this computer (the local
// computer's "rasConnections"), with the record-size check and the
// ERROR_BUFFER_TOO_SMALL protocol of RasEnumConnectionsW.
#include <cstring>

#include "platform/ras.h"
#include "platform/sim/gate.h"

namespace {

using namespace sim;

// The first form of the record as 32-bit Windows lays it out (a 32-bit
// connection handle), which callers built for 32-bit Windows announce in
// dwSize whatever this process's own record measures.
constexpr DWORD kRecord32Size = 816;
constexpr size_t kRecord32Handle = 4;
constexpr size_t kRecord32Entry = 8;
// Each offset is the previous field's start plus its capacity in UTF-16 units, terminator
// included. With the Windows limits of 256, 16 and 128 characters, the device type starts at 8 +
// 514 = 522, the device name at 522 + 34 = 556, and the texts end at 814, within the 816 bytes.
constexpr size_t kRecord32DeviceType = kRecord32Entry + (RAS_MaxEntryName + 1) * sizeof(WCHAR);
constexpr size_t kRecord32DeviceName = kRecord32DeviceType + (RAS_MaxDeviceType + 1) * sizeof(WCHAR);
static_assert(kRecord32DeviceName + (RAS_MaxDeviceName + 1) * sizeof(WCHAR) <= kRecord32Size);

// `room` counts characters, not bytes, and includes the terminator, so it must be at least 1; at
// 0, `room - 1` would wrap. Longer text is cut to `room - 1` characters and still terminated.
void CopyText(BYTE* at, const WString& text, size_t room)
{
    const size_t chars = std::min(text.size(), room - 1);
    std::memcpy(at, text.data(), chars * sizeof(WCHAR));
    std::memset(at + chars * sizeof(WCHAR), 0, sizeof(WCHAR));
}

// `size` must be one of the two sizes the caller accepts, since it picks the layout. Clearing the
// record first leaves fields not filled here as zero.
void WriteRecord(BYTE* at, DWORD size, const RasConnection& connection, uint32_t handle)
{
    std::memset(at, 0, size);
    std::memcpy(at, &size, sizeof size);
    if (size == kRecord32Size) {
        std::memcpy(at + kRecord32Handle, &handle, sizeof handle);
        CopyText(at + kRecord32Entry, *connection.entry, RAS_MaxEntryName + 1);
        CopyText(at + kRecord32DeviceType, *connection.deviceType, RAS_MaxDeviceType + 1);
        CopyText(at + kRecord32DeviceName, *connection.deviceName, RAS_MaxDeviceName + 1);
        return;
    }
    RASCONNW record{};
    record.dwSize = size;
    record.hrasconn = reinterpret_cast<HRASCONN>(static_cast<uintptr_t>(handle));
    CopyText(reinterpret_cast<BYTE*>(record.szEntryName), *connection.entry, RAS_MaxEntryName + 1);
    CopyText(reinterpret_cast<BYTE*>(record.szDeviceType), *connection.deviceType, RAS_MaxDeviceType + 1);
    CopyText(reinterpret_cast<BYTE*>(record.szDeviceName), *connection.deviceName, RAS_MaxDeviceName + 1);
    std::memcpy(at, &record, sizeof record);
}

}  // namespace

DWORD WINAPI RasEnumConnectionsW(LPRASCONNW lpRasConn, LPDWORD lpcb, LPDWORD lpcConnections)
{
    if (!lpcb || !lpcConnections) return ERROR_INVALID_PARAMETER;
    DWORD recordSize = sizeof(RASCONNW);
    if (lpRasConn) {
        if (*lpcb < sizeof(DWORD)) return ERROR_INVALID_SIZE;
        // Read only once `*lpcb` is known to cover this field; the value then sets both the layout
        // and the stride between records.
        recordSize = lpRasConn->dwSize;
        if (recordSize != sizeof(RASCONNW) && recordSize != kRecord32Size) return ERROR_INVALID_SIZE;
    }
    Target target;
    if (DWORD status = Reach(nullptr, "RasEnumConnectionsW", target)) return status;
    const auto* connections = target.computer->rasConnections.get();
    const DWORD count = connections ? static_cast<DWORD>(connections->size()) : 0;
    const DWORD needed = count * recordSize;
    *lpcConnections = count;
    // Comes before the buffer test, so having no connections succeeds even with a null buffer.
    if (count == 0) {
        *lpcb = 0;
        return ERROR_SUCCESS;
    }
    if (!lpRasConn || *lpcb < needed) {
        *lpcb = needed;
        return ERROR_BUFFER_TOO_SMALL;
    }
    BYTE* at = reinterpret_cast<BYTE*>(lpRasConn);
    // Handles follow list position: 0x1000 for the first connection, 0x1001 for the second.
    for (DWORD i = 0; i < count; ++i) WriteRecord(at + i * recordSize, recordSize, (*connections)[i], 0x1000 + i);
    *lpcb = needed;
    return ERROR_SUCCESS;
}
