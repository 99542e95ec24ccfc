// The "Privileges" report: for every user right, the accounts that hold it
// in the server's security authority (tblPrivileges).
#include "corvane/collectors/policies/privilege_rows.h"
#include "corvane/framework/error_message.h"
#include "user_info.h"

namespace corvane {

namespace {
const WString kPolicyArea = OLESTR("Policy Information");
}  // namespace

void UserInfo::CollectPrivileges()
{
    // Each right has a handler of its own: an exception ends only its right.
    WritePrivilegesReport(*this, *m_pProgressDlg,
                          {OLESTR("Collecting privileges details for '"), kPolicyArea, OLESTR("CollectPrivileges"),
                           OLESTR("GetPrivileges"),
                           [this](LSA_HANDLE policy, PLSA_UNICODE_STRING right, const WString& text) {
                               return GetAccountsWithRight(policy, right, text);
                           }});
}

int UserInfo::GetAccountsWithRight(LSA_HANDLE policy, PLSA_UNICODE_STRING right, const WString& rightText)
{
    try {
        return WriteAccountsWithRight(*this, policy, right, rightText, m_strServerName,
                                      OLESTR("GetAccountsWithRight-14"));
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetAccountsWithRight"), kPolicyArea);
        return 0;
    }
}

}  // namespace corvane
