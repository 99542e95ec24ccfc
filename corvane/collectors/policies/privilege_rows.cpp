/*
 * Writes the accounts that hold each user right to tblPrivileges. WritePrivilegesReport opens the
 * server's policy once, fetches the list of rights and passes each with the shared handle to the
 * report's accountsWithRight callback. WriteAccountsWithRight works on such an open handle and
 * turns one right into its rows. Both loops check m_bRunning before each item, so a stopped run
 * keeps the rows already written.
 */
#include "privilege_rows.h"

#include <vector>

#include "corvane/database/my_database.h"
#include "corvane/database/report_row.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/host_utils.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/handles.h"

namespace corvane {

namespace {

// A row the database refuses is reported with the right's item, so the
// list of holders does not read as complete.
void StoreRow(CBaseInfo& collector, MyDatabase& table, const WString& hostName, const WString& rightText,
              const WString& userName, const WString& failureStep)
{
    ReportRow row;
    row.Text(OLESTR("Host Name"), hostName).Text(OLESTR("Privilege"), rightText).Text(OLESTR("User Name"), userName);
    if (!AddDatabaseRow(table, row))
        ReportRefusedRow(collector, OLESTR("Privilege:") + rightText, OLESTR("tblPrivileges"), failureStep);
}

}  // namespace

int WriteAccountsWithRight(CBaseInfo& collector, LSA_HANDLE policy, PLSA_UNICODE_STRING right,
                           const WString& rightText, const WString& hostName, const WString& failureStep)
{
    // The Sid pointers used in the loop below point into this buffer, so it has to outlive the
    // loop.
    platform::LsaMemory<LSA_ENUMERATION_INFORMATION> accounts;
    ULONG count = 0;
    // Success converts to ERROR_SUCCESS, so the Windows code alone decides.
    const DWORD code = LsaNtStatusToWinError(LsaEnumerateAccountsWithUserRight(policy, right, accounts.put(), &count));
    if (code != ERROR_SUCCESS) {
        // This case adds no row and reports no error. The "None" row below is written only when
        // the call succeeds with a count of zero.
        if (code == ERROR_NO_MORE_ITEMS) return 0;  // nobody holds it
        collector.m_strMessage = OLESTR("Privilege:") + rightText;
        SetErrorMessage(collector, code, collector.m_strMessage, failureStep, 0, WString());
        return 0;
    }

    MyDatabase table;
    table.Open(collector.m_strDbName, OLESTR("Select * from tblPrivileges where 1=2"), FALSE);
    if (count == 0) {
        StoreRow(collector, table, hostName, rightText, OLESTR("None"), failureStep);
    } else {
        for (ULONG i = 0; collector.m_bRunning && i < count; ++i) {
            // The account name is put in the collector's m_strMessage, replacing the text there,
            // so it must be stored before the next pass overwrites it.
            GetAccountNameFromSid(collector.m_strMessage, hostName.c_str(), accounts[i].Sid);
            StoreRow(collector, table, hostName, rightText, collector.m_strMessage, failureStep);
        }
    }
    table.Close();
    // The result is 1 even if a row was refused or the loop was stopped early; it tells only that
    // the accounts could be listed.
    return 1;
}

void WritePrivilegesReport(CBaseInfo& collector, CProgressDlg& dialog, const PrivilegesReport& report)
{
    try {
        collector.m_strMessage = report.statusText + collector.m_strServerName + OLESTR("'...");
        dialog.SetStatusText(collector.m_strMessage);
        // The name is passed whole, however long (a copy: the open may be
        // given a name it writes to).
        const WString server = collector.m_strServerName;
        platform::LsaPolicy policy;
        // LsaEnumerateAccountsWithUserRight needs both of these access rights on the handle.
        collector.m_dwLastStatus = OpenPolicy(server.c_str(), POLICY_LOOKUP_NAMES | POLICY_VIEW_LOCAL_INFORMATION,
                                              policy.put(), dialog.GetSafeHwnd());
        if (collector.m_dwLastStatus != ERROR_SUCCESS) {
            SetErrorMessage(collector, collector.m_dwLastStatus, report.area, report.openStep, 0, WString());
            return;
        }
        std::vector<LsaString> rights;
        std::vector<WString> texts;
        DWORD count = 0;
        GetAllPrivileges(rights, texts, count);
        if (count == 0) return;  // the handle is closed all the same
        dialog.EnableCancel(TRUE);
        dialog.SetRange(static_cast<LONG>(count));
        for (DWORD i = 0; collector.m_bRunning && i < count; ++i) {
            // The two lists run in parallel: rights[i] is what the authority is asked for and
            // texts[i] is its wording. The callback borrows the handle, which must stay open for
            // the whole loop.
            report.accountsWithRight(policy.handle(), rights[i].get(), texts[i]);
            dialog.SetPos(static_cast<LONG>(i));
        }
    } catch (...) {
        SetExceptionMessage(collector, report.operation, report.area);
    }
}

}  // namespace corvane
