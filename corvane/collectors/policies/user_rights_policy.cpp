// "User Rights Assignment": for every right of the right table, the
// accounts of the server's security authority that hold it (tblPrivileges,
// written by privilege_rows.h as the users' "Privileges" report writes it).
#include "policy_cls.h"
#include "privilege_rows.h"

namespace corvane {

namespace {
const WString kRightsArea = OLESTR("User Rights Assignment Policy");
}  // namespace

void CPolicyCls::UserRightAssignmentPolicy()
{
    // GetAccountsWithRight has no handler of its own: its exception ends
    // the report in the report's handler, and the remaining rights are not
    // read.
    WritePrivilegesReport(*this, *m_pProgressDlg,
                          {OLESTR("Collecting user rights assignment policy for '"), kRightsArea,
                           OLESTR("GetUserRightAssignmentPolicy"), OLESTR("UserRightAssignmentPolicy"),
                           [this](LSA_HANDLE policy, PLSA_UNICODE_STRING right, const WString& text) {
                               return GetAccountsWithRight(policy, right, text);
                           }});
}

int CPolicyCls::GetAccountsWithRight(LSA_HANDLE policy, PLSA_UNICODE_STRING right, const WString& rightText)
{
    return WriteAccountsWithRight(*this, policy, right, rightText, m_strServerName, OLESTR("GetAccountsWithRight"));
}

}  // namespace corvane
