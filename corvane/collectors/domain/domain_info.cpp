/*
 * Starts and runs the domain reports. GetDomainDetails stores the request in the collector's
 * members, and Prepare later reads them to pick the report, walk the trusts or a host list, and
 * finish the run. Prepare uses m_pProgressDlg without a null check, so the preparation must have
 * linked the dialog first.
 */
#include "domain_info.h"

#include "corvane/framework/error_message.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/wtext.h"

namespace corvane {

DomainInfo::DomainInfo() { m_errorLog.SetCollectorName(OLESTR("DomainInfo")); }

int DomainInfo::GetDomainDetails(LPCWSTR domainName, LPCWSTR userName, LPCWSTR password, LPCWSTR reportType,
                                 LPCWSTR dbName, enumSCANOPTION scanOption, LPCWSTR scanProfileName)
{
    return RunPreparation(m_pProgressDlg, [&] {
        m_strDomainName = TextOf(domainName);
        m_pszUserName = userName;
        m_pszPassword = password;
        m_strReportType = TextOf(reportType);
        m_strDbName = TextOf(dbName);
        m_nScanOption = scanOption;
        m_strScanProfileName = TextOf(scanProfileName);
        // The run's source is the domain itself, so it must follow the assignment of
        // m_strDomainName.
        m_strSource = m_strDomainName;
    });
}

int DomainInfo::Prepare()
{
    try {
        m_pProgressDlg->EnableCancel(FALSE);
        if (EqualsNoCase(m_strReportType, OLESTR("Trust"))) {
            GetTrustedDomains();
        } else {
            // The reports that run over a host list, in the order they are
            // tried; any other report type collects nothing.
            struct HostListReport {
                const WCHAR* reportType;
                DomainReportKind kind;
                const WCHAR* preparing;
            };
            static const HostListReport kReports[] = {
                {OLESTR("Summary"), kDomainSummaryReport,
                 OLESTR("Preparing to collect Domain Summary Information for '")},
                {OLESTR("Shares"), kShareReport, OLESTR("Preparing to collect Shares for '")},
                {OLESTR("Applications"), kApplicationReport, OLESTR("Preparing to collect Applications for '")},
            };
            for (const HostListReport& report : kReports) {
                if (EqualsNoCase(m_strReportType, report.reportType)) {
                    // Set only on a match, which ignores case: "shares" selects kShareReport.
                    // Otherwise the member keeps its value, kNoDomainReport after construction,
                    // and EnumServersInDomain then lists the computers but hands them to no
                    // report.
                    m_nReportKind = report.kind;
                    m_strMessage = report.preparing + m_strDomainName + OLESTR("'...");
                    break;
                }
            }
            m_pProgressDlg->SetStatusText(m_strMessage);
            m_pProgressDlg->EnableCancel(FALSE);
            // ALLSERVERS takes the browser's full list; any other option is passed on so that the
            // selection can be looked up.
            if (m_nScanOption == ALLSERVERS)
                EnumServersInDomain(m_nReportKind);
            else
                EnumSelectedServersInDomain(m_nScanOption, m_nReportKind);
        }
    } catch (...) {
        SetErrorMessage(*this, 0, OLESTR("Unspecified error."), OLESTR("Prepare"), 1, OLESTR("Exception in Prepare"));
    }
    // Outside the try block, so the status row and then the close notice also follow a caught
    // exception or a report that stopped early, whose return value is not looked at.
    CBaseInfo::Prepare();  // the status row
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

}  // namespace corvane
