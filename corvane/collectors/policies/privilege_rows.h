// tblPrivileges: for every user right of the right table (GetAllPrivileges),
// the accounts that hold it in a computer's security authority.  Two
// reports write it: the "User Rights Assignment" report of CPolicyCls and
// the "Privileges" report of UserInfo.  They share these two pieces and
// differ only in what they pass: the host name written (and asked for the
// account names), the step their failures are reported with, and where they
// catch exceptions (neither piece catches any: the caller's handler reports
// what they raise).
#pragma once

#include <functional>

#include "corvane/framework/base_info.h"
#include "platform/security.h"

namespace corvane {

class CProgressDlg;

// The rows of one right: LsaEnumerateAccountsWithUserRight on `policy` for
// `right`; per account, while the run goes on, one row with "Host Name" =
// `hostName`, "Privilege" = `rightText` and "User Name" = the account's name
// as `hostName` resolves it ("DOMAIN\name", or "Unknown Account"); one row
// with "User Name" "None" when the list comes back empty.  No row and no
// report when no account holds the right (ERROR_NO_MORE_ITEMS); any other
// failure is reported with the item "Privilege:" + `rightText` and
// `failureStep`.  The table is open for this right's rows only.  Answers 1
// when the accounts could be listed, else 0.
int WriteAccountsWithRight(CBaseInfo& collector, LSA_HANDLE policy, PLSA_UNICODE_STRING right,
                           const WString& rightText, const WString& hostName, const WString& failureStep);

// Every right of GetAllPrivileges in the table's order while the run goes
// on: `accountsWithRight(name, text)`, then the progress position.  Cancel
// is enabled and the range set to the number of rights first; an empty
// table does nothing.
void ForEachUserRight(CBaseInfo& collector, CProgressDlg& dialog,
                      const std::function<void(PLSA_UNICODE_STRING right, const WString& rightText)>& accountsWithRight);

}  // namespace corvane
