// The domain summary's operating-system rows, read from the computer's
// registry: version and service pack, installation date and Windows folder,
// boot device, BIOS version.  Each stage runs only when the one before could
// open its key; a key that cannot be opened gives an error report and a row
// that points at the error log.
#include "corvane/collectors/domain/domain_info.h"
#include "corvane/collectors/registry/remote_reg_key.h"
#include "corvane/collectors/registry/windows_version.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/host_utils.h"
#include "corvane/framework/progress_dlg.h"
#include "corvane/server/module_settings.h"

namespace corvane {

namespace {

const WCHAR kErrorSuffix[] = OLESTR("<Error! Check VarnelErrorLog.Log>");

// Opens a key of the computer's HKEY_LOCAL_MACHINE (64-bit view).  The
// caller reports a failure with its own item and step, so the key reports
// only what the connection itself logs.
LONG OpenMachineKey(CRemoteRegKey& key, const WString& computer, LPCWSTR path, CProgressDlg& dialog)
{
    return key.RConnect(computer.c_str(), HKEY_LOCAL_MACHINE, path, dialog, 0, Settings().interactive.c_str());
}

}  // namespace

void DomainInfo::StoreSystemRows(MyDatabase& table, const SERVER_INFO_101&)
{
    const WString& name = m_strCurrentHost;
    auto store = [&](const WString& text) { StoreHostAttributeInDB(table, m_strDomainName, name, text); };
    auto fail = [&](LONG code, const WCHAR* item, const WCHAR* step, const WCHAR* rowName) {
        SetErrorMessage(*this, static_cast<DWORD>(code), item, step, 0, WString());
        store(WString(rowName) + kErrorSuffix);
    };

    {
        CRemoteRegKey key;
        if (LONG code = OpenMachineKey(key, name, kWindowsVersionKey, *m_pProgressDlg)) {
            fail(code, OLESTR("OS Service Pack"), OLESTR("PrepareDomainSummary-13"), OLESTR("OS : "));
            return;
        }
        store(OLESTR("OS : ") + GetOsName(name.c_str()) + OLESTR(" ") + WindowsVersionText(key));
        WString installed;
        if (GetOSInstallDate(name.c_str(), installed) == 0) store(OLESTR("OS Install Date : ") + installed);
        store(OLESTR("Windows Directory : ") + key.StringValue(OLESTR("SystemRoot")));
    }
    {
        CRemoteRegKey key;
        if (LONG code = OpenMachineKey(key, name, OLESTR("SYSTEM\\Setup"), *m_pProgressDlg)) {
            fail(code, OLESTR("Boot Device"), OLESTR("PrepareDomainSummary-15"), OLESTR("Boot Device : "));
            return;
        }
        store(OLESTR("Boot Device : ") + key.StringValue(OLESTR("SystemPartition")));
    }
    {
        CRemoteRegKey key;
        if (LONG code = OpenMachineKey(key, name, OLESTR("HARDWARE\\DESCRIPTION\\System"), *m_pProgressDlg)) {
            fail(code, OLESTR("BIOS Version"), OLESTR("PrepareDomainSummary-17"), OLESTR("BIOS Version : "));
            return;
        }
        const WString bios = key.StringValue(OLESTR("SystemBiosVersion"));
        if (!bios.empty()) store(OLESTR("BIOS Version : ") + bios);
    }
}

DWORD DomainInfo::GetOSInstallDate(LPCWSTR computerName, WString& text)
{
    text.clear();
    CRemoteRegKey key;
    if (LONG code = OpenMachineKey(key, TextOf(computerName), kWindowsVersionKey, *m_pProgressDlg)) {
        SetErrorMessage(*this, static_cast<DWORD>(code), OLESTR("OS Install Date"), OLESTR("GetOSInstallDate"), 0,
                        WString());
        return static_cast<DWORD>(code);
    }
    // Seconds since 1970 UTC; an absent value reads as 0, the epoch itself.
    DWORD installed = 0;
    key.GetDwordValue(OLESTR("InstallDate"), installed);
    FormatTime(static_cast<std::time_t>(installed), 1, text);
    key.CloseKeys();
    return 0;
}

}  // namespace corvane
