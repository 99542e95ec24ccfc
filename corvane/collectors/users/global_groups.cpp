// The global groups of the server (tblAllGroups) and the members of each
// (tblGroups).
#include "corvane/collectors/domain/domain_controller.h"
#include "corvane/database/report_row.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/net_enumeration.h"
#include "corvane/framework/progress_dlg.h"
#include "group_rows.h"
#include "user_info.h"

namespace corvane {

// Walks the server's groups and hands each to CollectGlobalGroupMembers through StoreGroups. If
// the first request gets no answer, one error is reported and no group is stored. The catch keeps
// exceptions from leaving the method and turns them into a message.
void UserInfo::CollectGlobalGroups()
{
    try {
        const WString item = OLESTR("GlobalGroups");
        const WString step = OLESTR("CollectGlobalGroups");
        // Level 1 brings name and comment. `resume` carries the position from one request to the
        // next, so a long list is continued and not begun again.
        NetEnumeration groups([this](LPBYTE* buffer, LPDWORD read, LPDWORD total, DWORD_PTR* resume) {
            return NetGroupEnum(m_strServerName.c_str(), 1, buffer, MAX_PREFERRED_LENGTH, read, total, resume);
        });
        groups.Start();
        m_pProgressDlg->EnableCancel(TRUE);
        m_dwLastStatus = groups.Status();
        if (!groups.Answered()) {
            SetErrorMessage(*this, groups.Status(), item, step, 0, WString());
            return;
        }
        StoreGroups(
            groups, item, step,
            [&](DWORD i) {
                // The pair holds the entry's own pointers, not copies, so it must not be used
                // after the buffer they point into is released.
                const GROUP_INFO_1& group = groups.At<GROUP_INFO_1>(i);
                return std::pair<LPCWSTR, LPCWSTR>(group.grpi1_name, group.grpi1_comment);
            },
            &UserInfo::CollectGlobalGroupMembers);
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("CollectGlobalGroups"), OLESTR("Users"));
    }
}

void UserInfo::CollectGlobalGroupMembers(const WString& group, LPCWSTR comment)
{
    // Asked for every group; only its failure is of use (an error row).
    WString controller;
    GetDomainController(controller);

    MemberRows rows(*this, OLESTR("CollectGlobalGroupMembers"));
    NetEnumeration members([&](LPBYTE* buffer, LPDWORD read, LPDWORD total, DWORD_PTR* resume) {
        return NetGroupGetUsers(m_strServerName.c_str(), group.c_str(), 0, buffer, MAX_PREFERRED_LENGTH, read, total,
                                resume);
    });
    members.Start();
    NET_API_STATUS status = members.Status();
    // ForEachBatch replaces the first status with its own result, so a failure in a later batch
    // also reaches the check below. m_bRunning is tested between batches and again before each
    // member, which lets a stop take effect inside a long batch.
    if (members.Answered()) {
        status = members.ForEachBatch([this] { return m_bRunning != 0; }, [&] {
            for (DWORD i = 0; m_bRunning && i < members.Read(); ++i) {
                // Level 0 returns names only, which is why "Account Name" and "Display Name" get
                // the same text.
                const WString name = TextOf(members.At<GROUP_USERS_INFO_0>(i).grui0_name);
                ReportRow row;
                row.Text(OLESTR("Host Name"), m_strServerName).Text(OLESTR("Member of"), group);
                // A null comment leaves the column out of the row.
                if (comment) row.Text(OLESTR("Membership Group Description"), comment);
                row.Text(OLESTR("Group Type"), OLESTR("Global"))
                    .Text(OLESTR("Account Name"), name)
                    .Text(OLESTR("Display Name"), name);
                rows.Add(row, name);
            }
        });
    }
    // On failure the group still gets a row, with "None" as its member. Members added before a
    // late failure are not taken back here, and an empty group read successfully gets no such row.
    if (status != NERR_Success) {
        ReportRow row;
        row.Text(OLESTR("Host Name"), m_strServerName)
            .Text(OLESTR("Member of"), group)
            .Text(OLESTR("Group Type"), OLESTR("Global"))
            .Text(OLESTR("Account Name"), OLESTR("None"))
            .Text(OLESTR("Display Name"), OLESTR("None"));
        rows.Placeholder(row, status, group);
    }
}

int UserInfo::GetDomainController(WString& controller) { return FindDomainController(*this, controller); }

}  // namespace corvane
