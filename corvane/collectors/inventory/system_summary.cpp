// The "System Summary" report: one tblSystemSummary row of the computer's
// type, processor, version, folders, firmware, boot device, locale and
// manufacturer.  The row is begun once and each group of columns stored
// with Update on it, so a cancelled run or a key that cannot be opened
// leaves the columns of the groups done so far.
#include <string>

#include "corvane/collectors/inventory/system_info.h"
#include "corvane/collectors/registry/remote_reg_key.h"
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

const WCHAR kEnvironmentKey[] = OLESTR("SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment");
const WCHAR kProcessorKey[] = OLESTR("HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0");
const WCHAR kVersionKey[] = OLESTR("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
const WCHAR kDescriptionKey[] = OLESTR("HARDWARE\\DESCRIPTION\\System");
const WCHAR kControlKey[] = OLESTR("SYSTEM\\CurrentControlSet\\Control\\Windows");
const WCHAR kSetupKey[] = OLESTR("SYSTEM\\Setup");
const WCHAR kInternationalKey[] = OLESTR(".DEFAULT\\Control Panel\\International");
const WCHAR kDsdtKey[] = OLESTR("HARDWARE\\ACPI\\DSDT");
const WCHAR kNotAvailable[] = OLESTR("Not Available");
constexpr LONG kSummarySteps = 13;

WString StringValue(CRemoteRegKey& key, LPCWSTR name)
{
    WString text;
    key.GetStringValue(name, text);
    return text;
}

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
void SystemInfo::SummaryGroup(MyDatabase& table, HKEY root, LPCWSTR keyPath, LPCWSTR item, LPCWSTR step,
                              LONG position, Store&& store)
{
    if (!m_bRunning) return;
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

        table.AddNew();
        SetTextColumn(table, OLESTR("Host Name"), m_strServerName);
        SetTextColumn(table, OLESTR("OS Name"), GetOsName(m_strServerName.c_str()));
        m_pProgressDlg->SetPos(1);
        SetTextColumn(table, OLESTR("System Name"), m_strServerName);
        m_pProgressDlg->SetPos(2);
        m_pProgressDlg->EnableCancel(TRUE);
        table.Update();

        SummaryGroup(table, HKEY_LOCAL_MACHINE, kEnvironmentKey, OLESTR("Processor information"),
                     OLESTR("GetSystemSummary-1"), 4, [&](CRemoteRegKey& key) {
                         const WString architecture = StringValue(key, OLESTR("PROCESSOR_ARCHITECTURE"));
                         UpdateTextColumn(table, OLESTR("System Type"),
                                     architecture.empty() ? WString() : architecture + OLESTR("-based PC"));
                         WString processor = StringValue(key, OLESTR("PROCESSOR_IDENTIFIER"));
                         if (!processor.empty()) {
                             CRemoteRegKey cpu;
                             if (cpu.RConnect(m_strServerName.c_str(), HKEY_LOCAL_MACHINE, kProcessorKey,
                                              *m_pProgressDlg, 0, Settings().interactive.c_str()) == ERROR_SUCCESS) {
                                 DWORD megahertz = 0;
                                 cpu.GetDwordValue(OLESTR("~MHz"), megahertz);
                                 processor += OLESTR(" ~") + FromUtf8(std::to_string(static_cast<int>(megahertz)));
                             }
                         }
                         UpdateTextColumn(table, OLESTR("Processor"), processor);
                     });

        WString windowsDirectory;
        SummaryGroup(table, HKEY_LOCAL_MACHINE, kVersionKey, OLESTR("Windows Version/Directory"),
                     OLESTR("GetSystemSummary-7"), 6, [&](CRemoteRegKey& key) {
                         const WString build = StringValue(key, OLESTR("CurrentBuildNumber"));
                         UpdateTextColumn(table, OLESTR("Version"),
                                     StringValue(key, OLESTR("CurrentVersion")) + OLESTR(".") + build + OLESTR(" ") +
                                         StringValue(key, OLESTR("CSDVersion")) + OLESTR(" Build ") + build);
                         windowsDirectory = StringValue(key, OLESTR("SystemRoot"));
                         UpdateTextColumn(table, OLESTR("Windows Directory"), windowsDirectory);
                     });
        SummaryGroup(table, HKEY_LOCAL_MACHINE, kDescriptionKey, OLESTR("BIOS Version"), OLESTR("GetSystemSummary-8"),
                     7, [&](CRemoteRegKey& key) {
                         // A multi-string: its first string is the firmware's vendor line.
                         UpdateTextColumn(table, OLESTR("BIOS Version"), StringValue(key, OLESTR("SystemBiosVersion")));
                     });
        SummaryGroup(table, HKEY_LOCAL_MACHINE, kControlKey, OLESTR("System Directory"), OLESTR("GetSystemSummary-9"),
                     8, [&](CRemoteRegKey& key) {
                         UpdateTextColumn(table, OLESTR("System Directory"),
                                     ReplaceSystemRoot(StringValue(key, OLESTR("SystemDirectory")), windowsDirectory));
                     });
        SummaryGroup(table, HKEY_LOCAL_MACHINE, kSetupKey, OLESTR("Boot Device"), OLESTR("GetSystemSummary-10"), 9,
                     [&](CRemoteRegKey& key) {
                         UpdateTextColumn(table, OLESTR("Boot Device"), StringValue(key, OLESTR("SystemPartition")));
                     });
        SummaryGroup(table, HKEY_USERS, kInternationalKey, OLESTR("Locale"), OLESTR("GetSystemSummary-11"), 10,
                     [&](CRemoteRegKey& key) { UpdateTextColumn(table, OLESTR("Locale"), StringValue(key, OLESTR("sCountry"))); });
        if (m_bRunning) {
            StoreManufacturerAndModel(table);
            m_pProgressDlg->SetPos(kSummarySteps);
        }
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetSystemSummary"), OLESTR("System Summary"));
    }
    table.Close();
}

// The firmware's DSDT table names the manufacturer (its OEM id, the first
// subkey) and the model (the OEM table id below it).
void SystemInfo::StoreManufacturerAndModel(MyDatabase& table)
{
    CRemoteRegKey dsdt;
    const LONG status =
        dsdt.RConnect(m_strServerName.c_str(), HKEY_LOCAL_MACHINE, kDsdtKey, *m_pProgressDlg, 0,
                      Settings().interactive.c_str());
    if (status == ERROR_FILE_NOT_FOUND) {
        SetTextColumn(table, OLESTR("System Manufacturer"), kNotAvailable);
        SetTextColumn(table, OLESTR("System Model"), kNotAvailable);
        table.Update();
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
    UpdateTextColumn(table, OLESTR("System Manufacturer"), manufacturer);
    m_pProgressDlg->SetPos(11);
    m_strMessage = WString(kDsdtKey) + OLESTR("\\") + manufacturer;
    CRemoteRegKey vendor;
    if (vendor.RConnect(m_strServerName.c_str(), HKEY_LOCAL_MACHINE, m_strMessage.c_str(), *m_pProgressDlg, 0,
                        Settings().interactive.c_str()) != ERROR_SUCCESS)
        return;
    WString model;
    vendor.GetSubKeyName(0, model);
    UpdateTextColumn(table, OLESTR("System Model"), model);
}

}  // namespace corvane
