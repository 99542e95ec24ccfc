// "Security Options": the options the server's security configuration
// editor describes under its "Reg Values" key, each with its current value
// as display text, then the current names of the built-in administrator and
// guest accounts (tblSecPolicy).  Computers whose system keeps its options
// elsewhere are told so instead (IsSecurityOptionsReportApplicable).
#include <algorithm>

#include "corvane/collectors/domain/domain_info.h"
#include "corvane/collectors/registry/remote_reg_key.h"
#include "corvane/database/my_database.h"
#include "corvane/database/report_row.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/host_utils.h"
#include "corvane/framework/progress_dlg.h"
#include "corvane/server/module_settings.h"
#include "platform/handles.h"
#include "platform/kernel.h"
#include "platform/netapi.h"
#include "policy_cls.h"
#include "security_option_text.h"

namespace corvane {

namespace {

const WString kOptionsArea = OLESTR("Security Options");
const WString kOptionsStep = OLESTR("GetSecurityPolicy");
const WString kRegValues = OLESTR("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\SeCEdit\\Reg Values");
constexpr DWORD kAccountNameRoom = 256;
// The domain part of the built-in accounts' names is not used; this is its
// first room, grown when the domain's name needs more.
constexpr DWORD kDomainNameRoom = 15;

// The OS-type values of the systems that keep no such options: Windows NT
// 4, Vista, 7, 8, 8.1 and their servers.
bool WithoutSecurityOptions(DWORD osType)
{
    for (DWORD type : {0x0001u, 0x0002u, 0x0030u, 0x0040u, 0x0060u, 0x0080u, 0x0100u, 0x0200u, 0x0400u, 0x0800u})
        if (osType == type) return true;
    return false;
}

// "MACHINE/System/CurrentControlSet/Control/Lsa/AuditBaseObjects": the key
// path between the root and the value name, with backslashes, and the
// value name.
void SplitPlace(const WString& place, WString& keyPath, WString& valueName)
{
    const size_t first = place.find(OLESTR('/'));
    const size_t last = place.rfind(OLESTR('/'));
    valueName = last == WString::npos ? place : place.substr(last + 1);
    keyPath = first != WString::npos && first < last ? place.substr(first + 1, last - first - 1) : WString();
    for (WCHAR& c : keyPath)
        if (c == OLESTR('/')) c = OLESTR('\\');
}

}  // namespace

int CPolicyCls::IsSecurityOptionsReportApplicable(const WString& serverName)
{
    try {
        platform::NetBuffer<SERVER_INFO_101> info;
        const DWORD status = GetServerInfoWithReconnect(serverName.c_str(), info.put(), OwnerWindow());
        if (status != NERR_Success || !info) {
            SetErrorMessage(*this, status, kOptionsArea, OLESTR("IsSecurityOptionsReportApplicable"), 0, WString());
            return 0;
        }
        const DWORD osType = DomainInfo::GetOSType(info->sv101_version_major, info->sv101_version_minor, info->sv101_type);
        if (WithoutSecurityOptions(osType)) {
            m_strMessage = OLESTR("The Security Options report is not applicable for ") + serverName +
                           OLESTR(". This report is not applicable for computers running Windows NT, Windows "
                                  "Vista,Windows Server 2008 and Windows 7.");
            SetErrorMessage(*this, 0, m_strMessage, kOptionsArea, 0, WString());
            return 0;
        }
        return 1;
    } catch (...) {
        m_strMessage = OLESTR("Exception in IsSecurityOptionsReportApplicable");
        SetErrorMessage(*this, 0, OLESTR("Unspecified error."), kOptionsArea, 1, m_strMessage);
        return 0;
    }
}

void CPolicyCls::GetSecurityPolicy()
{
    try {
        m_strMessage = OLESTR("Collecting Security Options settings for '") + m_strServerName + OLESTR("'");
        m_pProgressDlg->SetStatusText(m_strMessage);
        CRemoteRegKey options;
        const LONG status = options.RConnect(m_strServerName.c_str(), HKEY_LOCAL_MACHINE, kRegValues.c_str(),
                                             *m_pProgressDlg, 0, Settings().interactive.c_str());
        if (status == ERROR_FILE_NOT_FOUND) {
            m_strMessage = OLESTR("The Security Options settings is not applicable for ") + m_strServerName +
                           OLESTR(". This feature is applicable only for Windows 2000 and later versions.");
            SetErrorMessage(*this, 0, m_strMessage, kOptionsArea, 0, WString());
        } else if (status != ERROR_SUCCESS) {
            SetErrorMessage(*this, static_cast<DWORD>(status), kOptionsArea, kOptionsStep, 0, WString());
        } else {
            MyDatabase table;
            table.Open(m_strDbName, OLESTR("Select * from tblSecPolicy where 1=2"), FALSE);
            const DWORD count = options.GetSubKeyCount();
            m_pProgressDlg->EnableCancel(TRUE);
            m_pProgressDlg->SetRange(static_cast<LONG>(count));
            for (DWORD index = 0; m_bRunning && index < count; ++index) {
                m_pProgressDlg->SetPos(static_cast<LONG>(index));
                WString subkey;
                options.GetSubKeyName(index, subkey);
                CollectSecurityOption(table, subkey);
            }
            table.Close();
            options.CloseKeys();
        }

        // The built-in accounts' rows are written whatever became of the options.
        MyDatabase table;
        table.Open(m_strDbName, OLESTR("Select * from tblSecPolicy where 1=2"), FALSE);
        StoreBuiltinAccountName(table, DOMAIN_USER_RID_ADMIN, OLESTR("Accounts: Rename administrator account"),
                                OLESTR("GetSecurityPolicy-Accounts: Rename administrator account"));
        StoreBuiltinAccountName(table, DOMAIN_USER_RID_GUEST, OLESTR("Accounts: Rename guest account"),
                                OLESTR("GetSecurityPolicy-Accounts: Rename guest account"));
        table.Close();
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetSecurityPolicy"), kOptionsArea);
    }
}

void CPolicyCls::CollectSecurityOption(MyDatabase& table, const WString& subkey)
{
    const LPCWSTR interactive = Settings().interactive.c_str();
    WString valueName;
    SplitPlace(subkey, m_strMessage, valueName);
    CRemoteRegKey option;
    LONG status = option.RConnect(m_strServerName.c_str(), HKEY_LOCAL_MACHINE, m_strMessage.c_str(), *m_pProgressDlg,
                                  0, interactive);
    if (status != ERROR_SUCCESS) {
        // The option gets no row: the report names its key.
        SetErrorMessage(*this, static_cast<DWORD>(status), m_strMessage, kOptionsStep, 0, WString());
        return;
    }
    // Saved column by column, as the option is read; a save the database
    // refuses ends the row there (never the previous row's columns
    // overwritten) and the report names the option.
    PendingRow row(table);
    row.SaveText(OLESTR("Host Name"), m_strServerName);

    const WString descriptionPath = kRegValues + OLESTR("\\") + subkey;
    CRemoteRegKey description;
    status = description.RConnect(m_strServerName.c_str(), HKEY_LOCAL_MACHINE, descriptionPath.c_str(),
                                  *m_pProgressDlg, 0, interactive);
    if (status != ERROR_SUCCESS) {
        // The row keeps only its "Host Name"; the report names the
        // description that could not be read.
        SetErrorMessage(*this, static_cast<DWORD>(status), descriptionPath, kOptionsStep, 0, WString());
    } else {
        WString displayName;
        description.GetStringValue(OLESTR("DisplayName"), displayName);
        row.SaveText(OLESTR("Policy Name"), displayName);
        DWORD displayType = 0;
        description.GetDwordValue(OLESTR("DisplayType"), displayType);
        row.SaveText(OLESTR("Value"), SecurityOptionText(option, description, valueName, displayType, m_strMessage));
    }
    if (row.Failed()) ReportRefusedRow(*this, subkey, OLESTR("tblSecPolicy"), kOptionsArea);
    description.CloseKeys();
    option.CloseKeys();
}

void CPolicyCls::StoreBuiltinAccountName(MyDatabase& table, DWORD rid, const WString& policyName, const WString& step)
{
    std::vector<WCHAR> name(kAccountNameRoom, 0);
    DWORD length = kAccountNameRoom;
    WString found;
    if (GetAccountNameFromRid(m_strServerName, rid, name, &length)) {
        found.assign(name.data());
    } else {
        // The look-up's own status, not a success text; the row's empty
        // "Value" is not the account's name, and the report says so.
        SetErrorMessage(*this, GetLastError(), policyName, step, 0, WString());
    }
    ReportRow row;
    row.Text(OLESTR("Host Name"), m_strServerName).Text(OLESTR("Policy Name"), policyName).Text(OLESTR("Value"), found);
    AddReportedRow(*this, table, OLESTR("tblSecPolicy"), row, policyName, kOptionsArea);
}

int CPolicyCls::GetAccountNameFromRid(const WString& serverName, DWORD rid, std::vector<WCHAR>& name, DWORD* length)
{
    platform::NetBuffer<USER_MODALS_INFO_2> domain;
    const NET_API_STATUS status = NetUserModalsGet(serverName.c_str(), 2, domain.put());
    if (status != NERR_Success || !domain || !domain->usrmod2_domain_id) {
        SetLastError(status != NERR_Success ? status : ERROR_INVALID_SID);
        return 0;
    }
    // The account's SID: the domain's with one more subauthority, the rid.
    PSID domainSid = domain->usrmod2_domain_id;
    const UCHAR count = *GetSidSubAuthorityCount(domainSid);
    if (count >= SID_MAX_SUB_AUTHORITIES) {
        SetLastError(ERROR_INVALID_SID);
        return 0;
    }
    std::vector<BYTE> sid(GetSidLengthRequired(static_cast<UCHAR>(count + 1)));
    if (!InitializeSid(sid.data(), GetSidIdentifierAuthority(domainSid), static_cast<UCHAR>(count + 1))) return 0;
    for (DWORD i = 0; i < count; ++i) *GetSidSubAuthority(sid.data(), i) = *GetSidSubAuthority(domainSid, i);
    *GetSidSubAuthority(sid.data(), count) = rid;

    const DWORD nameRoom = std::min<DWORD>(*length, static_cast<DWORD>(name.size()));
    std::vector<WCHAR> domainName(kDomainNameRoom, 0);
    for (int attempt = 0; attempt < 2; ++attempt) {
        *length = nameRoom;
        DWORD domainLength = static_cast<DWORD>(domainName.size());
        SID_NAME_USE use = SidTypeUnknown;
        if (LookupAccountSidW(serverName.c_str(), sid.data(), name.data(), length, domainName.data(), &domainLength,
                              &use))
            return 1;
        // A domain name longer than the first room is no reason to fail:
        // ask once more with the room the look-up asked for.
        const DWORD error = GetLastError();
        if (error != ERROR_INSUFFICIENT_BUFFER || *length > nameRoom || domainLength <= domainName.size()) return 0;
        domainName.assign(domainLength, 0);
        SetLastError(error);
    }
    return 0;
}

}  // namespace corvane
