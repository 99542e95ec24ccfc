// The accounts of one computer into tblAllAccounts: its normal user
// accounts, its local groups and its global groups, each written as the
// computer names the account's SID.
#include <vector>

#include "corvane/framework/error_message.h"
#include "corvane/framework/host_utils.h"
#include "corvane/framework/net_enumeration.h"
#include "corvane/framework/progress_dlg.h"
#include "enumeration_info.h"
#include "enumeration_rows.h"

namespace corvane {

namespace {

const WString kUsersItem = OLESTR("Users");

// The level-0 records of the three lists each hold the name alone.
LPCWSTR NameAt(const NetEnumeration& list, DWORD index) { return list.At<LPWSTR>(index); }

}  // namespace

struct EnumerationInfo::AccountStep {
    const WCHAR* name;      // the step, as its reports name it
    const WCHAR* progress;  // the progress text before the server name
    const WCHAR* accountType;
    NetEnumeration::Call (*list)(const WString& server);
};

void EnumerationInfo::EnumUserAccounts()
{
    EnumAccounts({OLESTR("EnumUserAccounts"), OLESTR("Collecting user accounts for '"), OLESTR("User"),
                  &NormalUserAccounts});
}

void EnumerationInfo::EnumLocalGroupAccounts()
{
    // The local groups are announced with the users' progress text.
    EnumAccounts({OLESTR("EnumLocalGroupAccounts"), OLESTR("Collecting user accounts for '"), OLESTR("Local Group"),
                  [](const WString& server) -> NetEnumeration::Call {
                      return [&server](LPBYTE* buffer, LPDWORD read, LPDWORD total, DWORD_PTR* resume) {
                          return NetLocalGroupEnum(server.c_str(), 0, buffer, MAX_PREFERRED_LENGTH, read, total,
                                                   resume);
                      };
                  }});
}

void EnumerationInfo::EnumGlobalGroupAccounts()
{
    EnumAccounts({OLESTR("EnumGlobalGroupAccounts"), OLESTR("Collecting global groups for '"), OLESTR("Global Group"),
                  [](const WString& server) -> NetEnumeration::Call {
                      return [&server](LPBYTE* buffer, LPDWORD read, LPDWORD total, DWORD_PTR* resume) {
                          return NetGroupEnum(server.c_str(), 0, buffer, MAX_PREFERRED_LENGTH, read, total, resume);
                      };
                  }});
}

void EnumerationInfo::EnumAccounts(const AccountStep& step)
{
    const WString stepName = step.name;
    try {
        m_strMessage = step.progress + m_strServerName + OLESTR("'...");
        m_pProgressDlg->SetStatusText(m_strMessage);

        const EnumerationSteps steps{kUsersItem, stepName};
        NetEnumeration accounts(step.list(m_strServerName));
        accounts.Start();
        if (!AnsweredAfterReconnect(*this, accounts, m_pszUserName, m_pszPassword, OwnerWindow(), steps)) return;
        if (!accounts.HasRecords() && accounts.Status() == NERR_Success) return;

        m_pProgressDlg->EnableCancel(FALSE);
        if (!RunningWithList(*this, accounts, steps)) return;
        EnumerationRows rows(*this, OLESTR("tblAllAccounts"), kUsersItem);
        m_pProgressDlg->SetRange(static_cast<LONG>(accounts.Total()));
        LONG position = 0;
        ReadAllBatches(*this, accounts, kUsersItem, stepName + OLESTR("-1"), [&] {
            for (DWORD i = 0; m_bRunning && i < accounts.Read(); ++i) {
                m_pProgressDlg->SetPos(position++);
                WString account;
                // An account the computer cannot resolve by its name gets no row.
                if (!AccountNameOnServer(NameAt(accounts, i), account)) continue;
                ReportRow row;
                row.Text(OLESTR("ServerName"), m_strServerName)
                    .Text(OLESTR("Account Name"), account)
                    .Text(OLESTR("Account Type"), step.accountType);
                rows.Add(row, account);
            }
        });
    } catch (...) {
        SetExceptionMessage(*this, stepName, kUsersItem);
    }
}

bool EnumerationInfo::AccountNameOnServer(LPCWSTR name, WString& account) const
{
    // The first call asks for the room the SID and the domain name need.
    DWORD sidSize = 0, domainSize = 0;
    SID_NAME_USE use = SidTypeUnknown;
    LookupAccountNameW(m_strServerName.c_str(), name, nullptr, &sidSize, nullptr, &domainSize, &use);
    std::vector<BYTE> sid(sidSize ? sidSize : 1);
    std::vector<WCHAR> domain(domainSize ? domainSize : 1);
    if (!LookupAccountNameW(m_strServerName.c_str(), name, sid.data(), &sidSize, domain.data(), &domainSize, &use))
        return false;
    GetAccountNameFromSid(account, m_strServerName.c_str(), sid.data());
    return true;
}

}  // namespace corvane
