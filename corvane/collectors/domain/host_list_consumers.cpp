// Handing a chosen host list to the report of its kind.
#include "corvane/collectors/domain/domain_info.h"
#include "corvane/framework/progress_dlg.h"

namespace corvane {

void DomainInfo::HandOnHostList(int kind, const SERVER_INFO_101* hosts, DWORD count, enumSCANOPTION scanOption)
{
    switch (kind) {
        case kDomainSummaryReport:
            PrepareDomainSummary(hosts, count, scanOption);
            break;
        case kShareReport:
            PrepareShareSummary(hosts, count, scanOption);
            break;
        case kApplicationReport:
            PrepareApplicationSummary(hosts, count, scanOption);
            break;
        // Any other kind leaves the list unused and reports nothing.
        default:
            break;
    }
}

// Turns Cancel on again after the caller disabled it. Clearing m_bRunning ends the loop before the
// next host, not within the current one.
void DomainInfo::ForEachReportedHost(const SERVER_INFO_101* hosts, DWORD count,
                                     const std::function<void(const SERVER_INFO_101&)>& each)
{
    m_pProgressDlg->EnableCancel(TRUE);
    if (count > 0) m_pProgressDlg->SetRange(static_cast<LONG>(count));
    for (DWORD i = 0; m_bRunning && i < count; ++i) {
        m_pProgressDlg->SetPos(static_cast<LONG>(i));
        const SERVER_INFO_101& host = hosts[i];
        // Set before the callback because SummarizeHost reads the name from this member, not from
        // its host argument.
        m_strCurrentHost = TextOf(host.sv101_name);
        // Either bit excludes the host, even beside SV_TYPE_NT. Its progress position is already
        // counted.
        if (host.sv101_type & (SV_TYPE_WINDOWS | SV_TYPE_SERVER_UNIX)) continue;
        each(host);
    }
}

}  // namespace corvane
