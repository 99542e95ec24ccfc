// The "General" report: one tblUserMain row with the details of every
// normal user account of the server.
#include <ctime>

#include "corvane/database/my_database.h"
#include "corvane/database/report_row.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/host_utils.h"
#include "corvane/framework/net_enumeration.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/handles.h"
#include "user_info.h"

namespace corvane {

namespace {

// The item name in the error row for failures of the list and for any exception; a failed
// NetUserGetInfo names the user instead.
const WString kUsersItem = OLESTR("Users");
constexpr int kDateAndTime = 9;  // FormatTime's "MM/DD/YYYY hh:mm"

// Turns a null text into an empty one, so the column is set to "" and not left unset. Columns
// where null must stay apart from empty test the pointer themselves.
WString TextOrEmpty(LPCWSTR text) { return text ? WString(text) : WString(); }

// Formats 0 as 01/01/1970 00:00 like any other time, so callers for which 0 means "not known" must
// test for it first.
WString Time(DWORD seconds)
{
    WString text;
    FormatTime(static_cast<std::time_t>(seconds), kDateAndTime, text);
    return text;
}

WString UserType(DWORD privilege)
{
    switch (privilege) {
        case USER_PRIV_GUEST:
            return OLESTR("Guest");
        case USER_PRIV_USER:
            return OLESTR("Normal");
        case USER_PRIV_ADMIN:
            return OLESTR("Admin");
        default:
            return WString();  // the column is left unset
    }
}

// The literal is the three characters \\*, which stand for any server. Null and empty both become
// "PDC"; other names are kept as they are.
WString LogonServer(LPCWSTR server)
{
    const WString text = TextOrEmpty(server);
    if (text == OLESTR("\\\\*")) return OLESTR("Any Server");
    if (text.empty()) return OLESTR("PDC");
    return text;
}

// The row's columns in the order they are set, in the six parts that are
// each saved (Update) before the next is set.
// False when the database refused a save (the row holds what came before).
bool StoreUserRow(MyDatabase& table, const WString& hostName, const USER_INFO_3& user)
{
    ReportRow names;
    names.Text(OLESTR("Host Name"), hostName)
        .Text(OLESTR("User Name"), TextOrEmpty(user.usri3_name))
        .Text(OLESTR("Full Name"), TextOrEmpty(user.usri3_full_name));
    // An empty comment is stored as empty text; a null one leaves the column NULL.
    if (user.usri3_comment) names.Text(OLESTR("Description"), user.usri3_comment);

    ReportRow paths;
    if (const WString type = UserType(user.usri3_priv); !type.empty()) paths.Text(OLESTR("User Type"), type);
    paths.Text(OLESTR("Home Path"), TextOrEmpty(user.usri3_home_dir))
        .Text(OLESTR("Logon Script"), TextOrEmpty(user.usri3_script_path))
        .Text(OLESTR("User Profile Path"), TextOrEmpty(user.usri3_profile));

    WString passwordAge, badPasswords, logons, maxSpace;
    UserInfo::FormatPasswordAge(user.usri3_password_age, passwordAge);
    // The cast makes values from 2147483648 up come out negative, here and for the two numbers
    // below: a storage limit of 4294967294 is stored as "-2".
    UserInfo::FormatNumber(static_cast<LONG>(user.usri3_bad_pw_count), badPasswords);
    UserInfo::FormatNumber(static_cast<LONG>(user.usri3_num_logons), logons);
    // Tested before the cast, since the unlimited mark has all 32 bits set and would otherwise be
    // stored as "-1".
    if (user.usri3_max_storage == USER_MAXSTORAGE_UNLIMITED)
        maxSpace = OLESTR("Not Specified");
    else
        UserInfo::FormatNumber(static_cast<LONG>(user.usri3_max_storage), maxSpace);
    ReportRow account;
    // TIMEQ_FOREVER has to be caught before Time, which would turn it into a date. The password
    // flag says "cannot change", so the set flag gives "No" under "Password Editable", while the
    // two flags further down give "Yes" when set.
    account
        .Text(OLESTR("Account Expiry"),
              user.usri3_acct_expires == TIMEQ_FOREVER ? WString(OLESTR("Never expires")) : Time(user.usri3_acct_expires))
        .Text(OLESTR("Password Editable"), user.usri3_flags & UF_PASSWD_CANT_CHANGE ? OLESTR("No") : OLESTR("Yes"))
        .Text(OLESTR("Password Age"), passwordAge)
        .Text(OLESTR("Bad Password Count"), badPasswords)
        .Text(OLESTR("Number of Logons"), logons)
        .Text(OLESTR("Max Space"), maxSpace)
        .Text(OLESTR("Account Locked"), user.usri3_flags & UF_LOCKOUT ? OLESTR("Yes") : OLESTR("No"))
        .Text(OLESTR("Account Disabled"), user.usri3_flags & UF_ACCOUNTDISABLE ? OLESTR("Yes") : OLESTR("No"));

    ReportRow machines;
    // Three outcomes: a null pointer leaves the column unset, empty text means any workstation,
    // and a list such as "PC01,PC02" is copied.
    if (user.usri3_workstations)
        machines.Text(OLESTR("Logon Machines"),
                      user.usri3_workstations[0] ? WString(user.usri3_workstations) : WString(OLESTR("Any Workstation")));

    ReportRow logonTimes;
    // A time of 0 means that no logon or logoff is known, so the column stays NULL instead of
    // showing 1970.
    if (user.usri3_last_logon != 0) logonTimes.Text(OLESTR("Last Logon"), Time(user.usri3_last_logon));
    if (user.usri3_last_logoff != 0) logonTimes.Text(OLESTR("Last Logoff"), Time(user.usri3_last_logoff));
    logonTimes.Text(OLESTR("Logon Server"), LogonServer(user.usri3_logon_server));

    WString hours;
    UserInfo::FormatLogonHours(user.usri3_logon_hours, &hours);
    ReportRow logonHours;
    logonHours.Text(OLESTR("Logon Hours"), hours);

    // Saved part by part; on a table that never opened, the first save
    // raises and ends this user.
    PendingRow row(table);
    // The names go first, so a row that is cut short by a refused save still tells which host and
    // user it belongs to.
    for (const ReportRow* part : {&names, &paths, &account, &machines, &logonTimes, &logonHours})
        row.SaveColumns(*part);
    return !row.Failed();
}

}  // namespace

// Catches what escapes from starting or walking the list. Exceptions about a single user do not
// get here, as GetUserInfo handles its own.
void UserInfo::CollectUsers()
{
    try {
        m_pProgressDlg->SetStatusText(m_strMessage);
        NetEnumeration users;
        if (!StartUserList(users)) return;
        ForEachUser(users, [this](LPCWSTR name, LONG) { GetUserInfo(name); });
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("CollectUsers"), kUsersItem);
    }
}

