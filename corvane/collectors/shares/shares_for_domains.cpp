// Every share of one server, for the domain share summary.  The list is
// read to its end: a server may hand it out in batches (ERROR_MORE_DATA
// with a resume handle), and stopping at the first batch would report part
// of the shares as if they were all.  A call always finishes its server;
// the caller's Cancel takes effect between computers.
#include "corvane/collectors/shares/share_info.h"
#include "corvane/framework/exception_text.h"
#include "corvane/framework/net_enumeration.h"

namespace corvane {

void ShareInfo::GetSharesForDomains()
{
    const WString item = OLESTR("Shares");
    try {
        NetEnumeration shares([this](LPBYTE* buffer, LPDWORD read, LPDWORD total, DWORD_PTR* resume) {
            return WithDwordResume(resume, [&](LPDWORD handle) {
                return NetShareEnum(m_strEnumServer.data(), 502, buffer, MAX_PREFERRED_LENGTH, read, total, handle);
            });
        });
        shares.Start();
        // Denied or refused logon: one connection (unless bstrInteractive is
        // "N") and one more try, reported in the caller's name.
        if (!AnsweredAfterReconnect(Reporter(), shares, m_pszUserName, m_pszPassword, OwnerWindow(),
                                    {item, OLESTR("GetSharesForDomains")}, m_strServerName.c_str()))
            return;
        const NET_API_STATUS ended = shares.ForEachBatch([] { return true; }, [&] {
            for (DWORD i = 0; i < shares.Read(); ++i) GetShareInfo(shares.At<SHARE_INFO_502>(i));
        });
        // A later batch that failed: the shares before it are written.
        if (ended != NERR_Success) Report(ended, item, OLESTR("GetSharesForDomains-1"), 0, WString());
    } catch (...) {
        Report(0, OLESTR("Unspecified error."), OLESTR("Shares"), 1, OLESTR("Exception in GetSharesForDomains."));
    }
}

}  // namespace corvane
