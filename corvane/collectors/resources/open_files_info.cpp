// The open-files report ("Open Files"): the files the server's clients hold
// open, read at level 3 and written to tblOpenFiles with the lock count as a
// floating-point value and the access each was opened for as "Yes"/"No".
//
// The list is asked for all at once, but a server may still hand it out in
// batches (ERROR_MORE_DATA with a resume handle): it is read to its end, so
// a long list is never reported as a failure nor cut short.  After access
// denied the server is connected once and asked again; a second refusal is
// reported, so the report never reads as done without its rows.
#include "corvane/collectors/resources/resource_info.h"
#include "corvane/collectors/resources/resource_table.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/net_enumeration.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/netapi.h"

namespace corvane {

namespace {

const WCHAR kOpenFilesArea[] = OLESTR("Open files information");

WString YesNo(DWORD permissions, DWORD bit) { return (permissions & bit) ? OLESTR("Yes") : OLESTR("No"); }

}  // namespace

void ResourceInfo::GetOpenFilesInfo()
{
    WString server = m_strServerName;
    NetEnumeration files([&server](LPBYTE* buffer, LPDWORD read, LPDWORD total, DWORD_PTR* resume) {
        return NetFileEnum(server.data(), nullptr, nullptr, 3, buffer, MAX_PREFERRED_LENGTH, read, total, resume);
    });
    bool listed = false;
    try {
        m_strMessage = OLESTR("Collecting Open file details for '") + m_strServerName + OLESTR("'...");
        m_pProgressDlg->SetStatusText(m_strMessage);
        files.Start();
        m_dwLastStatus = files.Status();
        if (files.Status() == ERROR_ACCESS_DENIED) {
            const auto again = [&]() -> DWORD { return files.Start(); };
            if (!ConnectAfterDenial(files.Status(), kOpenFilesArea, OLESTR("GetOpenFilesInfo"), again)) return;
            if (!files.Answered()) {
                SetErrorMessage(*this, files.Status(), kOpenFilesArea, OLESTR("GetOpenFilesInfo-3"), 0, WString());
                return;
            }
        } else if (!files.Answered()) {
            SetErrorMessage(*this, files.Status(), kOpenFilesArea, OLESTR("GetOpenFilesInfo-1"), 0, WString());
            return;
        }
        listed = true;
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetOpenFilesInfo-1"), kOpenFilesArea);
    }
    if (!listed) return;

    try {
        ResourceTable table(*this, OLESTR("tblOpenFiles"), OLESTR("GetOpenFilesInfo"), kOpenFilesArea);
        table.TakeRecordset();
        m_pProgressDlg->SetRange(static_cast<LONG>(files.Total()));
        m_pProgressDlg->EnableCancel(TRUE);
        bool writable = true;
        LONG position = 0;
        const NET_API_STATUS ended = files.ForEachBatch([&] { return m_bRunning && writable; }, [&] {
            for (DWORD i = 0; writable && m_bRunning && i < files.Read(); ++i) {
                const FILE_INFO_3& file = files.At<FILE_INFO_3>(i);
                const WString path = TextOf(file.fi3_pathname);
                ReportRow row;
                row.Text(OLESTR("Host Name"), m_strServerName)
                    .Text(OLESTR("Open File"), path)
                    .Text(OLESTR("Accessed By"), TextOf(file.fi3_username))
                    .Real(OLESTR("Locks"), static_cast<double>(file.fi3_num_locks))
                    .Text(OLESTR("Read"), YesNo(file.fi3_permissions, PERM_FILE_READ))
                    .Text(OLESTR("Write"), YesNo(file.fi3_permissions, PERM_FILE_WRITE))
                    .Text(OLESTR("Create"), YesNo(file.fi3_permissions, PERM_FILE_CREATE));
                writable = table.Write(row, path);
                m_pProgressDlg->SetPos(position++);
            }
        });
        table.Close();
        if (ended != NERR_Success) {
            m_dwLastStatus = ended;
            SetErrorMessage(*this, ended, kOpenFilesArea, OLESTR("GetOpenFilesInfo-1"), 0, WString());
        }
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetOpenFilesInfo-2"), kOpenFilesArea);
    }
}

}  // namespace corvane
