/*
 * Keeps the context of the caller's run for the share rows and routes failures to the caller's
 * collector. SetShareContext supplies the domain, database and dialog that the row writers read,
 * and SetShareServer then names the computer before GetSharesForDomains enumerates it.
 * IsSpecialShare asks that same server about one share.
 */
#include "corvane/collectors/shares/share_info.h"

#include "corvane/collectors/shares/share_tables.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/exception_text.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/handles.h"

namespace corvane {

ShareInfo::ShareInfo() : m_pTables(std::make_unique<ShareTables>())
{
    m_errorLog.SetCollectorName(OLESTR("ShareInfo"));
}

// Defined here, where ShareTables is a complete type; unique_ptr could not delete it from the
// header's forward declaration.
ShareInfo::~ShareInfo() = default;

int ShareInfo::SetShareContext(LPCWSTR domainName, LPCWSTR serverName, LPCWSTR userName, LPCWSTR password,
                               LPCWSTR reportType, LPCWSTR dbName, CProgressDlg* progressDlg)
{
    m_strDomainName = TextOf(domainName);
    m_strServerName = TextOf(serverName);
    // Only the pointers are kept, so the caller's texts must outlive the enumeration that may
    // reconnect with them.
    m_pszUserName = userName;
    m_pszPassword = password;
    m_strReportType = TextOf(reportType);
    m_strDbName = TextOf(dbName);
    m_pProgressDlg = progressDlg;
    return 1;
}

void ShareInfo::SetShareServer(LPCWSTR serverName)
{
    // Both names must change together: rows carry this one, NetShareEnum gets the prefixed one.
    m_strServerName = TextOf(serverName);
    m_strEnumServer = PrefixedServerName(serverName);
}

CBaseInfo& ShareInfo::Reporter()
{
    // The dialog's collector is the caller's; without a dialog this one reports.
    return m_pProgressDlg && m_pProgressDlg->m_pCollector ? *m_pProgressDlg->m_pCollector : *this;
}

void ShareInfo::Report(DWORD code, const WString& item, const WString& step, int useDetail, const WString& detail)
{
    SetErrorMessage(Reporter(), code, item, step, useDetail, detail);
}

HWND ShareInfo::OwnerWindow() const { return m_pProgressDlg ? m_pProgressDlg->GetSafeHwnd() : nullptr; }

int ShareInfo::IsSpecialShare(LPCWSTR shareName)
{
    try {
        // A failed query answers 0, the same as an ordinary share.
        platform::NetBuffer<SHARE_INFO_2> share;
        const NET_API_STATUS status =
            NetShareGetInfo(const_cast<LPWSTR>(m_strServerName.c_str()), const_cast<LPWSTR>(shareName), 2, share.put());
        // Only a special disk share: the special IPC and print shares do not count.
        return status == NERR_Success && share && share->shi2_type == STYPE_SPECIAL ? 1 : 0;
    } catch (...) {
        m_strMessage = CurrentExceptionText(OLESTR("IsSpecialShare"));
        Report(0, OLESTR("Unspecified error."), OLESTR("Shares"), 1, m_strMessage);
    }
    return 0;
}

}  // namespace corvane
