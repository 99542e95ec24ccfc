// The "Trust" report: the domains the reported domain trusts (its
// controller's trusted-domain list) and the domains that trust it (the
// interdomain trust accounts at its controller), into tblTrust.
//
// tblTrust keeps the rows of earlier runs.  A run writes one row per other
// domain: the trusted pass adds "Yes"/"No" rows, and the trusting pass marks
// the row this run wrote for the same domain, or adds a "No"/"Yes" row.  It
// never marks a row of an earlier run, whose "Trusted" may no longer hold.
#include <new>
#include <vector>

#include "corvane/collectors/domain/domain_info.h"
#include "corvane/database/my_database.h"
#include "corvane/database/report_row.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/host_utils.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/handles.h"
#include "platform/wtext.h"

namespace corvane {

namespace {

const WString kTrustItem = OLESTR("Trusted domain information");
const WString kTrustTable = OLESTR("tblTrust");
const WString kTrustArea = OLESTR("Trust Information");
const WString kDomainName = OLESTR("Domain Name");
const WString kOtherDomain = OLESTR("Domain Names");
const WString kTrusted = OLESTR("Trusted");
const WString kTrusting = OLESTR("Trusting");

constexpr ULONG kTrustBatchLength = 60;
constexpr DWORD kAccountBufferStep = 1024;
// A controller that answered ERROR_MORE_DATA for ever would keep the
// trusting pass asking for ever; trust accounts are few, so a buffer this
// large holds every real domain's many times over.
constexpr DWORD kAccountBufferLimit = 1024 * 1024;

// A text for a quoted value of a recordset filter: its quotes doubled, so
// the filter compares it as written and it cannot change the criteria.
WString FilterValue(const WString& text)
{
    WString quoted;
    quoted.reserve(text.size() + 2);
    for (WCHAR c : text) {
        quoted += c;
        if (c == OLESTR('\'')) quoted += c;
    }
    return quoted;
}

// The domain an interdomain trust account stands for: the account is named
// after the trusting domain followed by "$"; a name without it is taken as
// it is.
WString TrustingDomainOf(LPCWSTR accountName)
{
    WString name = TextOf(accountName);
    if (!name.empty() && name.back() == OLESTR('$')) name.pop_back();
    return name;
}

WString TrustName(const LSA_UNICODE_STRING& name)
{
    return name.Buffer ? WString(name.Buffer, name.Length / sizeof(WCHAR)) : WString();
}

class TrustReport {
public:
    explicit TrustReport(DomainInfo& info) : m_info(info) {}

    // 1 when both passes ran, 0 when the report stopped early.
    int Run()
    {
        const WString& domain = m_info.m_strDomainName;
        ShowStatus(OLESTR("Collecting Trusted/Trusting details of '") + domain + OLESTR("'..."));
        WString controller;
        if (!m_info.GetDomainController(controller)) return 0;
        if (!Running()) return 0;

        const WString controllerComputer = controller.rfind(OLESTR("\\\\"), 0) == 0 ? controller.substr(2) : controller;
        platform::LsaPolicy policy;
        m_info.m_dwLastStatus =
            OpenPolicy(controllerComputer.c_str(), POLICY_VIEW_LOCAL_INFORMATION, policy.put(), OwnerWindow());
        if (m_info.m_dwLastStatus != ERROR_SUCCESS) {
            SetErrorMessage(m_info, m_info.m_dwLastStatus, kTrustItem, OLESTR("GetTrustedDomains"), 0, WString());
            return 0;
        }

        ShowStatus(OLESTR("Collecting Trusted Domains of '") + domain + OLESTR("'..."));
        m_table.Open(m_info.m_strDbName, OLESTR("Select * from tblTrust"), FALSE);
        if (CProgressDlg* dialog = m_info.m_pProgressDlg) dialog->EnableCancel(TRUE);
        if (!CollectTrusted(policy.handle())) return 0;  // cancelled: the owners close table and policy
        const bool complete = CollectTrusting(controller);
        policy.reset();
        m_table.Close();
        return complete ? 1 : 0;
    }

private:
    bool Running() const { return m_info.m_bRunning != 0; }
    HWND OwnerWindow() const { return m_info.m_pProgressDlg ? m_info.m_pProgressDlg->GetSafeHwnd() : nullptr; }

    void ShowStatus(const WString& text)
    {
        m_info.m_strMessage = text;
        if (CProgressDlg* dialog = m_info.m_pProgressDlg) dialog->SetStatusText(m_info.m_strMessage);
    }
    void SetRange(DWORD count)
    {
        if (CProgressDlg* dialog = m_info.m_pProgressDlg) dialog->SetRange(static_cast<LONG>(count));
    }
    void SetPos(DWORD index)
    {
        if (CProgressDlg* dialog = m_info.m_pProgressDlg) dialog->SetPos(static_cast<LONG>(index));
    }

