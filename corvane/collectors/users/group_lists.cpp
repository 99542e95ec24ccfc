// The "Groups" report: the normal user accounts of the server (tblUsers),
// then its local and its global groups with their members.
#include "corvane/database/my_database.h"
#include "corvane/database/report_row.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/exception_text.h"
#include "corvane/framework/net_enumeration.h"
#include "corvane/framework/progress_dlg.h"
#include "user_info.h"

namespace corvane {

namespace {

const WString kUsersItem = OLESTR("Users");

}  // namespace

void UserInfo::CollectGroups()
{
    const WString server = OLESTR("'") + m_strServerName + OLESTR("'...");
    m_strMessage = OLESTR("Collecting users list for ") + server;
    m_errorLog.WriteLine(m_strMessage);
    if (m_bRunning) CollectListOfUsers();
    m_errorLog.WriteLine(OLESTR("End User Collection List"));

    m_strMessage = OLESTR("Collecting group details for ") + server;
    m_errorLog.WriteLine(m_strMessage);
    m_pProgressDlg->SetStatusText(m_strMessage);
    m_errorLog.WriteLine(OLESTR("End group details collection"));

    m_strMessage = OLESTR("Collecting Local group details for ") + server;
    m_errorLog.WriteLine(m_strMessage);
    if (m_bRunning) CollectLocalGroups();
    m_errorLog.WriteLine(OLESTR("End Local Group collection"));

    m_strMessage = OLESTR("Collecting global group details for ") + server;
    m_errorLog.WriteLine(m_strMessage);
    if (m_bRunning) CollectGlobalGroups();
    m_errorLog.WriteLine(OLESTR("End Global Group collection"));
}

void UserInfo::CollectListOfUsers()
{
    MyDatabase table;
    try {
        m_strMessage = OLESTR("Collecting users for '") + m_strServerName + OLESTR("'...");
        m_pProgressDlg->SetStatusText(m_strMessage);
        const EnumerationSteps steps{kUsersItem, OLESTR("CollectUsers")};
        NetEnumeration users([this](LPBYTE* buffer, LPDWORD read, LPDWORD total, DWORD_PTR* resume) {
            return WithDwordResume(resume, [&](LPDWORD handle) {
                return NetUserEnum(m_strServerName.c_str(), 0, FILTER_NORMAL_ACCOUNT, buffer, MAX_PREFERRED_LENGTH,
                                   read, total, handle);
            });
        });
        users.Start();
        if (!AnsweredAfterReconnect(*this, users, nullptr, nullptr, OwnerWindow(), steps)) return;
        if (!users.HasRecords() && users.Status() == NERR_Success) return;

        m_pProgressDlg->EnableCancel(TRUE);
        if (!m_bRunning) {
            SetErrorMessage(*this, m_dwLastStatus, kUsersItem, steps.step, 0, WString());
            return;
        }
        m_pProgressDlg->SetRange(static_cast<LONG>(users.Total()));
        // One table for the whole list: a table that does not open fails the
        // first row, which ends the step through its handler.
        LONG position = 0;
        ReadAllBatches(*this, users, kUsersItem, steps.step + OLESTR("-1"), [&] {
            for (DWORD i = 0; m_bRunning && i < users.Read(); ++i) {
                m_pProgressDlg->SetPos(position);
                if (position++ == 0) table.Open(m_strDbName, OLESTR("Select * from tblUsers where 1=2"), FALSE);
                ReportRow row;
                row.Text(OLESTR("Server Name"), m_strServerName)
                    .Text(OLESTR("User Name"), TextOf(users.At<USER_INFO_0>(i).usri0_name));
                AddDatabaseRow(table, row);
            }
        });
        table.Close();
    } catch (...) {
        m_strMessage = CurrentExceptionText(OLESTR("CollectListOfUsers"));
        SetErrorMessage(*this, 0, OLESTR("Unspecified error."), kUsersItem, 1, m_strMessage);
    }
}

}  // namespace corvane
