// The "System Summary" report: one tblSystemSummary row of the computer's
// type, processor, version, folders, firmware, boot device, locale and
// manufacturer.  The row is begun once and each group of columns stored
// with Update on it, so a cancelled run or a key that cannot be opened
// leaves the columns of the groups done so far.
#include "corvane/collectors/inventory/system_info.h"
#include "corvane/collectors/registry/remote_reg_key.h"
#include "corvane/collectors/registry/windows_version.h"
#include "corvane/database/my_database.h"
#include "corvane/database/report_row.h"
#include "corvane/framework/decimal_text.h"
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

const WCHAR kEnvironmentKey[] = OLESTR("SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment");
const WCHAR kProcessorKey[] = OLESTR("HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0");
const WCHAR kDescriptionKey[] = OLESTR("HARDWARE\\DESCRIPTION\\System");
const WCHAR kControlKey[] = OLESTR("SYSTEM\\CurrentControlSet\\Control\\Windows");
const WCHAR kSetupKey[] = OLESTR("SYSTEM\\Setup");
const WCHAR kInternationalKey[] = OLESTR(".DEFAULT\\Control Panel\\International");
const WCHAR kDsdtKey[] = OLESTR("HARDWARE\\ACPI\\DSDT");
const WCHAR kNotAvailable[] = OLESTR("Not Available");
const WCHAR kSummaryTable[] = OLESTR("tblSystemSummary");
const WCHAR kSummaryArea[] = OLESTR("System Summary");
constexpr LONG kSummarySteps = 13;

// Every "%SystemRoot%" of `text` replaced by `root`.
WString ReplaceSystemRoot(WString text, const WString& root)
{
    const WString token = OLESTR("%SystemRoot%");
    for (size_t at = text.find(token); at != WString::npos; at = text.find(token, at + root.size()))
        text.replace(at, token.size(), root);
    return text;
}

}  // namespace

template <class Store>
void SystemInfo::SummaryGroup(PendingRow& row, HKEY root, LPCWSTR keyPath, LPCWSTR item, LPCWSTR step,
                              LONG position, Store&& store)
{
    // A row the database refused takes no more columns: nothing more to read.
    if (!m_bRunning || row.Failed()) return;
    CRemoteRegKey key;
    const LONG status =
        key.RConnect(m_strServerName.c_str(), root, keyPath, *m_pProgressDlg, 0, Settings().interactive.c_str());
    if (status != ERROR_SUCCESS)
        SetErrorMessage(*this, static_cast<DWORD>(status), item, step, 0, WString());
    else
        store(key);
    m_pProgressDlg->SetPos(position);
}