// Returns true when there is a list to walk. False ends the report quietly in CollectUsers, so a
// failure has to be reported before the return.
bool UserInfo::StartUserList(NetEnumeration& users)
{
    const EnumerationSteps steps{kUsersItem, OLESTR("CollectUsers")};
    users = NetEnumeration(NormalUserAccounts(m_strServerName));
    users.Start();
    if (!AnsweredAfterReconnect(*this, users, nullptr, nullptr, OwnerWindow(), steps)) return false;
    // Success without records is an empty computer and no error. ERROR_MORE_DATA without records
    // is let through on purpose, so that reading the batches can report it as 234.
    if (!users.HasRecords() && users.Status() == NERR_Success) return false;  // no user accounts

    m_pProgressDlg->EnableCancel(TRUE);
    return RunningWithList(*this, users, steps);
}

void UserInfo::ForEachUser(NetEnumeration& users, const std::function<void(LPCWSTR name, LONG position)>& user)
{
    m_pProgressDlg->SetRange(static_cast<LONG>(users.Total()));
    LONG position = 0;
    ReadAllBatches(*this, users, kUsersItem, OLESTR("CollectUsers-1"), [&] {
        // i restarts with each batch while position runs on: with batches of two, the third user
        // has i = 0 and position = 2. m_bRunning is tested before each user, so a cancelled run
        // stops between two users and not within one.
        for (DWORD i = 0; m_bRunning && i < users.Read(); ++i, ++position) {
            m_pProgressDlg->SetPos(position);
            // The name points into the current batch's buffer, so the callback must copy it if it
            // is needed after the call; GetUserInfo does so at its start.
            user(users.At<USER_INFO_0>(i).usri0_name, position);
        }
    });
}

void UserInfo::GetUserInfo(LPCWSTR userName)
{
    MyDatabase table;
    try {
        const WString user = TextOrEmpty(userName);
        m_strMessage = OLESTR("Collecting user information of '") + user + OLESTR("'");
        m_pProgressDlg->SetStatusText(m_strMessage);
        // Cleared so that an exception before the network call does not leave the previous user's
        // status behind.
        m_dwLastStatus = 0;

        platform::NetBuffer<USER_INFO_3> record;
        // Level 3 must match the USER_INFO_3 buffer that receives the record.
        m_dwLastStatus = NetUserGetInfo(m_strServerName.c_str(), user.c_str(), 3, record.put());
        if (m_dwLastStatus != NERR_Success) {
            m_strMessage = OLESTR("User Info. of ") + user;
            SetErrorMessage(*this, m_dwLastStatus, m_strMessage, OLESTR("GetUserInfo"), 0, WString());
            return;
        }
        // The condition 1=2 matches no row: the recordset is opened for adding, without loading
        // the users already stored.
        table.Open(m_strDbName, OLESTR("Select * from tblUserMain where 1=2"), FALSE);
        // Logs but does not return. StoreUserRow then raises at its first save, and the handler
        // below writes the error row for this user.
        if (!table.IsOpen())
            m_errorLog.WriteLine(OLESTR("Could not open Database MirelUser.mirel, in GetUserInfo function"));
        // False means the open table refused a save; that is reported with the user's name, unlike
        // the exception path.
        if (!StoreUserRow(table, m_strServerName, record[0]))
            ReportRefusedRow(*this, OLESTR("User Info. of ") + user, OLESTR("tblUserMain"), kUsersItem);
        table.Close();
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetUserInfo"), kUsersItem);
    }
}

}  // namespace corvane
