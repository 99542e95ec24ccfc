// tblPrivileges: for every user right of the right table (GetAllPrivileges),
// the accounts that hold it in a computer's security authority.  Two
// reports write it: the "User Rights Assignment" report of CPolicyCls and
// the "Privileges" report of UserInfo.  They share the report and the rows
// of one right and differ only in what they pass: their texts, the host
// name written (and asked for the account names), the steps their
// failures are reported with, and where exceptions of one right are
// caught (WriteAccountsWithRight catches none: its caller's handler
// reports what it raises).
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

// What tells the two reports of tblPrivileges apart.
struct PrivilegesReport {
    // The progress text before the server name ("Collecting privileges
    // details for '"); "'..." follows the name.
    WString statusText;
    // The item of a failed policy open and the area of an exception.
    WString area;
    // The step of a failed policy open.
    WString openStep;
    // The operation an exception of the report is named by.
    WString operation;
    // The rows of one right (the collector's GetAccountsWithRight, with
    // the host name and failure step of its report, and its own handler
    // if it has one).
    std::function<int(LSA_HANDLE policy, PLSA_UNICODE_STRING right, const WString& rightText)> accountsWithRight;
};

// The whole report: the progress text shown; the collector's server
// opened with OpenPolicy (access POLICY_LOOKUP_NAMES |
// POLICY_VIEW_LOCAL_INFORMATION, the dialog's window for its reconnect),
// its failure reported with `area` and `openStep`; then every right of
// GetAllPrivileges in the table's order while the run goes on:
// `accountsWithRight`, then the progress position (Cancel enabled and the
// range set to the number of rights first; an empty table writes
// nothing).  An exception ends the report with SetExceptionMessage of
// `operation` and `area`; the remaining rights are not read.
void WritePrivilegesReport(CBaseInfo& collector, CProgressDlg& dialog, const PrivilegesReport& report);

}  // namespace corvane
