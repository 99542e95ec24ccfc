// CRegistryEnum: the subkeys of one registry key of one computer (the
// EnumRegistryKey report), one tblRegistryEnum row per direct subkey.
#pragma once

#include "corvane/collectors/registry/remote_reg_key.h"
#include "corvane/framework/base_info.h"

namespace corvane {

class CRegistryEnum : public CBaseInfo {
public:
    // The dialog of the report being run (linked by the preparation for the
    // run; null otherwise).
    CProgressDlg* m_pProgressDlg = nullptr;
    // The registry path split by InitRegistryElements: the text before its
    // first backslash, the rest, and the predefined key the root name
    // stands for (null when it names none).
    WString m_strRootName;
    WString m_strKeyPath;
    HKEY m_hRootKey = nullptr;

    CRegistryEnum() = default;  // logs without a collector name
    // The run step, on the collection thread.  Always 1.
    int Prepare() override;

    // Preparation of EnumRegistryKey; the registry path is kept as the
    // report type, and the display type has no effect on this report.
    // Always 1.
    int EnumRegistryKey(LPCWSTR serverName, LPCWSTR regPath, LPCWSTR dbName, LPCWSTR regDisplayType);

    // Splits the registry path (m_strReportType) into root name and key path
    // and looks the root name up (letter case ignored).
    void InitRegistryElements();
    // Lists the key's direct subkeys into tblRegistryEnum.
    void EnumerateRegistry();
    // Non-zero when the computer of m_strServerName runs a 64-bit Windows.
    int CheckX64RegistryPath(const WString& serverText);

    // The predefined key of a root name ("HKEY_LOCAL_MACHINE" ...; letter
    // case ignored); null for any other text.
    static HKEY RootKeyOf(const WString& rootName);
    // The view EnumerateRegistry opens its key in: the native one only on
    // the local 64-bit computer for a path that names the 32-bit branch.
    static RegistryView ViewFor(bool local, bool x64, const WString& keyPath);
};

}  // namespace corvane
