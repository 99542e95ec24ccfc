// GetSharesInComputer: the disk shares of one computer (type exactly 0, so
// neither the special administrative shares nor printers, devices or IPC$)
// as rows of tblShares, each with its UNC path, on the caller's thread
// without a dialog.  The list is read to its end through the resume handle.
#include "corvane/collectors/resources/resource_info.h"
#include "corvane/database/walk_table.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/exception_text.h"
#include "corvane/framework/host_utils.h"
#include "corvane/framework/net_enumeration.h"
#include "corvane/server/module_settings.h"
#include "platform/com_error.h"

namespace corvane {

namespace {

// A list that could not be had (or not to its end): an error-log line only.
void LogUnableToCollect(LPCWSTR serverName, DWORD status, const WString& hostName)
{
    WString text;
    GetErrorMessage(status, text);
    const WString message = OLESTR("Unable to collect share(s) for '") + TextOf(serverName) + OLESTR("'.\n ") + text;
    CErrorLog().WriteError(status, message, OLESTR("GetSharesInComputer"), hostName, OLESTR("Folders"));
}

}  // namespace

void ResourceInfo::GetSharesInComputer(LPCWSTR serverName, LPCWSTR userName, LPCWSTR password, LPCWSTR dbName)
{
    try {
        StoreServer(serverName, nullptr, dbName);
        m_pszUserName = userName;
        m_pszPassword = password;
        const WString hostName = m_strServerName;  // two backslashes and the name

        WString server = hostName;
        NetEnumeration shares([&server](LPBYTE* buffer, LPDWORD read, LPDWORD total, DWORD_PTR* resume) {
            return WithDwordResume(resume, [&](LPDWORD handle) {
                return NetShareEnum(server.data(), 2, buffer, MAX_PREFERRED_LENGTH, read, total, handle);
            });
        });
        shares.Start();
        // Denied or refused logon: one connection (unless bstrInteractive is
        // "N"), then the list once more, whose status replaces the first.
        bool repeated = false;
        const DWORD answered = CallWithReconnect(
            *this,
            {OLESTR("Shares"), OLESTR("GetSharesInComputers-1"), OLESTR("GetSharesInComputers-2"),
             OLESTR("GetSharesInComputers-3")},
            nullptr,
            [&]() -> DWORD {
                if (repeated) {
                    shares.Start();
                    return ERROR_SUCCESS;  // looked at below
                }
                repeated = true;
                return shares.Answered() ? ERROR_SUCCESS : shares.Status();
            },
            userName, password, serverName);
        if (answered != ERROR_SUCCESS) return;
        if (!shares.Answered()) {
            LogUnableToCollect(serverName, shares.Status(), hostName);
            return;
        }

        WalkTable table(OLESTR("tblShares"), Settings().rsSQLConnct,
                        PatternItems::Numbered(OLESTR("Resources-GetSharesInComputer")));
        const NET_API_STATUS ended = shares.ForEachBatch([] { return true; }, [&] {
            for (DWORD i = 0; i < shares.Read(); ++i) {
                const SHARE_INFO_2& share = shares.At<SHARE_INFO_2>(i);
                if (share.shi2_type != STYPE_DISKTREE) continue;
                const WString name = TextOf(share.shi2_netname);
                ReportRow row;
                row.Text(OLESTR("Host Name"), hostName)
                    .Text(OLESTR("Shares Name"), name)
                    .Text(OLESTR("Shares Path"), hostName + OLESTR("\\") + name);
                const RowOutcome outcome = table.Write(m_strDbName, row);
                if (outcome == RowOutcome::TableNotOpen) comrt::RaiseComError(E_POINTER, IID__Recordset);
                if (outcome == RowOutcome::Refused)
                    ReportRefusedRow(*this, name, OLESTR("tblShares"), OLESTR("GetSharesInComputer"));
            }
        });
        if (ended != NERR_Success) LogUnableToCollect(serverName, ended, hostName);
    } catch (...) {
        CErrorLog().WriteError(0, CurrentExceptionText(OLESTR("GetSharesInComputer")), WString(), WString(), WString());
    }
}

}  // namespace corvane
