// The "Applications" report: the uninstall entries of every computer of the
// host list, one tblApplicationSummary row per application and registry
// view.  A 64-bit computer is read twice, in its 32-bit and its 64-bit view,
// so an application registered in both is listed twice.
#include <string>

#include "corvane/collectors/domain/domain_info.h"
#include "corvane/collectors/inventory/application_path.h"
#include "corvane/collectors/registry/local_computer.h"
#include "corvane/collectors/registry/remote_reg_key.h"
#include "corvane/collectors/registry/x64_registry_path.h"
#include "corvane/database/my_database.h"
#include "corvane/database/report_row.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/exception_text.h"
#include "corvane/framework/host_utils.h"
#include "corvane/framework/progress_dlg.h"
#include "corvane/server/module_settings.h"
#include "platform/ado.h"
#include "platform/com_error.h"
#include "platform/wtext.h"

namespace corvane {

namespace {

// The first pass reads the 32-bit view of a 64-bit computer.  The 32-bit
// server gets it with KEY_READ alone, its own view; a 64-bit build of the
// module (the Linux one) names the view, or it would read the 64-bit list
// that the second pass reads again.
constexpr RegistryView kOwnView = sizeof(void*) == 4 ? RegistryView::Native : RegistryView::Wow32;

struct SummaryPass {
    RegistryView view;
    const WCHAR* item;
    const WCHAR* step;
    const WCHAR* closingLine;  // null: none
    const WCHAR* exceptionName;
    const WCHAR* area;
};

const WCHAR kSummaryTable[] = OLESTR("tblApplicationSummary");

enum PassIndex { kPassX64 = 0, kPassXp = 1, kPass64 = 2 };

const SummaryPass kPasses[] = {
    {kOwnView, OLESTR("Installed Applications"), OLESTR("GetApplicationSummaryX64-1"),
     OLESTR("Finished data collection for x64 platform"), OLESTR("GetApplicationSummary x64"),
     OLESTR("GetApplicationSummaryX64")},
    {RegistryView::Wow32, OLESTR("Installed Applications"), OLESTR("GetApplicationSummaryX64-1"),
     OLESTR("Finished data collection for x64 platform"), OLESTR("GetApplicationSummary x64"),
     OLESTR("GetApplicationSummary_XP")},
    {RegistryView::Default, OLESTR("Installed Applications 64path"), OLESTR("GetApplicationSummary-1"), nullptr,
     OLESTR("GetApplicationSummary"), OLESTR("Applications")},
};


// "%d " of the size in KB; a one-digit size (a missing one included) says
// nothing useful and is written as "Unknown".
WString SizeText(DWORD kilobytes)
{
    const int size = static_cast<int>(kilobytes);
    if (size >= 0 && size <= 9) return OLESTR("Unknown");
    return FromUtf8(std::to_string(size) + " ");
}

}  // namespace

int DomainInfo::PrepareApplicationSummary(const SERVER_INFO_101* hosts, DWORD count, enumSCANOPTION)
{
    try {
        m_strMessage = OLESTR("Collecting Applications for '") + m_strDomainName + OLESTR("'...");
        m_pProgressDlg->SetStatusText(m_strMessage);
        m_pProgressDlg->EnableCancel(FALSE);
        ForEachReportedHost(hosts, count, [&](const SERVER_INFO_101&) {
            m_strServerName = m_strCurrentHost;
            if (EqualsNoCase(GetOsName(LocalComputerName().c_str()), OLESTR("Windows XP Professional")))
                GetApplicationSummary_XP();
            else
                GetApplicationSummaryX64();
            if (CheckX64RegistryPath(m_strServerName, *m_pProgressDlg, m_strServerName)) {
                m_errorLog.WriteError(0, OLESTR("Started data collection for Installed applications on X64 platfroms"),
                                      WString(), WString(), WString());
                GetApplicationSummary();
                m_errorLog.WriteError(0, OLESTR("Ended data collection for Installed applications on X64 platfroms"),
                                      WString(), WString(), WString());
            }
        });
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("PrepareApplicationSummary"), OLESTR("Applications"));
        return 0;
    }
    return 1;
}

void DomainInfo::GetApplicationSummaryX64() { ReadApplicationSummary(kPassX64); }
void DomainInfo::GetApplicationSummary_XP() { ReadApplicationSummary(kPassXp); }
void DomainInfo::GetApplicationSummary() { ReadApplicationSummary(kPass64); }

void DomainInfo::ReadApplicationSummary(int passIndex)
{
    const SummaryPass& pass = kPasses[passIndex];
    CRemoteRegKey uninstall;
    MyDatabase table;
    try {
        m_pProgressDlg->EnableCancel(FALSE);
        const WString& host = m_strServerName;
        const LONG status = uninstall.RConnect(host.c_str(), HKEY_LOCAL_MACHINE, kUninstallKey, *m_pProgressDlg, 0,
                                               Settings().interactive.c_str(), pass.view);
        if (status != ERROR_SUCCESS) {
            SetErrorMessage(*this, static_cast<DWORD>(status), pass.item, pass.step, 0, WString());
            return;
        }
        if (uninstall.GetSubKeyCount() == 0) return;

        m_pProgressDlg->EnableCancel(TRUE);
        table.Open(m_strDbName, OLESTR("Select * from tblApplicationSummary where 1=2"), FALSE);
        // Without its table the computer's applications have nowhere to go:
        // the pass ends through its handler with an error row.
        if (!table.IsOpen()) comrt::RaiseComError(E_POINTER, IID__Recordset);
        ForEachInstalledApplication(
            uninstall, host, *m_pProgressDlg, pass.view, false, [this] { return m_bRunning != 0; },
            [&](const InstalledApplication& application) {
                PendingRow row(table);
                row.Text(OLESTR("Domain Name"), m_strDomainName);
                if (StoreApplicationColumns(row, application, host, *m_pProgressDlg, pass.view)) {
                    row.SaveText(OLESTR("Publisher"), application.entry.StringValue(OLESTR("Publisher")));
                    row.SaveText(OLESTR("Readme"), application.entry.StringValue(OLESTR("Readme")));
                    DWORD size = 0;
                    application.entry.GetDwordValue(OLESTR("EstimatedSize"), size);
                    row.SaveText(OLESTR("Size (KB)"), SizeText(size));
                }
                if (row.Failed()) ReportRefusedRow(*this, application.displayName, kSummaryTable, pass.area);
            });
        table.Close();
        if (pass.closingLine) m_errorLog.WriteError(0, pass.closingLine, WString(), WString(), WString());
        uninstall.CloseKeys();
    } catch (...) {
        SetExceptionMessage(*this, pass.exceptionName, pass.area);
    }
}

}  // namespace corvane
