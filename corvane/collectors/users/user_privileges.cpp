// The "Privileges" report: for every user right, the accounts that hold it
// in the server's security authority (tblPrivileges).
#include "corvane/collectors/policies/privilege_rows.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/exception_text.h"
#include "corvane/framework/host_utils.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/handles.h"
#include "user_info.h"

namespace corvane {

namespace {
const WString kPolicyArea = OLESTR("Policy Information");
}  // namespace

void UserInfo::CollectPrivileges()
{
    try {
        m_strMessage = OLESTR("Collecting privileges details for '") + m_strServerName + OLESTR("'...");
        m_pProgressDlg->SetStatusText(m_strMessage);
        platform::LsaPolicy policy;
        m_dwLastStatus = OpenPolicy(m_strServerName.c_str(), POLICY_LOOKUP_NAMES | POLICY_VIEW_LOCAL_INFORMATION,
                                    policy.put(), OwnerWindow());
        if (m_dwLastStatus != ERROR_SUCCESS) {
            SetErrorMessage(*this, m_dwLastStatus, kPolicyArea, OLESTR("CollectPrivileges"), 0, WString());
            return;
        }
        ForEachUserRight(*this, *m_pProgressDlg, [&](PLSA_UNICODE_STRING right, const WString& text) {
            GetAccountsWithRight(policy.handle(), right, text);
        });
    } catch (...) {
        m_strMessage = CurrentExceptionText(OLESTR("GetPrivileges"));
        SetErrorMessage(*this, 0, OLESTR("Unspecified error."), kPolicyArea, 1, m_strMessage);
    }
}

int UserInfo::GetAccountsWithRight(LSA_HANDLE policy, PLSA_UNICODE_STRING right, const WString& rightText)
{
    try {
        return WriteAccountsWithRight(*this, policy, right, rightText, m_strServerName,
                                      OLESTR("GetAccountsWithRight-14"));
    } catch (...) {
        m_strMessage = CurrentExceptionText(OLESTR("GetAccountsWithRight"));
        SetErrorMessage(*this, 0, OLESTR("Unspecified error."), kPolicyArea, 1, m_strMessage);
        return 0;
    }
}

}  // namespace corvane