void SystemInfo::GetSystemSummary()
{
    MyDatabase table;
    try {
        {
            // The probe: a computer that cannot be reached at all gets no row.
            CRemoteRegKey probe;
            if (probe.RConnect(m_strServerName.c_str(), HKEY_LOCAL_MACHINE, OLESTR(""), *m_pProgressDlg, 1,
                               Settings().interactive.c_str()) == ERROR_BAD_NETPATH)
                return;
        }
        m_pProgressDlg->EnableCancel(TRUE);
        m_pProgressDlg->SetRange(kSummarySteps);
        m_pProgressDlg->SetPos(0);
        table.Open(m_strDbName, OLESTR("Select * from tblSystemSummary where 1=2"), FALSE);
        // Without its table the summary has nowhere to go: it ends through
        // the handler below with its error row rather than read as done.
        if (!table.IsOpen()) comrt::RaiseComError(E_POINTER, IID__Recordset);

        PendingRow row(table);
        row.Text(OLESTR("Host Name"), m_strServerName).Text(OLESTR("OS Name"), GetOsName(m_strServerName.c_str()));
        m_pProgressDlg->SetPos(1);
        row.Text(OLESTR("System Name"), m_strServerName);
        m_pProgressDlg->SetPos(2);
        m_pProgressDlg->EnableCancel(TRUE);
        row.Save();

        SummaryGroup(row, HKEY_LOCAL_MACHINE, kEnvironmentKey, OLESTR("Processor information"),
                     OLESTR("GetSystemSummary-1"), 4, [&](CRemoteRegKey& key) {
                         const WString architecture = key.StringValue(OLESTR("PROCESSOR_ARCHITECTURE"));
                         if (!row.SaveText(OLESTR("System Type"),
                                           architecture.empty() ? WString() : architecture + OLESTR("-based PC")))
                             return;
                         WString processor = key.StringValue(OLESTR("PROCESSOR_IDENTIFIER"));
                         if (!processor.empty()) {
                             CRemoteRegKey cpu;
                             if (cpu.RConnect(m_strServerName.c_str(), HKEY_LOCAL_MACHINE, kProcessorKey,
                                              *m_pProgressDlg, 0, Settings().interactive.c_str()) == ERROR_SUCCESS) {
                                 DWORD megahertz = 0;
                                 cpu.GetDwordValue(OLESTR("~MHz"), megahertz);
                                 processor += OLESTR(" ~") + DecimalText(static_cast<int>(megahertz));
                             }
                         }
                         row.SaveText(OLESTR("Processor"), processor);
                     });

        WString windowsDirectory;
        SummaryGroup(row, HKEY_LOCAL_MACHINE, kWindowsVersionKey, OLESTR("Windows Version/Directory"),
                     OLESTR("GetSystemSummary-7"), 6, [&](CRemoteRegKey& key) {
                         if (!row.SaveText(OLESTR("Version"), WindowsVersionText(key))) return;
                         windowsDirectory = key.StringValue(OLESTR("SystemRoot"));
                         row.SaveText(OLESTR("Windows Directory"), windowsDirectory);
                     });
        SummaryGroup(row, HKEY_LOCAL_MACHINE, kDescriptionKey, OLESTR("BIOS Version"), OLESTR("GetSystemSummary-8"),
                     7, [&](CRemoteRegKey& key) {
                         // A multi-string: its first string is the firmware's vendor line.
                         row.SaveText(OLESTR("BIOS Version"), key.StringValue(OLESTR("SystemBiosVersion")));
                     });
        SummaryGroup(row, HKEY_LOCAL_MACHINE, kControlKey, OLESTR("System Directory"), OLESTR("GetSystemSummary-9"),
                     8, [&](CRemoteRegKey& key) {
                         row.SaveText(OLESTR("System Directory"),
                                      ReplaceSystemRoot(key.StringValue(OLESTR("SystemDirectory")), windowsDirectory));
                     });
        SummaryGroup(row, HKEY_LOCAL_MACHINE, kSetupKey, OLESTR("Boot Device"), OLESTR("GetSystemSummary-10"), 9,
                     [&](CRemoteRegKey& key) {
                         row.SaveText(OLESTR("Boot Device"), key.StringValue(OLESTR("SystemPartition")));
                     });
        SummaryGroup(row, HKEY_USERS, kInternationalKey, OLESTR("Locale"), OLESTR("GetSystemSummary-11"), 10,
                     [&](CRemoteRegKey& key) { row.SaveText(OLESTR("Locale"), key.StringValue(OLESTR("sCountry"))); });
        if (m_bRunning && !row.Failed()) {
            StoreManufacturerAndModel(row);
            m_pProgressDlg->SetPos(kSummarySteps);
        }
        // The columns after a refused save are missing: the report says so.
        if (row.Failed()) ReportRefusedRow(*this, m_strServerName, kSummaryTable, kSummaryArea);
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetSystemSummary"), kSummaryArea);
    }
    table.Close();
}

// The firmware's DSDT table names the manufacturer (its OEM id, the first
// subkey) and the model (the OEM table id below it).
void SystemInfo::StoreManufacturerAndModel(PendingRow& row)
{
    CRemoteRegKey dsdt;
    const LONG status =
        dsdt.RConnect(m_strServerName.c_str(), HKEY_LOCAL_MACHINE, kDsdtKey, *m_pProgressDlg, 0,
                      Settings().interactive.c_str());
    if (status == ERROR_FILE_NOT_FOUND) {
        row.Text(OLESTR("System Manufacturer"), kNotAvailable).Text(OLESTR("System Model"), kNotAvailable).Save();
        return;
    }
    if (status != ERROR_SUCCESS) {
        SetErrorMessage(*this, static_cast<DWORD>(status), OLESTR("System Manufacturer/Model"),
                        OLESTR("GetSystemSummary-13"), 0, WString());
        return;
    }
    WString manufacturer;
    dsdt.GetSubKeyName(0, manufacturer);
    if (manufacturer.empty()) return;
    if (!row.SaveText(OLESTR("System Manufacturer"), manufacturer)) return;
    m_pProgressDlg->SetPos(11);
    m_strMessage = WString(kDsdtKey) + OLESTR("\\") + manufacturer;
    CRemoteRegKey vendor;
    if (vendor.RConnect(m_strServerName.c_str(), HKEY_LOCAL_MACHINE, m_strMessage.c_str(), *m_pProgressDlg, 0,
                        Settings().interactive.c_str()) != ERROR_SUCCESS)
        return;
    WString model;
    vendor.GetSubKeyName(0, model);
    row.SaveText(OLESTR("System Model"), model);
}

}  // namespace corvane
