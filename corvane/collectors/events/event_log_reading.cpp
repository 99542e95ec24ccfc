// Opening the log (with the reconnect after access denied or a logon
// failure), its record count, and the records one by one out of the record
// buffer.
#include "corvane/collectors/events/event_info.h"
#include "corvane/collectors/events/event_record.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/net_enumeration.h"
#include "corvane/framework/progress_dlg.h"

namespace corvane {

namespace {

const WString kLogItem = OLESTR("EventLog");
const WString kRecordItem = OLESTR("Event Record");
const WString kReadStep = OLESTR("ReadNextRecord");

// Room for many records a read; the buffer grows when one needs more.
constexpr DWORD kRecordBufferStart = 0x10000;

}  // namespace

int EventInfo::LoadEventLog()
{
    try {
        const auto open = [&]() -> DWORD {
            m_hEventLog.reset(IsSavedLog() ? OpenBackupEventLogW(m_strServerName.c_str(), m_strEventLogFile.c_str())
                                           : OpenEventLogW(m_strServerName.c_str(), m_strReportType.c_str()));
            if (m_hEventLog) return ERROR_SUCCESS;
            const DWORD status = GetLastError();
            return status != ERROR_SUCCESS ? status : ERROR_INVALID_HANDLE;
        };
        const ReconnectSteps steps{kLogItem, OLESTR("LoadEventLog-1"), OLESTR("LoadEventLog-2"),
                                   OLESTR("LoadEventLog-3")};
        return CallWithReconnect(*this, steps, m_pProgressDlg->GetSafeHwnd(), open) == ERROR_SUCCESS ? 1 : 0;
    } catch (...) {
        // Nothing is open after an exception: the report ends here rather
        // than reading a log it does not have.
        m_hEventLog.reset();
        SetExceptionMessage(*this, OLESTR("LoadEventLog"), kArea);
        return 0;
    }
}

int EventInfo::GetEventRecordCount()
{
    try {
        DWORD count = 0;
        if (!GetNumberOfEventLogRecords(m_hEventLog.handle(), &count)) {
            // Nothing can be read without the count: the report says why.
            m_dwLastStatus = GetLastError();
            SetErrorMessage(*this, m_dwLastStatus, kLogItem, OLESTR("GetEventRecordCount"), 0, WString());
            return 0;
        }
        m_dwRecordCount = count;
        return 1;
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetEventRecordCount"), kArea);
        return 0;
    }
}

int EventInfo::ReadNextRecord()
{
    try {
        // The next record of the last read, while it delivered more.
        if (const EVENTLOGRECORD* current = CurrentRecord()) {
            m_dwRecordOffset += current->Length;
            if (m_dwRecordOffset < m_dwBytesInBuffer) {
                if (IsWholeRecord(m_recordBuffer.data() + m_dwRecordOffset, m_dwBytesInBuffer - m_dwRecordOffset))
                    return 1;
                SetErrorMessage(*this, ERROR_INVALID_DATA, kRecordItem, kReadStep, 0, WString());
                m_dwBytesInBuffer = 0;
                return 0;
            }
            m_dwBytesInBuffer = 0;
            m_dwRecordOffset = 0;
        }
        if (m_dwRecordBufferSize < kRecordBufferStart) {
            m_recordBuffer.resize(kRecordBufferStart);
            m_dwRecordBufferSize = kRecordBufferStart;
        }
        auto read = [&] {
            DWORD bytesRead = 0, needed = 0;
            if (!ReadEventLogW(m_hEventLog.handle(), EVENTLOG_SEQUENTIAL_READ | EVENTLOG_FORWARDS_READ, 0,
                               m_recordBuffer.data(), m_dwRecordBufferSize, &bytesRead, &needed)) {
                m_dwLastStatus = GetLastError();
                return needed;
            }
            if (!IsWholeRecord(m_recordBuffer.data(), bytesRead) || bytesRead > m_dwRecordBufferSize) {
                m_dwLastStatus = ERROR_INVALID_DATA;
                return DWORD{0};
            }
            m_dwLastStatus = ERROR_SUCCESS;
            m_dwBytesInBuffer = bytesRead;
            m_dwRecordOffset = 0;
            return DWORD{0};
        };
        const DWORD needed = read();
        if (m_dwLastStatus == ERROR_SUCCESS) return 1;
        if (m_dwLastStatus != ERROR_INSUFFICIENT_BUFFER) {
            // The end of the log ends the reading; any other failure is the
            // report's too, so a log cut short never reads as complete.
            if (m_dwLastStatus != ERROR_HANDLE_EOF)
                SetErrorMessage(*this, m_dwLastStatus, kRecordItem, kReadStep, 0, WString());
            return 0;
        }
        if (needed > m_dwRecordBufferSize) {
            m_recordBuffer.resize(needed);
            m_dwRecordBufferSize = needed;
        }
        read();
        if (m_dwLastStatus == ERROR_SUCCESS) return 1;
        SetErrorMessage(*this, m_dwLastStatus, kRecordItem, kReadStep, 0, WString());
        return 0;
    } catch (...) {
        m_dwBytesInBuffer = 0;
        SetExceptionMessage(*this, OLESTR("ReadNextRecord"), kArea);
        return 0;
    }
}

}  // namespace corvane
