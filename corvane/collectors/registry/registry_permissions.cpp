// The access list of one key: nine tblRegistrySecurity rows per allowing
// entry of its DACL, one per registry right, "A" when the entry's mask holds
// the right's bit and "D" when it does not; a denying entry gives a "D" row
// for each right its mask denies.  Other entry types are passed over.
#include "corvane/collectors/registry/registry_info.h"
#include "corvane/database/my_database.h"
#include "corvane/database/report_row.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/exception_text.h"
#include "corvane/framework/host_utils.h"
#include "corvane/framework/progress_dlg.h"
#include "corvane/server/module_settings.h"
#include "platform/handles.h"
#include "platform/security.h"

namespace corvane {

namespace {

struct RegistryRight {
    const WCHAR* name;
    DWORD bit;
};

const RegistryRight kRights[] = {
    {OLESTR("Query Value"), KEY_QUERY_VALUE},
    {OLESTR("Set Value"), KEY_SET_VALUE},
    {OLESTR("Create Sub Key"), KEY_CREATE_SUB_KEY},
    {OLESTR("Enumerate Sub Keys"), KEY_ENUMERATE_SUB_KEYS},
    {OLESTR("Change Notification"), KEY_NOTIFY},
    {OLESTR("Create Link"), KEY_CREATE_LINK},
    {OLESTR("Delete"), DELETE},
    {OLESTR("Change Permission"), WRITE_DAC},
    {OLESTR("Take Ownership"), WRITE_OWNER},
};

const WCHAR kSecurityTable[] = OLESTR("tblRegistrySecurity");
const WCHAR kPermissionArea[] = OLESTR("Registry Key Permission(s)");

}  // namespace

void CRegistryInfo::StoreEntryRights(MyDatabase& table, ACCESS_ALLOWED_ACE& ace, bool denies)
{
    WString account;
    GetAccountNameFromSid(account, m_strServerName.c_str(), reinterpret_cast<PSID>(&ace.SidStart));
    for (const RegistryRight& right : kRights) {
        const bool inMask = (ace.Mask & right.bit) != 0;
        // A denying entry says nothing of the rights outside its mask: only
        // the rights it denies get a row, each "D".
        if (denies && !inMask) continue;
        ReportRow row;
        row.Text(OLESTR("Host Name"), m_strServerName)
            .Text(OLESTR("Domain Name"), m_strDomainName)
            .Text(OLESTR("SecKey Name"), m_strReportType)
            .Text(OLESTR("User Name"), account)
            .Text(OLESTR("Permission"), right.name)
            .Text(OLESTR("State"), inMask && !denies ? OLESTR("A") : OLESTR("D"));
        // A table that does not open fails here, once, through the
        // collection's handler; a row the database refuses is reported.
        if (!AddDatabaseRow(table, row))
            ReportRefusedRow(*this, account + OLESTR(" ") + right.name, kSecurityTable, kPermissionArea);
    }
}

void CRegistryInfo::CollectRegKeyPerm()
{
    CRemoteRegKey key;
    MyDatabase table;
    try {
        m_strMessage = OLESTR("Collecting Registry Key Permission for '") + m_strServerName + OLESTR("'...");
        m_pProgressDlg->SetStatusText(m_strMessage);

        m_dwLastStatus = static_cast<DWORD>(key.RConnect(m_strServerName.c_str(), m_hRootKey, m_strKeyPath.c_str(),
                                                         *m_pProgressDlg, 0, Settings().interactive.c_str()));
        if (m_dwLastStatus != ERROR_SUCCESS) {
            SetErrorMessage(*this, m_dwLastStatus, OLESTR("Connect to Registry"), OLESTR("CollectRegKeyPerm-2"), 0,
                            WString());
            return;
        }
        HKEY handle = key.GetKeyHandle();
        if (!handle || handle == reinterpret_cast<HKEY>(INVALID_HANDLE_VALUE)) {
            key.CloseKeys();
            return;
        }

        m_strMessage = OLESTR("\\\\") + m_strServerName + OLESTR("\\") + m_strShortRootName + OLESTR("\\") + m_strKeyPath;
        platform::LocalMemory<void> descriptor;
        PACL dacl = nullptr;
        DWORD status = GetNamedSecurityInfoW(m_strMessage.c_str(), SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr,
                                             nullptr, &dacl, nullptr, descriptor.put());
        if (status != ERROR_SUCCESS) {
            dacl = nullptr;
            status = GetSecurityInfo(handle, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                     nullptr, descriptor.put());
        }
        if (status != ERROR_SUCCESS) {
            m_strMessage = OLESTR("Key Permissions : ") + m_strReportType;
            SetErrorMessage(*this, status, m_strMessage, OLESTR("CollectRegKeyPerm-1"), 0, WString());
            return;
        }

        if (dacl && dacl->AceCount > 0) {
            table.Open(m_strDbName, OLESTR("Select * from tblRegistrySecurity where 1=2"), FALSE);
            for (DWORD index = 0; m_bRunning && index < dacl->AceCount; ++index) {
                LPVOID entry = nullptr;
                if (!GetAce(dacl, index, &entry)) continue;
                const BYTE type = static_cast<const ACE_HEADER*>(entry)->AceType;
                // Allowed and denied entries share their layout (header, mask,
                // SID); the object and callback forms and the audit entries
                // are laid out otherwise and grant nothing this report shows.
                if (type != ACCESS_ALLOWED_ACE_TYPE && type != ACCESS_DENIED_ACE_TYPE) continue;
                StoreEntryRights(table, *static_cast<ACCESS_ALLOWED_ACE*>(entry),
                                 type == ACCESS_DENIED_ACE_TYPE);
            }
        }
        if (table.IsOpen()) table.Close();
        key.CloseKeys();
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("CollectRegKeyPerm"), kPermissionArea);
    }
}

}  // namespace corvane
