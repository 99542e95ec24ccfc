// The "Groups" report: the normal user accounts of the server (tblUsers),
// then its local and its global groups with their members.
#include "corvane/database/my_database.h"
#include "corvane/database/report_row.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/net_enumeration.h"
#include "corvane/framework/progress_dlg.h"
#include "group_rows.h"
#include "user_info.h"

namespace corvane {

namespace {

const WString kUsersItem = OLESTR("Users");

}  // namespace

void UserInfo::CollectGroups()
{
    // Each list between its trace lines; the group details only set the
    // progress text that stays for the rest of the report.
    struct Part {
        const WCHAR* start;
        const WCHAR* end;
        void (UserInfo::*list)();
    };
    const Part parts[] = {
        {OLESTR("Collecting users list for '"), OLESTR("End User Collection List"), &UserInfo::CollectListOfUsers},
        {OLESTR("Collecting group details for '"), OLESTR("End group details collection"), nullptr},
        {OLESTR("Collecting Local group details for '"), OLESTR("End Local Group collection"),
         &UserInfo::CollectLocalGroups},
        {OLESTR("Collecting global group details for '"), OLESTR("End Global Group collection"),
         &UserInfo::CollectGlobalGroups},
    };
    for (const Part& part : parts) {
        m_strMessage = part.start + m_strServerName + OLESTR("'...");
        m_errorLog.WriteLine(m_strMessage);
        if (!part.list)
            m_pProgressDlg->SetStatusText(m_strMessage);
        else if (m_bRunning)
            (this->*part.list)();
        m_errorLog.WriteLine(part.end);
    }
}

void UserInfo::CollectListOfUsers()
{
    MyDatabase table;
    try {
        m_strMessage = OLESTR("Collecting users for '") + m_strServerName + OLESTR("'...");
        m_pProgressDlg->SetStatusText(m_strMessage);
        NetEnumeration users;
        if (!StartUserList(users)) return;
        // One table for the whole list: a table that does not open fails the
        // first row, which ends the step through its handler; a row the
        // database refuses is reported.
        ForEachUser(users, [&](LPCWSTR name, LONG position) {
            if (position == 0) table.Open(m_strDbName, OLESTR("Select * from tblUsers where 1=2"), FALSE);
            ReportRow row;
            row.Text(OLESTR("Server Name"), m_strServerName).Text(OLESTR("User Name"), TextOf(name));
            if (!AddDatabaseRow(table, row)) ReportRefusedRow(*this, TextOf(name), OLESTR("tblUsers"), kUsersItem);
        });
        table.Close();
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("CollectListOfUsers"), kUsersItem);
    }
}

void UserInfo::StoreGroups(NetEnumeration& groups, const WString& item, const WString& failureStep,
                           const std::function<std::pair<LPCWSTR, LPCWSTR>(DWORD)>& group,
                           void (UserInfo::*members)(const WString&, LPCWSTR))
{
    m_pProgressDlg->SetRange(static_cast<LONG>(groups.Total()));
    LONG position = 0;
    ReadAllBatches(*this, groups, item, failureStep, [&] {
        for (DWORD i = 0; m_bRunning && i < groups.Read(); ++i) {
            const auto [name, comment] = group(i);
            StoreGroupRow(*this, TextOf(name), comment);
            if (m_bRunning) (this->*members)(TextOf(name), comment);
            m_pProgressDlg->SetPos(position++);
        }
    });
}

}  // namespace corvane
