// CRegistryInfo: the values (tblRegistry) or the access list broken into
// the nine registry rights (tblRegistrySecurity) of one registry key, on one
// computer or on every Windows NT server of a domain, with its own status
// rows.
//
// Its files:
//   registry_info.cpp          preparation, the run step, the path split, the status rows
//   registry_values.cpp        CollectRegKeyValue
//   registry_permissions.cpp   CollectRegKeyPerm
//   registry_domain.cpp        CollectDomainRegistryInfo
#pragma once

#include "corvane/collectors/registry/remote_reg_key.h"
#include "corvane/framework/base_info.h"
#include "platform/registry.h"
#include "platform/security.h"

namespace corvane {

class MyDatabase;

class CRegistryInfo : public CBaseInfo {
public:
    // The dialog of the report being run (linked by the preparation for the
    // run; null otherwise).
    CProgressDlg* m_pProgressDlg = nullptr;
    // "Value" selects the values, anything else the permissions.
    WString m_strRegDisplayType;
    // The registry path split by InitRegistryElements (SplitRegistryPath):
    // the text before its first backslash (all of it without one), the
    // rest, the object-name form of the root ("MACHINE" ...) and the
    // predefined key (both only for the four roots with an object name).
    WString m_strRootName;
    WString m_strKeyPath;
    WString m_strShortRootName;
    HKEY m_hRootKey = nullptr;

    CRegistryInfo() = default;  // logs without a collector name
    // The run step, on the collection thread.  Always 1.
    int Prepare() override;

    // Preparation of GetRegistryInfo; the registry path is kept as the
    // report type.  Always 1.
    int GetRegistryInfo(LPCWSTR domainName, LPCWSTR serverName, LPCWSTR regPath, LPCWSTR dbName,
                        LPCWSTR regDisplayType);

    void InitRegistryElements();
    void CollectRegKeyValue();
    void CollectRegKeyPerm();
    void CollectDomainRegistryInfo();
    // This collector's status row: "V" or "P" and the source, the registry
    // path, the letter; no date, always into the database file.
    void SetStatus(const WString& status);

    bool ShowsValues() const;
    // The value's data as the report shows it; empty for the types it does
    // not show.
    static WString ValueText(CRemoteRegKey& key, const WString& name, LONG type);

private:
    // The values or the permissions of the key on m_strServerName.
    void CollectForServer();
    // The rows of one allowing or (`denies`) denying entry of the key's
    // access list, its account looked up once.
    void StoreEntryRights(MyDatabase& table, ACCESS_ALLOWED_ACE& ace, bool denies);
};

}  // namespace corvane
