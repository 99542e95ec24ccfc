// The "General" report of remote access: the active dial-up connections of
// the computer the module runs on, told to the user in message boxes.  No
// report rows beyond the run's status row, unless the connections cannot be
// listed: then an error row says why.
#include "ras_info.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "corvane/framework/error_message.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/dialog.h"
#include "platform/ras.h"
#include "platform/wtext.h"

namespace corvane {

namespace {

// The connection record the enumeration is asked for: the first form as
// 32-bit Windows lays it out.
constexpr DWORD kConnectionRecordSize = 816;

const WCHAR kConnectionsItem[] = OLESTR("Ras Connections");

void Tell(LPCWSTR text) { MessageBoxW(nullptr, text, OLESTR("Corvane"), MB_OK); }

}  // namespace

// Logs without a collector name.
RasInfo::RasInfo() = default;

int RasInfo::GetRasInfo(LPCWSTR serverName, LPCWSTR reportType, LPCWSTR dbName)
{
    return RunPreparation(m_pProgressDlg,
                          [&] { StoreServerReport(PrefixedServerName(serverName), reportType, dbName); });
}

int RasInfo::Prepare()
{
    m_pProgressDlg->EnableCancel(FALSE);
    if (EqualsNoCase(m_strReportType.c_str(), OLESTR("General"))) EnumerateConnections();
    CBaseInfo::Prepare();  // the status row
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

void RasInfo::EnumerateConnections()
{
    try {
        DWORD size = 0, count = 0;
        DWORD status = RasEnumConnectionsW(nullptr, &size, &count);
        // A list that cannot even be measured is not "no connections": the
        // report says why rather than read as done.
        if (status != ERROR_SUCCESS && status != ERROR_BUFFER_TOO_SMALL) {
            SetErrorMessage(*this, status, kConnectionsItem, OLESTR("EnumerateConnections-1"), 0, WString());
            return;
        }
        // With nothing connected there is nothing to tell; otherwise the
        // buffer holds at least the first record, whose size field is set.
        if (count == 0) return;
        std::vector<BYTE> buffer;
        try {
            buffer.assign(std::max(size, kConnectionRecordSize), 0);
        } catch (const std::bad_alloc&) {
            Tell(OLESTR("Ras Connections Failed"));
            return;
        }
        std::memcpy(buffer.data(), &kConnectionRecordSize, sizeof kConnectionRecordSize);
        size = static_cast<DWORD>(buffer.size());
        count = 0;
        status = RasEnumConnectionsW(reinterpret_cast<LPRASCONNW>(buffer.data()), &size, &count);
        if (status != ERROR_SUCCESS) {
            SetErrorMessage(*this, status, kConnectionsItem, OLESTR("EnumerateConnections-2"), 0, WString());
            return;
        }
        if (count == 0) return;
        Tell(OLESTR("Connections are active"));
        for (DWORD i = 0; i < count; ++i) Tell(OLESTR("ActiveConnections are being enumerated"));
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("EnumerateConnections"), kConnectionsItem);
    }
}

}  // namespace corvane
