// "Password" and "Account Lockout": the account policy of the server's
// account database (NetUserModalsGet levels 0 and 3), one row each in
// tblPasswordPolicy and tblLockoutPolicy.
#include "corvane/database/my_database.h"
#include "corvane/database/report_row.h"
#include "corvane/framework/decimal_text.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/host_utils.h"
#include "corvane/framework/net_enumeration.h"
#include "corvane/framework/progress_dlg.h"
#include "corvane/server/module_settings.h"
#include "platform/handles.h"
#include "platform/netapi.h"
#include "platform/wtext.h"
#include "policy_cls.h"

namespace corvane {

namespace {

// The two item names go into the reconnect steps, the refused-row reports and the exception
// messages alike, so a failure carries the same label wherever in its report it arises.
const WString kPasswordItem = OLESTR("Password Policy");
const WString kLockoutItem = OLESTR("Account Lockout Policy");
constexpr DWORD kSecondsPerDay = 86400;
constexpr DWORD kSecondsPerMinute = 60;

// Sets the columns of `row` on the table's pending row, then moves the
// progress bar to `position`.
void SetColumnsThenPosition(MyDatabase& table, const ReportRow& row, CProgressDlg& dialog, LONG position)
{
    SetColumns(table, row);
    dialog.SetPos(position);
}

}  // namespace

// Both operands are cast because a signed value divided by a DWORD would be converted back to
// unsigned. 3628800 seconds give 42 days; 0xFFFFFFFF becomes -1 and gives 0, where unsigned
// division would give 49710.
LONG CPolicyCls::PasswordAgeDays(DWORD seconds) { return static_cast<LONG>(seconds) / static_cast<LONG>(kSecondsPerDay); }

WString CPolicyCls::LockoutDurationText(DWORD seconds)
{
    // This test has to precede the division, which would turn 0xFFFFFFFF into 71582788 minutes.
    // Other values lose their odd seconds: 1800 gives "30" and 90 gives "1".
    if (seconds == TIMEQ_FOREVER) return OLESTR("Forever (until admin unlocks)");
    return DecimalText(static_cast<int>(seconds / kSecondsPerMinute));
}

DWORD CPolicyCls::ReadAccountPolicy(DWORD level, LPBYTE* record, const ReconnectSteps& steps)
{
    // The prefixed name is kept in a local because the lambda captures it by reference and reads
    // it again on each attempt CallWithReconnect makes.
    const WString server = PrefixedServerName(m_strServerName.c_str());
    return CallWithReconnect(*this, steps, OwnerWindow(),
                             [&]() -> DWORD { return NetUserModalsGet(server.c_str(), level, record); });
}

bool CPolicyCls::BeginAccountPolicyRow(DWORD level, LPBYTE* record, const WString& statusText, LONG range,
                                       const ReconnectSteps& steps, const WString& query,
                                       MyDatabase& table)
{
    m_strMessage = statusText + m_strServerName + OLESTR("'");
    m_pProgressDlg->SetStatusText(m_strMessage);
    m_pProgressDlg->SetRange(range);
    // The record is read before the table is opened, so a failed read leaves no open table or
    // half-filled row behind and the caller can simply return.
    if (ReadAccountPolicy(level, record, steps) != NERR_Success) return false;
    m_pProgressDlg->EnableCancel(TRUE);
    // The callers' queries end in "where 1=2", which matches no row: the table is opened for
    // adding, not for reading.
    table.Open(m_strDbName, query, FALSE);
    // The new row stays pending when this returns. The caller sets its columns and must then call
    // Update and Close.
    table.AddNew();
    return true;
}

// Fills the one pending row in four steps, each moving the bar by one up to the range of 4 given
// at the start. A column added as its own step needs that range raised too.
void CPolicyCls::GetPasswordPolicy()
{
    try {
        platform::NetBuffer<USER_MODALS_INFO_0> record;
        MyDatabase table;
        const ReconnectSteps steps{kPasswordItem, OLESTR("GetPasswordPolicy"), OLESTR("GetPasswordPolicy-Logingin"),
                                   OLESTR("GatherDetails-ReConnect")};
        // Level 0 must match USER_MODALS_INFO_0: the record travels as LPBYTE, so the compiler
        // cannot notice a mismatch.
        if (!BeginAccountPolicyRow(0, record.put(), OLESTR("Collecting password policy information for '"), 4,
                                   steps, OLESTR("Select * from tblPasswordPolicy where 1=2"), table))
            return;
        ReportRow first;
        first.Text(OLESTR("Host Name"), m_strServerName)
            .Integer(OLESTR("Enforce password history (passwords remembered)"),
                     static_cast<LONG>(record->usrmod0_password_hist_len));
        SetColumnsThenPosition(table, first, *m_pProgressDlg, 1);
        ReportRow maximum;
        maximum.Integer(OLESTR("Maximum password age (days)"), PasswordAgeDays(record->usrmod0_max_passwd_age));
        SetColumnsThenPosition(table, maximum, *m_pProgressDlg, 2);
        ReportRow minimum;
        minimum.Integer(OLESTR("Minimum password age (days)"), PasswordAgeDays(record->usrmod0_min_passwd_age));
        SetColumnsThenPosition(table, minimum, *m_pProgressDlg, 3);
        ReportRow length;
        length.Integer(OLESTR("Minimum password length (characters)"),
                       static_cast<LONG>(record->usrmod0_min_passwd_len));
        SetColumnsThenPosition(table, length, *m_pProgressDlg, 4);
        // Update submits all the columns set above as one row. A refusal is reported and the table
        // is still closed.
        if (!table.Update()) ReportRefusedRow(*this, kPasswordItem, OLESTR("tblPasswordPolicy"), kPasswordItem);
        table.Close();
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetPasswordPolicy"), kPasswordItem);
    }
}

// Works like GetPasswordPolicy, with a three-step row and the level 3 record, which must likewise
// match USER_MODALS_INFO_3.
void CPolicyCls::GetAccountLockoutPolicy()
{
    try {
        platform::NetBuffer<USER_MODALS_INFO_3> record;
        MyDatabase table;
        const ReconnectSteps steps =
            EnumerationSteps{kLockoutItem, OLESTR("GetAccountLockoutPolicy")}.Numbered();
        if (!BeginAccountPolicyRow(3, record.put(), OLESTR("Collecting account lockout policy information for '"), 3,
                                   steps, OLESTR("Select * from tblLockoutPolicy where 1=2"), table))
            return;
        // The duration's text is built in the message text.
        m_strMessage = LockoutDurationText(record->usrmod3_lockout_duration);
        ReportRow first;
        first.Text(OLESTR("Host Name"), m_strServerName).Text(OLESTR("Account lockout duration (minutes)"), m_strMessage);
        SetColumnsThenPosition(table, first, *m_pProgressDlg, 1);
        ReportRow threshold;
        // The threshold is a count and is written unconverted; 0 means that accounts are never
        // locked out.
        threshold.Integer(OLESTR("Account lockout threshold (invalid logon attempts)"),
                          static_cast<LONG>(record->usrmod3_lockout_threshold));
        SetColumnsThenPosition(table, threshold, *m_pProgressDlg, 2);
        ReportRow window;
        // The window arrives in seconds. Dividing before the cast keeps the quotient within LONG
        // for any DWORD, and part minutes are dropped: 1800 gives 30, 119 gives 1.
        window.Integer(OLESTR("Reset Account Lockout Counter After (minutes)"),
                       static_cast<LONG>(record->usrmod3_lockout_observation_window / kSecondsPerMinute));
        SetColumnsThenPosition(table, window, *m_pProgressDlg, 3);
        if (!table.Update()) ReportRefusedRow(*this, kLockoutItem, OLESTR("tblLockoutPolicy"), kLockoutItem);
        table.Close();
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetAccountLockoutPolicy"), kLockoutItem);
    }
}

}  // namespace corvane
