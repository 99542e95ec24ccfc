/*
 * Reads one environment value from a remote computer's registry to tell 32-bit from other Windows;
 * a failed connection gives the same 0 as an x86 computer, so only the error log tells the two
 * apart.
 */
#include "corvane/collectors/registry/x64_registry_path.h"

#include "corvane/collectors/registry/remote_reg_key.h"
#include "corvane/framework/error_log.h"
#include "corvane/server/module_settings.h"
#include "platform/wtext.h"

namespace corvane {

int CheckX64RegistryPath(const WString& serverName, CProgressDlg& progressDlg, const WString& serverText)
{
    CRemoteRegKey key;
    if (key.RConnect(serverName.c_str(), HKEY_LOCAL_MACHINE,
                     OLESTR("SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment"), progressDlg, 0,
                     Settings().interactive.c_str()) != ERROR_SUCCESS) {
        CErrorLog().WriteError(0, OLESTR("Registry key opening failed"), serverText,
                               OLESTR("CheckX64RegistryPath-Checking"), WString());
        return 0;
    }
    WString architecture;
    key.GetStringValue(OLESTR("PROCESSOR_ARCHITECTURE"), architecture);
    key.CloseKeys();
    // Zero means equal: "X86" gives 0, "AMD64" a non-zero value.
    return CompareNoCase(OLESTR("x86"), architecture.c_str());
}

}  // namespace corvane
