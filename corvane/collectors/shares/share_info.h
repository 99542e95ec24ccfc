// ShareInfo: the rows that describe the shares of a computer -- tblDisk for
// disk shares, tblOther for every other share but print queues, and
// tblDiskSecurity for each disk share's access list -- in both output
// modes.  It has no report of its own: the domain share summary
// (DomainInfo) and the shared-resources report (ResourceInfo) drive it
// under their own progress dialog, and every failure it meets is reported
// through that dialog, so its error rows and log lines carry the caller's
// collector name, source, current host and report type.
//
// Its files:
//   share_info.cpp          construction, the context, IsSpecialShare, the reports
//   shares_for_domains.cpp  GetSharesForDomains: every share of one server
//   share_rows.cpp          GetShareInfo and GetSecurity: the rows of one share
//   share_tables.*          the three tables of the rows in the current output mode
#pragma once

#include <memory>

#include "corvane/framework/base_info.h"
#include "platform/netapi.h"

namespace corvane {

class ReportRow;
class ShareTables;
enum class ShareTable;

class ShareInfo : public CBaseInfo {
public:
    ShareInfo();
    ~ShareInfo() override;

    // Stores the context of the caller's run: the user name and password as
    // references to the caller's texts, the others as copies.  Returns 1.
    int SetShareContext(LPCWSTR domainName, LPCWSTR serverName, LPCWSTR userName, LPCWSTR password,
                        LPCWSTR reportType, LPCWSTR dbName, CProgressDlg* progressDlg);
    // The computer the next GetSharesForDomains enumerates.
    void SetShareServer(LPCWSTR serverName);

    // Every share of the server (level 502, read to its end), each through
    // GetShareInfo.  Reconnects once after access denied or a logon failure.
    void GetSharesForDomains();
    // The rows of one share, routed by its type.
    void GetShareInfo(const SHARE_INFO_502& share);
    // The access-list rows of a disk share.  0 when the descriptor's DACL
    // cannot be read (nothing written), else 1.
    int GetSecurity(const SHARE_INFO_502& share);
    // 1 when the share is a special disk share (type exactly 0x80000000).
    int IsSpecialShare(LPCWSTR shareName);

    // The caller's dialog: every report goes through it.
    CProgressDlg* m_pProgressDlg = nullptr;
    // Two backslashes and the server name, for the enumeration.  A text
    // rather than a fixed buffer, so a long (DNS) name is enumerated whole.
    WString m_strEnumServer;

private:
    // A report in the caller's name (its collector, through the dialog).
    void Report(DWORD code, const WString& item, const WString& step, int useDetail, const WString& detail);
    CBaseInfo& Reporter();
    HWND OwnerWindow() const;
    // One tblDiskSecurity row: the place columns, "SecShareName", then
    // `userName` (when given) and `security`.
    void WriteSecurityRow(const WString& shareName, const WString* userName, const WString& security);
    // One row into `table`; a refused row is reported with the share's name.
    void Store(ShareTable table, ReportRow& row, const WString& shareName);

    // Kept open across the shares of the run (database-file mode).
    std::unique_ptr<ShareTables> m_pTables;
};

}  // namespace corvane
