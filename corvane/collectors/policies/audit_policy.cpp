// "Audit": whether each audit category of the server's security authority
// logs successes and failures, nine rows in tblAuditPolicy in a fixed order.
#include <iterator>

#include "corvane/database/my_database.h"
#include "corvane/database/report_row.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/host_utils.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/handles.h"
#include "policy_cls.h"

namespace corvane {

namespace {

const WString kAuditItem = OLESTR("Audit Policy");

struct AuditRow {
    LPCWSTR policyName;
    ULONG category;  // POLICY_AUDIT_EVENT_TYPE
};

// The table's order, whatever the authority's category order.
constexpr AuditRow kAuditRows[] = {
    {OLESTR("Audit account logon events"), AuditCategoryAccountLogon},
    {OLESTR("Audit account management"), AuditCategoryAccountManagement},
    {OLESTR("Audit directory service access"), AuditCategoryDirectoryServiceAccess},
    {OLESTR("Audit logon events"), AuditCategoryLogon},
    {OLESTR("Audit object access"), AuditCategoryObjectAccess},
    {OLESTR("Audit policy change"), AuditCategoryPolicyChange},
    {OLESTR("Audit privilege use"), AuditCategoryPrivilegeUse},
    {OLESTR("Audit process tracking"), AuditCategoryDetailedTracking},
    {OLESTR("Audit system events"), AuditCategorySystem},
};

// The options of one category.  An authority keeps fewer categories than
// the table lists (Windows NT 4 has seven): the others are not audited,
// and nothing is read beyond the authority's list.  With auditing switched
// off the system writes no audit record at all, whatever the categories
// keep, so none is audited.
ULONG OptionsOf(const POLICY_AUDIT_EVENTS_INFO& audit, ULONG category)
{
    if (!audit.AuditingMode || !audit.EventAuditingOptions || category >= audit.MaximumAuditEventCount) return 0;
    return audit.EventAuditingOptions[category];
}

LPCWSTR YesNo(bool yes) { return yes ? OLESTR("Yes") : OLESTR("No"); }

}  // namespace

void CPolicyCls::GetAuditPolicy()
{
    try {
        m_strMessage = OLESTR("Collecting audit policy information for '") + m_strServerName + OLESTR("'");
        m_pProgressDlg->SetStatusText(m_strMessage);
        // The name is passed whole, however long: OpenPolicy refuses one the
        // security authority cannot take rather than cut it.
        const WString server = m_strServerName;
        platform::LsaPolicy policy;
        m_dwLastStatus = OpenPolicy(server.c_str(), POLICY_VIEW_AUDIT_INFORMATION, policy.put(), OwnerWindow());
        if (m_dwLastStatus != ERROR_SUCCESS || !policy) {
            SetErrorMessage(*this, m_dwLastStatus, kAuditItem, OLESTR("GetAuditPolicy-1"), 0, WString());
            return;
        }
        platform::LsaMemory<POLICY_AUDIT_EVENTS_INFO> audit;
        const NTSTATUS status = LsaQueryInformationPolicy(policy.handle(), PolicyAuditEventsInformation, audit.put());
        m_dwLastStatus = LsaNtStatusToWinError(status);
        if (m_dwLastStatus != ERROR_SUCCESS || !audit) {
            audit.reset();
            policy.reset();
            SetErrorMessage(*this, m_dwLastStatus, kAuditItem, OLESTR("GetAuditPolicy-QueryInformation"), 0, WString());
            return;
        }

        m_pProgressDlg->EnableCancel(TRUE);
        MyDatabase table;
        table.Open(m_strDbName, OLESTR("Select * from tblAuditPolicy where 1=2"), FALSE);
        m_pProgressDlg->SetRange(static_cast<LONG>(std::size(kAuditRows)));
        LONG position = 0;
        for (const AuditRow& category : kAuditRows) {
            const ULONG options = OptionsOf(*audit.get(), category.category);
            ReportRow row;
            row.Text(OLESTR("Host Name"), m_strServerName)
                .Text(OLESTR("Policy Name"), category.policyName)
                .Text(OLESTR("Log Success"), YesNo((options & POLICY_AUDIT_EVENT_SUCCESS) != 0))
                .Text(OLESTR("Log Failure"), YesNo((options & POLICY_AUDIT_EVENT_FAILURE) != 0));
            if (!AddDatabaseRow(table, row))
                ReportRefusedRow(*this, category.policyName, OLESTR("tblAuditPolicy"), kAuditItem);
            m_pProgressDlg->SetPos(++position);
        }
        audit.reset();
        policy.reset();
        table.Close();
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetAuditPolicy"), kAuditItem);
    }
}

}  // namespace corvane
