// A remote computer's event logs over the eventlog pipe (Samba's public
// DCE/RPC client, call structures declared from the published eventlog
// interface definition), seen through plain C++ values with Windows
// statuses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace samba {

class EventLogHandle;
struct EventLogHandleDeleter {
    void operator()(EventLogHandle* handle) const;
};
using EventLogHandlePtr = std::unique_ptr<EventLogHandle, EventLogHandleDeleter>;

uint32_t OpenRemoteEventLog(const std::string& server, const std::string& log, EventLogHandlePtr& opened);
uint32_t CountEventLogRecords(EventLogHandle& log, uint32_t& count);
// The next records of a sequential forwards read, as many whole ones as fit
// in `room` bytes, each laid out as Windows lays out an EVENTLOGRECORD (the
// server fills the buffer so): ERROR_INSUFFICIENT_BUFFER with `needed` the
// next record's size when not even that one fits (the position stays),
// ERROR_HANDLE_EOF at the end, ERROR_INVALID_PARAMETER for more than
// 0x7FFFF bytes (the interface's limit).
uint32_t ReadEventLogRecords(EventLogHandle& log, uint32_t room, std::vector<uint8_t>& records, uint32_t& needed);
void CloseRemoteEventLog(EventLogHandlePtr handle);

}  // namespace samba
