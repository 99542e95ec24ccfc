// "User Rights Assignment": for every right of the right table, the
// accounts of the server's security authority that hold it (tblPrivileges,
// written by privilege_rows.h as the users' "Privileges" report writes it).
#include "corvane/framework/error_message.h"
#include "corvane/framework/host_utils.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/handles.h"
#include "policy_cls.h"
#include "privilege_rows.h"

namespace corvane {

namespace {
const WString kRightsArea = OLESTR("User Rights Assignment Policy");
}  // namespace

void CPolicyCls::UserRightAssignmentPolicy()
{
    try {
        const WString server = m_strServerName;
        m_strMessage = OLESTR("Collecting user rights assignment policy for '") + m_strServerName + OLESTR("'...");
        m_pProgressDlg->SetStatusText(m_strMessage);
        platform::LsaPolicy policy;
        m_dwLastStatus =
            OpenPolicy(server.c_str(), POLICY_LOOKUP_NAMES | POLICY_VIEW_LOCAL_INFORMATION, policy.put(), OwnerWindow());
        if (m_dwLastStatus != ERROR_SUCCESS) {
            SetErrorMessage(*this, m_dwLastStatus, kRightsArea, OLESTR("GetUserRightAssignmentPolicy"), 0, WString());
            return;
        }
        // An empty right table writes nothing; the handle is closed either way.
        ForEachUserRight(*this, *m_pProgressDlg, [&](PLSA_UNICODE_STRING right, const WString& text) {
            GetAccountsWithRight(policy.handle(), right, text);
        });
    } catch (...) {
        // GetAccountsWithRight has no handler of its own: its exception ends
        // the report here, and the remaining rights are not read.
        SetExceptionMessage(*this, OLESTR("UserRightAssignmentPolicy"), kRightsArea);
    }
}

int CPolicyCls::GetAccountsWithRight(LSA_HANDLE policy, PLSA_UNICODE_STRING right, const WString& rightText)
{
    return WriteAccountsWithRight(*this, policy, right, rightText, m_strServerName, OLESTR("GetAccountsWithRight"));
}

}  // namespace corvane
