// The local groups of the server (tblAllGroups) and the members of each
// (tblGroups), as the server names them.
#include "corvane/database/report_row.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/host_utils.h"
#include "corvane/framework/net_enumeration.h"
#include "corvane/framework/progress_dlg.h"
#include "group_rows.h"
#include "user_info.h"

namespace corvane {

namespace {

const WString kLocalGroupsItem = OLESTR("LocalGroups");

// Fills the columns that a group's member rows have in common. A null comment leaves the
// description column out of the row instead of writing an empty text.
ReportRow& GroupColumns(ReportRow& row, const WString& server, const WString& group, LPCWSTR comment)
{
    row.Text(OLESTR("Host Name"), server).Text(OLESTR("Member of"), group).Text(OLESTR("Group Type"), OLESTR("Local"));
    if (comment) row.Text(OLESTR("Membership Group Description"), comment);
    return row;
}

}  // namespace

void UserInfo::CollectLocalGroups()
{
    try {
        const EnumerationSteps steps{kLocalGroupsItem, OLESTR("CollectLocalGroups")};
        NetEnumeration groups([this](LPBYTE* buffer, LPDWORD read, LPDWORD total, DWORD_PTR* resume) {
            return NetLocalGroupEnum(m_strServerName.c_str(), 1, buffer, MAX_PREFERRED_LENGTH, read, total, resume);
        });
        groups.Start();
        m_pProgressDlg->SetRange(0);
        m_pProgressDlg->SetPos(0);
        m_pProgressDlg->EnableCancel(TRUE);
        if (!AnsweredAfterReconnect(*this, groups, nullptr, nullptr, OwnerWindow(), steps)) return;
        // Success without any records is logged and ends the step before StoreGroups, so it leaves
        // no error row.
        if (!groups.HasRecords() && groups.Status() == NERR_Success) {
            m_errorLog.WriteLine(OLESTR("CollectLocalGroups-data is null"));
            return;
        }
        // The pair holds raw pointers taken from the record; StoreGroups uses them for the group
        // row and the member step before it moves on to the next record.
        StoreGroups(
            groups, kLocalGroupsItem, steps.step + OLESTR("-1"),
            [&](DWORD i) {
                const LOCALGROUP_INFO_1& group = groups.At<LOCALGROUP_INFO_1>(i);
                return std::pair<LPCWSTR, LPCWSTR>(group.lgrpi1_name, group.lgrpi1_comment);
            },
            &UserInfo::CollectLocalGroupMembers);
    } catch (...) {
        // An exception is filed under the item "Users" and the step name GetLocalGroups, unlike a
        // list that fails, which is filed under "LocalGroups".
        SetExceptionMessage(*this, OLESTR("GetLocalGroups"), OLESTR("Users"));
    }
}

void UserInfo::CollectLocalGroupMembers(const WString& group, LPCWSTR comment)
{
    // The table opens with the first row, so a group without members opens none.
    MemberRows rows(*this, OLESTR("CollectLocalGroupMembers"));
    NetEnumeration members([&](LPBYTE* buffer, LPDWORD read, LPDWORD total, DWORD_PTR* resume) {
        return NetLocalGroupGetMembers(m_strServerName.c_str(), group.c_str(), 1, buffer, MAX_PREFERRED_LENGTH, read,
                                       total, resume);
    });
    members.Start();
    // Holds the result of the first call, or that of the whole batch loop once the first call has
    // answered. A batch that fails later therefore still leads to the placeholder below, after the
    // rows already written.
    NET_API_STATUS status = members.Status();
    if (members.Answered()) {
        status = members.ForEachBatch([this] { return m_bRunning != 0; }, [&] {
            for (DWORD i = 0; m_bRunning && i < members.Read(); ++i) {
                const LOCALGROUP_MEMBERS_INFO_1& member = members.At<LOCALGROUP_MEMBERS_INFO_1>(i);
                ReportRow row;
                GroupColumns(row, m_strServerName, group, comment);
                const DWORD use = member.lgrmi1_sidusage;
                // Other SID kinds, such as a deleted or an unknown account, get "Unknown Account"
                // and no display name; their SID is not looked up.
                if (use == SidTypeUser || use == SidTypeGroup || use == SidTypeWellKnownGroup) {
                    WString account;
                    GetAccountNameFromSid(account, m_strServerName.c_str(), member.lgrmi1_sid);
                    row.Text(OLESTR("Display Name"), TextOf(member.lgrmi1_name)).Text(OLESTR("Account Name"), account);
                } else {
                    row.Text(OLESTR("Account Name"), OLESTR("Unknown Account"));
                }
                rows.Add(row, TextOf(member.lgrmi1_name));
            }
        });
    }
    // Members that cannot be read leave the group's placeholder row and are
    // reported.
    if (status != NERR_Success) {
        // This row has no "Display Name", which sets it apart from the row of a resolved member.
        ReportRow row;
        row.Text(OLESTR("Host Name"), m_strServerName)
            .Text(OLESTR("Member of"), group)
            .Text(OLESTR("Group Type"), OLESTR("Local"))
            .Text(OLESTR("Account Name"), OLESTR("None"));
        if (comment) row.Text(OLESTR("Membership Group Description"), comment);
        rows.Placeholder(row, status, group);
    }
}

}  // namespace corvane
