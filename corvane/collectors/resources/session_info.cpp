// The current-sessions report ("Current Sessions"): the network sessions
// open on the server, read at level 502 batch by batch through the resume
// handle and written to tblCurrent, with the counts and seconds as
// floating-point values.
//
// Each batch is asked for with a preferred length of one kilobyte.  A
// server that cannot fit even one session into it answers
// ERROR_INSUFFICIENT_BUFFER, and the length grows by a kilobyte for the
// next try, up to kLargestBatch: no session record needs more, so a server
// still answering so is reported rather than asked forever.  A batch that
// says more follows but gives nothing would be answered alike forever, so
// it is reported too.  The first access denied of the run connects the
// server once; a later one is reported.
#include "corvane/collectors/resources/resource_info.h"
#include "corvane/collectors/resources/resource_table.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/handles.h"
#include "platform/netapi.h"

namespace corvane {

namespace {

const WCHAR kSessionArea[] = OLESTR("Session Information");
constexpr DWORD kBatchStep = 1024;
constexpr DWORD kLargestBatch = 64 * 1024;

}  // namespace

void ResourceInfo::GetSessionInfo()
{
    try {
        WString server = m_strServerName;
        m_dwLastStatus = ERROR_SUCCESS;
        m_strMessage = OLESTR("Collecting Current Session details for '") + m_strServerName + OLESTR("'...");
        m_pProgressDlg->SetStatusText(m_strMessage);

        DWORD preferred = kBatchStep;
        DWORD resume = 0;
        bool deniedBefore = false;
        ResourceTable table(*this, OLESTR("tblCurrent"), OLESTR("GetSessionInfo"), kSessionArea);
        for (;;) {
            platform::NetBuffer<SESSION_INFO_502> sessions;
            DWORD read = 0;
            DWORD total = 0;
            auto list = [&]() -> DWORD {
                return NetSessionEnum(server.data(), nullptr, nullptr, 502, sessions.put(), preferred, &read, &total,
                                      &resume);
            };
            DWORD status = m_dwLastStatus = list();
            if (status == ERROR_ACCESS_DENIED && !deniedBefore) {
                deniedBefore = true;
                const std::optional<DWORD> repeated =
                    ConnectAfterDenial(status, kSessionArea, OLESTR("GetSessionInfo"), list);
                if (!repeated) return;
                status = *repeated;
            }
            if (status == ERROR_INSUFFICIENT_BUFFER && preferred < kLargestBatch) {
                preferred += kBatchStep;
                continue;
            }
            if (status != NERR_Success && status != ERROR_MORE_DATA) {
                SetErrorMessage(*this, status, kSessionArea, OLESTR("GetSessionInfo-3"), 0, WString());
                return;
            }

            table.TakeRecordset();
            m_pProgressDlg->SetRange(static_cast<LONG>(read));
            m_pProgressDlg->EnableCancel(TRUE);
            for (DWORD i = 0; m_bRunning && i < read; ++i) {
                const SESSION_INFO_502& session = sessions.get()[i];
                const WString client = TextOf(session.sesi502_cname);
                ReportRow row;
                row.Text(OLESTR("Host Name"), m_strServerName)
                    .Text(OLESTR("Client"), client)
                    .Text(OLESTR("User"), TextOf(session.sesi502_username))
                    .Real(OLESTR("Opens"), static_cast<double>(session.sesi502_num_opens))
                    .Real(OLESTR("Time"), static_cast<double>(session.sesi502_time))
                    .Real(OLESTR("Idle Time"), static_cast<double>(session.sesi502_idle_time));
                if (!table.Write(row, client)) return;
                m_pProgressDlg->SetPos(static_cast<LONG>(i));
            }
            table.Close();
            // A cancelled run stops asking for batches.
            if (status != ERROR_MORE_DATA || !m_bRunning) return;
            if (read == 0) {
                SetErrorMessage(*this, status, kSessionArea, OLESTR("GetSessionInfo-3"), 0, WString());
                return;
            }
        }
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetSessionInfo"), kSessionArea);
    }
}

}  // namespace corvane