    // The trusted pass, batch by batch.  False when the run was cancelled.
    bool CollectTrusted(LSA_HANDLE policy)
    {
        LSA_ENUMERATION_HANDLE context = 0;
        while (Running()) {
            platform::LsaMemory<LSA_TRUST_INFORMATION> batch;
            ULONG count = 0;
            m_info.m_dwLastStatus = LsaNtStatusToWinError(
                LsaEnumerateTrustedDomains(policy, &context, batch.put(), kTrustBatchLength, &count));
            const DWORD status = m_info.m_dwLastStatus;
            if (status == ERROR_NO_MORE_ITEMS) break;
            // A failure is reported even when it comes without a batch.
            if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) {
                SetErrorMessage(m_info, status, kTrustItem, OLESTR("GetTrustedDomains-1"), 0, WString());
                break;
            }
            if (count == 0 || !batch) break;
            SetRange(count);
            for (ULONG i = 0; i < count && Running(); ++i) {
                const WString other = TrustName(batch[i].Name);
                ReportRow row;
                row.Text(kDomainName, m_info.m_strDomainName)
                    .Text(kOtherDomain, other)
                    .Text(kTrusted, OLESTR("Yes"))
                    .Text(kTrusting, OLESTR("No"));
                if (AddDatabaseRow(m_table, row))
                    m_thisRun.push_back(other);
                else
                    ReportRefusedRow(m_info, other, kTrustTable, kTrustArea);
                SetPos(i);
            }
        }
        return Running();
    }

    // The trusting pass.  False when the run was cancelled.
    bool CollectTrusting(const WString& controller)
    {
        ShowStatus(OLESTR("Collecting Trusting Domains of '") + m_info.m_strDomainName + OLESTR("'..."));
        WString server;
        EnsureLeadingSlash(controller.c_str(), server);

        // Asked again from the start with a larger buffer until every
        // account fits.
        platform::NetBuffer<USER_INFO_1> accounts;
        DWORD read = 0, total = 0;
        DWORD preferredLength = kAccountBufferStep;
        NET_API_STATUS status = NetUserEnum(server.c_str(), 1, FILTER_INTERDOMAIN_TRUST_ACCOUNT, accounts.put(),
                                            preferredLength, &read, &total, nullptr);
        while (status == ERROR_MORE_DATA && Running() && preferredLength < kAccountBufferLimit) {
            preferredLength += kAccountBufferStep;
            status = NetUserEnum(server.c_str(), 1, FILTER_INTERDOMAIN_TRUST_ACCOUNT, accounts.put(), preferredLength,
                                 &read, &total, nullptr);
        }
        if (!Running()) return false;
        if (status != NERR_Success) {
            SetErrorMessage(m_info, status, kTrustItem, OLESTR("GetTrustedDomains"), 0, WString());
            return true;
        }

        SetRange(read);
        for (DWORD i = 0; i < read; ++i) {
            if (!Running()) return false;
            MarkTrusting(TrustingDomainOf(accounts[i].usri1_name));
            SetPos(i);
        }
        return true;
    }

    // The row of this run for `other` marked as trusting, or a new row.  A
    // row the database refuses is reported.  On a table that never opened
    // the new row's Update raises and the report's handler records it.
    void MarkTrusting(const WString& other)
    {
        bool stored = false;
        if (MoveToThisRunsRow(other)) {
            // The row takes the trusting account's spelling of the name.
            SetTextColumn(m_table, kDomainName, m_info.m_strDomainName);
            SetTextColumn(m_table, kOtherDomain, other);
            SetTextColumn(m_table, kTrusting, OLESTR("Yes"));
            stored = m_table.Update() == 1;
        } else {
            ReportRow row;
            row.Text(kTrusted, OLESTR("No"))
                .Text(kDomainName, m_info.m_strDomainName)
                .Text(kOtherDomain, other)
                .Text(kTrusting, OLESTR("Yes"));
            stored = AddDatabaseRow(m_table, row);
            if (stored) m_thisRun.push_back(other);
        }
        m_table.SetFilter(WString());
        if (!stored) ReportRefusedRow(m_info, other, kTrustTable, kTrustArea);
    }

    // Makes the row this run wrote for `other` the current one.  The rows of
    // earlier runs for the same pair come first in the table, so it is the
    // last row the search finds.  False when this run has none.
    bool MoveToThisRunsRow(const WString& other)
    {
        bool written = false;
        for (const WString& name : m_thisRun) written = written || EqualsNoCase(name, other);
        if (!written) return false;

        const WString criteria = OLESTR("[") + kDomainName + OLESTR("] = '") + FilterValue(m_info.m_strDomainName) +
                                 OLESTR("' AND [") + kOtherDomain + OLESTR("] = '") + FilterValue(other) + OLESTR("'");
        m_table.SetFilter(criteria);
        size_t matches = 0;
        for (; !m_table.IsEOF() && Running(); m_table.MoveNext()) ++matches;
        if (matches == 0) return false;
        m_table.SetFilter(criteria);  // back to the first match
        for (size_t i = 1; i < matches; ++i) m_table.MoveNext();
        return !m_table.IsEOF();
    }

    DomainInfo& m_info;
    MyDatabase m_table;
    std::vector<WString> m_thisRun;  // the other domains this run has a row for
};

}  // namespace

int DomainInfo::GetTrustedDomains()
{
    try {
        TrustReport report(*this);
        return report.Run();
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetTrustedDomains"), kTrustArea);
        return 0;
    }
}

}  // namespace corvane
