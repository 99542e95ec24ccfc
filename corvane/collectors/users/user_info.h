// UserInfo: the user accounts, groups and privileges of one computer.
//
// Its files:
//   user_info.cpp         construction, GetUserDetails and Prepare
//   user_details.cpp      "General": CollectUsers and GetUserInfo into tblUserMain
//   user_formatters.cpp   the password-age, number and logon-hours texts of its rows
//   group_lists.cpp       "Groups": CollectGroups and CollectListOfUsers into tblUsers
//   local_groups.cpp      the local groups and their members (tblAllGroups, tblGroups)
//   global_groups.cpp     the global groups and their members, GetDomainController
//   user_privileges.cpp   "Privileges": CollectPrivileges and GetAccountsWithRight
#pragma once

#include <functional>
#include <utility>

#include "corvane/framework/base_info.h"
#include "corvane/framework/net_enumeration.h"
#include "platform/security.h"

namespace corvane {

class UserInfo : public CBaseInfo {
public:
    // The dialog of the report being run (linked by the preparation for the
    // run; null otherwise).
    CProgressDlg* m_pProgressDlg = nullptr;

    UserInfo();
    // The run step, on the collection thread.  Always 1.
    int Prepare() override;
    // Preparation of GetUserDetails; always 1.
    int GetUserDetails(LPCWSTR serverName, LPCWSTR reportType, LPCWSTR dbName, LPCWSTR domainName);

    // ---- "General" ----
    // Lists the normal user accounts of the server and runs GetUserInfo for each.
    void CollectUsers();
    // One tblUserMain row with the details of `userName`.
    void GetUserInfo(LPCWSTR userName);

    // "%d Day(s), %d Hr(s), %d Min(s), %d Sec(s)" of a number of seconds.
    static void FormatPasswordAge(DWORD seconds, WString& text);
    // "%d" of the number as a signed 32-bit value (0xFFFFFFFF is "-1").
    static void FormatNumber(LONG number, WString& text);
    // "Day hh:00-hh:59," for every allowed hour of the 21-byte bitmap, from
    // Sunday 00 to Saturday 23; empty when the bitmap is absent or no hour
    // is allowed.  Nothing is written without an output.
    static void FormatLogonHours(const BYTE* bitmap, WString* text);

    // ---- "Groups" ----
    void CollectGroups();
    void CollectListOfUsers();
    void CollectLocalGroups();
    // `comment` null: the group has none.
    void CollectLocalGroupMembers(const WString& group, LPCWSTR comment);
    void CollectGlobalGroups();
    void CollectGlobalGroupMembers(const WString& group, LPCWSTR comment);
    // The controller ("\\NAME") of the report's domain into `controller`;
    // 1, or 0 after reporting the failure.
    int GetDomainController(WString& controller);

    // ---- "Privileges" ----
    void CollectPrivileges();
    // The tblPrivileges rows of one right; 1 when its accounts could be listed.
    int GetAccountsWithRight(LSA_HANDLE policy, PLSA_UNICODE_STRING right, const WString& rightText);

private:
    HWND OwnerWindow() const;
    // The first batch of the server's normal user accounts (level 0),
    // connected past access denied; true when there are users to go
    // through: Cancel is then enabled (a run cancelled already is reported).
    bool StartUserList(NetEnumeration& users);
    // `user(name, position)` for every user of the list while the run goes
    // on, the progress position moving with it.
    void ForEachUser(NetEnumeration& users, const std::function<void(LPCWSTR name, LONG position)>& user);
    // Every group of the list: its tblAllGroups row, then (while the run
    // goes on) `members` for it, then the progress position.  `group(i)`
    // gives the name and comment of record i.
    void StoreGroups(NetEnumeration& groups, const WString& item, const WString& failureStep,
                     const std::function<std::pair<LPCWSTR, LPCWSTR>(DWORD)>& group,
                     void (UserInfo::*members)(const WString&, LPCWSTR));
};

}  // namespace corvane
