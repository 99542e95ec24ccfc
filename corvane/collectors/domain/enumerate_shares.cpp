// The disk shares of one computer into tblShares, each with its UNC path.
#include "corvane/framework/error_message.h"
#include "corvane/framework/net_enumeration.h"
#include "corvane/framework/progress_dlg.h"
#include "enumeration_info.h"
#include "enumeration_rows.h"

namespace corvane {

void EnumerationInfo::EnumShares()
{
    const WString item = OLESTR("Shares");
    try {
        m_strMessage = OLESTR("Collecting shares for '") + m_strServerName + OLESTR("'...");
        m_pProgressDlg->SetStatusText(m_strMessage);
        m_pProgressDlg->EnableCancel(FALSE);

        WString server = m_strServerName;  // NetShareEnum takes a name it may write to
        NetEnumeration shares([&server](LPBYTE* buffer, LPDWORD read, LPDWORD total, DWORD_PTR* resume) {
            return WithDwordResume(resume, [&](LPDWORD handle) {
                return NetShareEnum(server.data(), 2, buffer, MAX_PREFERRED_LENGTH, read, total, handle);
            });
        });
        shares.Start();
        if (!AnsweredAfterReconnect(*this, shares, m_pszUserName, m_pszPassword, OwnerWindow(),
                                    {item, OLESTR("EnumShares")}))
            return;
        if (!shares.HasRecords() && shares.Status() == NERR_Success) return;

        m_pProgressDlg->SetRange(static_cast<LONG>(shares.Total()));
        EnumerationRows rows(*this, OLESTR("tblShares"), item);
        LONG position = 0;
        ReadAllBatches(*this, shares, item, OLESTR("EnumShares-1"), [&] {
            for (DWORD i = 0; i < shares.Read(); ++i) {
                m_pProgressDlg->SetPos(position++);
                const SHARE_INFO_2& share = shares.At<SHARE_INFO_2>(i);
                // Disk shares only, the special ones (C$, ADMIN$) included:
                // printer queues, devices, IPC$ and any type with further
                // bits are passed over.
                if (share.shi2_type != STYPE_DISKTREE && share.shi2_type != STYPE_SPECIAL) continue;
                const WString name = TextOf(share.shi2_netname);
                ReportRow row;
                row.Text(OLESTR("ServerName"), m_strServerName)
                    .Text(OLESTR("Share Name"), name)
                    .Text(OLESTR("Share Path"), m_strServerName + OLESTR("\\") + name);
                rows.Add(row, name);
            }
        });
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("EnumShares"), item);
    }
}

}  // namespace corvane
