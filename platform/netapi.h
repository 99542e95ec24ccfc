// The network-management family (NETAPI32): servers and the browser's
// lists, the workstation, domain controllers, users, groups, user modals,
// shares, sessions, open files and directory replication.  Every buffer a
// call returns is released with NetApiBufferFree (also after ERROR_MORE_DATA).
// Computer names are accepted bare ("SRV") or with two backslashes
// ("\\SRV") in any letter case; null or empty names the local computer.
#pragma once

#include "platform_api.h"
#include "winerror.h"

#ifdef _WIN32
#include <lm.h>
#else

// Declares the network-management calls and their data for builds without the Windows SDK; where
// _WIN32 is defined, lm.h supplies the same names instead, so code using them must compile against
// either. A query names a computer and a level and gets back through bufptr a block to be read as
// the struct whose number is that level: level 101 of NetServerGetInfo gives a SERVER_INFO_101.
// The list calls return an array of such structs, with entriesread as its length and a resume
// handle for fetching the rest. The outcome is the returned status itself.
typedef DWORD NET_API_STATUS;
typedef WCHAR* LMSTR;
typedef const WCHAR* LMCSTR;

// All bits set, 0xFFFFFFFF in a DWORD. Passed as prefmaxlen it lifts the size limit, so a list
// need not be fetched in pieces. Any smaller limit obliges the caller to handle ERROR_MORE_DATA
// and call again with the same resume handle.
#define MAX_PREFERRED_LENGTH ((DWORD)-1)

// ---- Status codes of the network family ----
#define NERR_Success 0
// The codes below are written out in full, not computed from this base: NERR_UserNotFound is 2221,
// which is the base plus 121. Their numbers keep clear of the general codes in winerror.h, such as
// ERROR_MORE_DATA, because both kinds come back in the same NET_API_STATUS.
#define NERR_BASE 2100
#define NERR_NetNotStarted 2102
#define NERR_UnknownServer 2103
#define NERR_ShareMem 2104
#define NERR_NoNetworkResource 2105
#define NERR_RemoteOnly 2106
#define NERR_DevNotRedirected 2107
#define NERR_ServerNotStarted 2114
#define NERR_ItemNotFound 2115
#define NERR_UnknownDevDir 2116
#define NERR_RedirectedPath 2117
#define NERR_DuplicateShare 2118
#define NERR_NoRoom 2119
#define NERR_TooManyItems 2121
#define NERR_InvalidMaxUsers 2122
#define NERR_BufTooSmall 2123
#define NERR_RemoteErr 2127
#define NERR_NetworkError 2136
#define NERR_WkstaNotStarted 2138
#define NERR_BrowserNotStarted 2139
#define NERR_InternalError 2140
#define NERR_BadTransactConfig 2141
#define NERR_InvalidAPI 2142
#define NERR_ServiceNotInstalled 2184
#define NERR_GroupNotFound 2220
#define NERR_UserNotFound 2221
#define NERR_ResourceNotFound 2222
#define NERR_GroupExists 2223
#define NERR_UserExists 2224
#define NERR_NotPrimary 2226
#define NERR_NameNotFound 2273
#define NERR_NetNameNotFound 2310
#define NERR_DeviceNotShared 2311
#define NERR_ClientNameNotFound 2312
#define NERR_FileIdNotFound 2314
#define NERR_InvalidComputer 2351
#define NERR_DCNotFound 2453

// ---- Buffers ----
PLATFORM_API NET_API_STATUS NetApiBufferAllocate(DWORD ByteCount, LPVOID* Buffer);
// ERROR_INVALID_PARAMETER for a pointer that is not a live network buffer.
PLATFORM_API NET_API_STATUS NetApiBufferFree(LPVOID Buffer);

// ---- Servers and the browser ----
#define PLATFORM_ID_DOS 300
// The platform ids are labels to be compared for equality. Their numeric order says nothing about
// which system is newer or more capable.
#define PLATFORM_ID_OS2 400
#define PLATFORM_ID_NT 500
#define PLATFORM_ID_OSF 600
#define PLATFORM_ID_VMS 700

// Each type is one bit and a computer can carry several, so test with & and not with ==. A
// workstation that also runs the server service on NT has 0x00000001 | 0x00000002 | 0x00001000,
// which is 0x00001003.
#define SV_TYPE_WORKSTATION 0x00000001
#define SV_TYPE_SERVER 0x00000002
#define SV_TYPE_SQLSERVER 0x00000004
#define SV_TYPE_DOMAIN_CTRL 0x00000008
#define SV_TYPE_DOMAIN_BAKCTRL 0x00000010
#define SV_TYPE_TIME_SOURCE 0x00000020
#define SV_TYPE_AFP 0x00000040
#define SV_TYPE_NOVELL 0x00000080
#define SV_TYPE_DOMAIN_MEMBER 0x00000100
#define SV_TYPE_PRINTQ_SERVER 0x00000200
#define SV_TYPE_DIALIN_SERVER 0x00000400
#define SV_TYPE_SERVER_UNIX 0x00000800
// The same bit under a second name, so the two cannot be told apart in a result and cannot both be
// case labels in one switch.
#define SV_TYPE_XENIX_SERVER SV_TYPE_SERVER_UNIX
#define SV_TYPE_NT 0x00001000
#define SV_TYPE_WFW 0x00002000
#define SV_TYPE_SERVER_MFPN 0x00004000
#define SV_TYPE_SERVER_NT 0x00008000
#define SV_TYPE_POTENTIAL_BROWSER 0x00010000
#define SV_TYPE_BACKUP_BROWSER 0x00020000
#define SV_TYPE_MASTER_BROWSER 0x00040000
#define SV_TYPE_DOMAIN_MASTER 0x00080000
#define SV_TYPE_SERVER_OSF 0x00100000
#define SV_TYPE_SERVER_VMS 0x00200000
#define SV_TYPE_WINDOWS 0x00400000
#define SV_TYPE_DFS 0x00800000
#define SV_TYPE_CLUSTER_NT 0x01000000
#define SV_TYPE_TERMINALSERVER 0x02000000
#define SV_TYPE_CLUSTER_VS_NT 0x04000000
#define SV_TYPE_DCE 0x10000000
#define SV_TYPE_ALTERNATE_XPORT 0x20000000
#define SV_TYPE_LOCAL_LIST_ONLY 0x40000000
// This bit changes what NetServerEnum lists, domains in place of computers. SV_TYPE_ALL has it set
// too, so a bare bit test cannot tell a request for domains from a request for all computers;
// compare with SV_TYPE_ALL first.
#define SV_TYPE_DOMAIN_ENUM 0x80000000
#define SV_TYPE_ALL 0xFFFFFFFF

struct SERVER_INFO_100 {
    DWORD sv100_platform_id;
    // The text lies in the same returned buffer as the struct, so it must not be freed by itself
    // and is gone after NetApiBufferFree. Copy a name that has to outlive the buffer.
    LMSTR sv100_name;
};
typedef SERVER_INFO_100* PSERVER_INFO_100;
typedef SERVER_INFO_100* LPSERVER_INFO_100;

struct SERVER_INFO_101 {
    DWORD sv101_platform_id;
    LMSTR sv101_name;
    DWORD sv101_version_major;
    // Compare major first and minor only when the majors are equal: 4.0 is newer than 3.51
    // although its minor number is the smaller one.
    DWORD sv101_version_minor;
    DWORD sv101_type;
    LMSTR sv101_comment;
};
typedef SERVER_INFO_101* PSERVER_INFO_101;
typedef SERVER_INFO_101* LPSERVER_INFO_101;

// Levels 100 and 101.  With SV_TYPE_DOMAIN_ENUM the entries are the domains
// and workgroups the browser of `servername` lists (domain ignored);
// otherwise the computers of `domain` (the server's own domain when null)
// whose type has any bit of `servertype`, in the browser's order.  Entries
// that do not fit prefmaxlen bytes are left for the next call: ERROR_MORE_DATA
// with the entries that fit, totalentries the whole count, *resume_handle
// (when given) the position to go on from.
PLATFORM_API NET_API_STATUS NetServerEnum(LPCWSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen,
                                          LPDWORD entriesread, LPDWORD totalentries, DWORD servertype, LPCWSTR domain,
                                          LPDWORD resume_handle);
// Levels 100 and 101.
PLATFORM_API NET_API_STATUS NetServerGetInfo(LMSTR servername, DWORD level, LPBYTE* bufptr);

// ---- Workstation ----
struct WKSTA_INFO_100 {
    DWORD wki100_platform_id;
    LMSTR wki100_computername;
    // The domain or the workgroup the computer belongs to; the field alone does not tell which of
    // the two it is.
    LMSTR wki100_langroup;
    DWORD wki100_ver_major;
    DWORD wki100_ver_minor;
};
typedef WKSTA_INFO_100* PWKSTA_INFO_100;
typedef WKSTA_INFO_100* LPWKSTA_INFO_100;

// Level 100.
PLATFORM_API NET_API_STATUS NetWkstaGetInfo(LMSTR servername, DWORD level, LPBYTE* bufptr);

// ---- Domain controllers ----
// The primary controller of `domainname` (the server's own domain when
// null) as "\\NAME"; NERR_DCNotFound when the domain has none or is unknown.
PLATFORM_API NET_API_STATUS NetGetDCName(LPCWSTR servername, LPCWSTR domainname, LPBYTE* bufptr);

// ---- Users ----
#define FILTER_TEMP_DUPLICATE_ACCOUNT 0x0001
// These bits are for the filter argument of NetUserEnum only and differ from the UF_ flags found
// in the results. A normal account is 0x0002 here but 0x0200 in usri1_flags, where 0x0002 means a
// disabled account.
#define FILTER_NORMAL_ACCOUNT 0x0002
#define FILTER_INTERDOMAIN_TRUST_ACCOUNT 0x0008
#define FILTER_WORKSTATION_TRUST_ACCOUNT 0x0010
#define FILTER_SERVER_TRUST_ACCOUNT 0x0020

// The flags combine in usri1_flags and usri3_flags. A disabled normal account whose password does
// not expire, with the script bit set, reads 0x0001 | 0x0002 | 0x0200 | 0x10000, which is 0x10203.
#define UF_SCRIPT 0x0001
#define UF_ACCOUNTDISABLE 0x0002
#define UF_HOMEDIR_REQUIRED 0x0008
#define UF_LOCKOUT 0x0010
#define UF_PASSWD_NOTREQD 0x0020
#define UF_PASSWD_CANT_CHANGE 0x0040
// This flag and the next four give the kind of account, and an account is of one kind. Together
// they cover 0x3B00, so flags & 0x3B00 isolates the kind from the state bits such as UF_LOCKOUT.
#define UF_TEMP_DUPLICATE_ACCOUNT 0x0100
#define UF_NORMAL_ACCOUNT 0x0200
#define UF_INTERDOMAIN_TRUST_ACCOUNT 0x0800
#define UF_WORKSTATION_TRUST_ACCOUNT 0x1000
#define UF_SERVER_TRUST_ACCOUNT 0x2000
#define UF_DONT_EXPIRE_PASSWD 0x10000

// Consecutive numbers and not bits. As guest is 0, a test with & can never find it; compare with
// ==.
#define USER_PRIV_GUEST 0
#define USER_PRIV_USER 1
#define USER_PRIV_ADMIN 2

// Means no limit in fields that otherwise hold a time. Test for it before doing arithmetic: added
// to a DWORD it wraps round and acts as minus one, which turns "never" into a moment just past.
#define TIMEQ_FOREVER ((DWORD)-1)
#define USER_MAXSTORAGE_UNLIMITED ((DWORD)-1)
// Seven days of 24 hours. With one bit for each hour, a logon-hours table takes 168 / 8 = 21
// bytes.
#define UNITS_PER_WEEK 168

struct USER_INFO_0 {
    LPWSTR usri0_name;
};
typedef USER_INFO_0* PUSER_INFO_0;
typedef USER_INFO_0* LPUSER_INFO_0;

struct USER_INFO_1 {
    LPWSTR usri1_name;
    // On Windows the query calls leave this pointer null and do not reveal the password, so a
    // reader has to allow for null here.
    LPWSTR usri1_password;
    // Seconds since the password was last set, an elapsed time and not a date; subtract it from
    // the present time to get the moment of the change.
    DWORD usri1_password_age;
    DWORD usri1_priv;
    LPWSTR usri1_home_dir;
    LPWSTR usri1_comment;
    DWORD usri1_flags;
    LPWSTR usri1_script_path;
};
typedef USER_INFO_1* PUSER_INFO_1;
typedef USER_INFO_1* LPUSER_INFO_1;

// Begins with the eight fields of USER_INFO_1 in the same order and adds the rest after them.
// Choose the struct by the level that was asked for, since reading a level 1 buffer as this one
// runs past its entry.
struct USER_INFO_3 {
    LPWSTR usri3_name;
    LPWSTR usri3_password;
    DWORD usri3_password_age;
    DWORD usri3_priv;
    LPWSTR usri3_home_dir;
    LPWSTR usri3_comment;
    DWORD usri3_flags;
    LPWSTR usri3_script_path;
    DWORD usri3_auth_flags;
    LPWSTR usri3_full_name;
    LPWSTR usri3_usr_comment;
    LPWSTR usri3_parms;
    LPWSTR usri3_workstations;
    // Seconds since the start of 1970 in UTC; 0 means the time is not known, and must not be shown
    // as a date in 1970.
    DWORD usri3_last_logon;
    DWORD usri3_last_logoff;
    DWORD usri3_acct_expires;
    DWORD usri3_max_storage;
    DWORD usri3_units_per_week;
    // A bit table of 21 bytes and not text, so it has no terminator. Bits count the hours of the
    // week from Sunday 00:00 GMT, lowest bit first: Monday 09:00 is hour 24 + 9 = 33, found in
    // byte 4, bit 1.
    PBYTE usri3_logon_hours;
    DWORD usri3_bad_pw_count;
    DWORD usri3_num_logons;
    LPWSTR usri3_logon_server;
    DWORD usri3_country_code;
    DWORD usri3_code_page;
    // The account's relative id. It is unique only within its own account database; with the SID
    // from usrmod2_domain_id in front it forms the account's full SID.
    DWORD usri3_user_id;
    DWORD usri3_primary_group_id;
    LPWSTR usri3_profile;
    LPWSTR usri3_home_dir_drive;
    DWORD usri3_password_expired;
};
typedef USER_INFO_3* PUSER_INFO_3;
typedef USER_INFO_3* LPUSER_INFO_3;

// Levels 0 and 1.
PLATFORM_API NET_API_STATUS NetUserEnum(LPCWSTR servername, DWORD level, DWORD filter, LPBYTE* bufptr, DWORD prefmaxlen,
                                        LPDWORD entriesread, LPDWORD totalentries, LPDWORD resume_handle);
// Levels 0, 1 and 3.
PLATFORM_API NET_API_STATUS NetUserGetInfo(LPCWSTR servername, LPCWSTR username, DWORD level, LPBYTE* bufptr);

// ---- User modals (account policy) ----
struct USER_MODALS_INFO_0 {
    DWORD usrmod0_min_passwd_len;
    // In seconds, like the minimum age below: 42 days are 42 * 86400 = 3628800. TIMEQ_FOREVER
    // means passwords do not expire, so test for it before converting to days.
    DWORD usrmod0_max_passwd_age;
    DWORD usrmod0_min_passwd_age;
    // Seconds a user may stay connected after the permitted logon hours end. Zero cuts the user
    // off at once, while TIMEQ_FOREVER means no forced logoff, so the two extremes must not be
    // confused.
    DWORD usrmod0_force_logoff;
    DWORD usrmod0_password_hist_len;
};
typedef USER_MODALS_INFO_0* PUSER_MODALS_INFO_0;
typedef USER_MODALS_INFO_0* LPUSER_MODALS_INFO_0;

// Level 1: the role of the computer's account database and the controller
// holding the domain's primary copy.
#define UAS_ROLE_STANDALONE 0
#define UAS_ROLE_MEMBER 1
#define UAS_ROLE_BACKUP 2
#define UAS_ROLE_PRIMARY 3
struct USER_MODALS_INFO_1 {
    DWORD usrmod1_role;
    LPWSTR usrmod1_primary;
};
typedef USER_MODALS_INFO_1* PUSER_MODALS_INFO_1;
typedef USER_MODALS_INFO_1* LPUSER_MODALS_INFO_1;

struct USER_MODALS_INFO_2 {
    LPWSTR usrmod2_domain_name;
    PVOID usrmod2_domain_id;  // PSID
};
typedef USER_MODALS_INFO_2* PUSER_MODALS_INFO_2;
typedef USER_MODALS_INFO_2* LPUSER_MODALS_INFO_2;

struct USER_MODALS_INFO_3 {
    DWORD usrmod3_lockout_duration;
    DWORD usrmod3_lockout_observation_window;
    // The number of failed logons that locks an account. Zero turns lockout off, and then the
    // duration and the observation window have no effect.
    DWORD usrmod3_lockout_threshold;
};
typedef USER_MODALS_INFO_3* PUSER_MODALS_INFO_3;
typedef USER_MODALS_INFO_3* LPUSER_MODALS_INFO_3;

// Levels 0, 1, 2 and 3.
PLATFORM_API NET_API_STATUS NetUserModalsGet(LPCWSTR servername, DWORD level, LPBYTE* bufptr);

// ---- Groups ----
struct LOCALGROUP_INFO_0 {
    LPWSTR lgrpi0_name;
};
typedef LOCALGROUP_INFO_0* PLOCALGROUP_INFO_0;
typedef LOCALGROUP_INFO_0* LPLOCALGROUP_INFO_0;

struct LOCALGROUP_INFO_1 {
    LPWSTR lgrpi1_name;
    LPWSTR lgrpi1_comment;
};
typedef LOCALGROUP_INFO_1* PLOCALGROUP_INFO_1;
typedef LOCALGROUP_INFO_1* LPLOCALGROUP_INFO_1;

struct GROUP_INFO_0 {
    LPWSTR grpi0_name;
};
typedef GROUP_INFO_0* PGROUP_INFO_0;
typedef GROUP_INFO_0* LPGROUP_INFO_0;

struct GROUP_INFO_1 {
    LPWSTR grpi1_name;
    LPWSTR grpi1_comment;
};
typedef GROUP_INFO_1* PGROUP_INFO_1;
typedef GROUP_INFO_1* LPGROUP_INFO_1;

struct LOCALGROUP_MEMBERS_INFO_1 {
    PVOID lgrmi1_sid;       // PSID
    // Tells whether the member is a user or itself a group. Code that wants every user has to
    // branch on it and expand a global group with NetGroupGetUsers.
    DWORD lgrmi1_sidusage;  // SID_NAME_USE
    // The account name without its domain, so members from two domains can show the same name. The
    // SID is what tells them apart.
    LPWSTR lgrmi1_name;
};
typedef LOCALGROUP_MEMBERS_INFO_1* PLOCALGROUP_MEMBERS_INFO_1;
typedef LOCALGROUP_MEMBERS_INFO_1* LPLOCALGROUP_MEMBERS_INFO_1;

struct GROUP_USERS_INFO_0 {
    LPWSTR grui0_name;
};
typedef GROUP_USERS_INFO_0* PGROUP_USERS_INFO_0;
typedef GROUP_USERS_INFO_0* LPGROUP_USERS_INFO_0;

// Levels 0 and 1.
PLATFORM_API NET_API_STATUS NetLocalGroupEnum(LPCWSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen,
                                              LPDWORD entriesread, LPDWORD totalentries, PDWORD_PTR resumehandle);
// The resume handle is a pointer to DWORD_PTR here and a pointer to DWORD in calls such as
// NetUserEnum. In a 64-bit build the variable must therefore be eight bytes wide. Set it to 0
// before the first call and leave it unchanged between calls.
PLATFORM_API NET_API_STATUS NetGroupEnum(LPCWSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen,
                                         LPDWORD entriesread, LPDWORD totalentries, PDWORD_PTR resume_handle);
// Level 1.
PLATFORM_API NET_API_STATUS NetLocalGroupGetMembers(LPCWSTR servername, LPCWSTR localgroupname, DWORD level,
                                                    LPBYTE* bufptr, DWORD prefmaxlen, LPDWORD entriesread,
                                                    LPDWORD totalentries, PDWORD_PTR resumehandle);
// Level 0.
PLATFORM_API NET_API_STATUS NetGroupGetUsers(LPCWSTR servername, LPCWSTR groupname, DWORD level, LPBYTE* bufptr,
                                             DWORD prefmaxlen, LPDWORD entriesread, LPDWORD totalentries,
                                             PDWORD_PTR ResumeHandle);

// ---- Shares ----
#define STYPE_DISKTREE 0
#define STYPE_PRINTQ 1
#define STYPE_DEVICE 2
#define STYPE_IPC 3
// The kinds above are numbers in the low byte, while the two values below are flags on top of
// them. Mask before comparing: a type of 0x80000003 is STYPE_SPECIAL with STYPE_IPC, and only
// 0x80000003 & 0xFF equals 3.
#define STYPE_MASK 0x000000FF
#define STYPE_TEMPORARY 0x40000000
#define STYPE_SPECIAL 0x80000000
#define SHI_USES_UNLIMITED ((DWORD)-1)

struct SHARE_INFO_0 {
    LMSTR shi0_netname;
};
typedef SHARE_INFO_0* PSHARE_INFO_0;
typedef SHARE_INFO_0* LPSHARE_INFO_0;

struct SHARE_INFO_1 {
    LMSTR shi1_netname;
    DWORD shi1_type;
    LMSTR shi1_remark;
};
typedef SHARE_INFO_1* PSHARE_INFO_1;
typedef SHARE_INFO_1* LPSHARE_INFO_1;

struct SHARE_INFO_2 {
    LMSTR shi2_netname;
    DWORD shi2_type;
    LMSTR shi2_remark;
    DWORD shi2_permissions;
    DWORD shi2_max_uses;
    DWORD shi2_current_uses;
    // The path as the sharing computer sees it. A caller on another computer cannot open it as it
    // stands and has to go through the share name.
    LMSTR shi2_path;
    LMSTR shi2_passwd;
};
typedef SHARE_INFO_2* PSHARE_INFO_2;
typedef SHARE_INFO_2* LPSHARE_INFO_2;

struct SHARE_INFO_502 {
    LMSTR shi502_netname;
    DWORD shi502_type;
    LMSTR shi502_remark;
    DWORD shi502_permissions;
    DWORD shi502_max_uses;
    DWORD shi502_current_uses;
    LMSTR shi502_path;
    LMSTR shi502_passwd;
    DWORD shi502_reserved;
    PVOID shi502_security_descriptor;  // PSECURITY_DESCRIPTOR, may be null
};
typedef SHARE_INFO_502* PSHARE_INFO_502;
typedef SHARE_INFO_502* LPSHARE_INFO_502;

// Levels 0, 1, 2 and 502.
PLATFORM_API NET_API_STATUS NetShareEnum(LMSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen,
                                         LPDWORD entriesread, LPDWORD totalentries, LPDWORD resume_handle);
// Gives one struct and not an array, so there is no count or resume handle. netname is the bare
// share name, such as "IPC$", with the computer given separately in servername.
PLATFORM_API NET_API_STATUS NetShareGetInfo(LMSTR servername, LMSTR netname, DWORD level, LPBYTE* bufptr);

// ---- Sessions and open files ----
#define SESS_GUEST 0x00000001
#define SESS_NOENCRYPTION 0x00000002

struct SESSION_INFO_0 {
    LMSTR sesi0_cname;
};
typedef SESSION_INFO_0* PSESSION_INFO_0;
typedef SESSION_INFO_0* LPSESSION_INFO_0;

struct SESSION_INFO_10 {
    LMSTR sesi10_cname;
    LMSTR sesi10_username;
    // Seconds since the session began, and below it seconds since it was last active. With 3600
    // and 600 the session started an hour ago and was last used ten minutes ago.
    DWORD sesi10_time;
    DWORD sesi10_idle_time;
};
typedef SESSION_INFO_10* PSESSION_INFO_10;
typedef SESSION_INFO_10* LPSESSION_INFO_10;

struct SESSION_INFO_502 {
    LMSTR sesi502_cname;
    LMSTR sesi502_username;
    DWORD sesi502_num_opens;
    DWORD sesi502_time;
    DWORD sesi502_idle_time;
    DWORD sesi502_user_flags;
    LMSTR sesi502_cltype_name;
    LMSTR sesi502_transport;
};
typedef SESSION_INFO_502* PSESSION_INFO_502;
typedef SESSION_INFO_502* LPSESSION_INFO_502;

// The structs above serve levels 0, 10 and 502. UncClientName and username narrow the list to one
// client or one user, and a null leaves that side open.
PLATFORM_API NET_API_STATUS NetSessionEnum(LMSTR servername, LMSTR UncClientName, LMSTR username, DWORD level,
                                           LPBYTE* bufptr, DWORD prefmaxlen, LPDWORD entriesread, LPDWORD totalentries,
                                           LPDWORD resume_handle);

#define PERM_FILE_READ 0x1
#define PERM_FILE_WRITE 0x2
#define PERM_FILE_CREATE 0x4

struct FILE_INFO_2 {
    DWORD fi2_id;
};
typedef FILE_INFO_2* PFILE_INFO_2;
typedef FILE_INFO_2* LPFILE_INFO_2;

struct FILE_INFO_3 {
    // Identifies the open file on that server only, so keep the server's name together with it.
    DWORD fi3_id;
    DWORD fi3_permissions;
    DWORD fi3_num_locks;
    LMSTR fi3_pathname;
    LMSTR fi3_username;
};
typedef FILE_INFO_3* PFILE_INFO_3;
typedef FILE_INFO_3* LPFILE_INFO_3;

PLATFORM_API NET_API_STATUS NetFileEnum(LMSTR servername, LMSTR basepath, LMSTR username, DWORD level, LPBYTE* bufptr,
                                        DWORD prefmaxlen, LPDWORD entriesread, LPDWORD totalentries,
                                        PDWORD_PTR resume_handle);

// ---- Directory replication ----
#define REPL_INTEGRITY_FILE 1
#define REPL_INTEGRITY_TREE 2
#define REPL_EXTENT_FILE 1
#define REPL_EXTENT_TREE 2

#define REPL_STATE_OK 0
#define REPL_STATE_NO_MASTER 1
#define REPL_STATE_NO_SYNC 2
#define REPL_STATE_NEVER_REPLICATED 3

struct REPL_EDIR_INFO_0 {
    LPWSTR rped0_dirname;
};
typedef REPL_EDIR_INFO_0* LPREPL_EDIR_INFO_0;

struct REPL_EDIR_INFO_1 {
    LPWSTR rped1_dirname;
    DWORD rped1_integrity;
    DWORD rped1_extent;
};
typedef REPL_EDIR_INFO_1* LPREPL_EDIR_INFO_1;

struct REPL_EDIR_INFO_2 {
    LPWSTR rped2_dirname;
    DWORD rped2_integrity;
    DWORD rped2_extent;
    // A count and not a flag: several locks can be held at once, and the directory is unlocked
    // only when the count is back to 0.
    DWORD rped2_lockcount;
    DWORD rped2_locktime;
};
typedef REPL_EDIR_INFO_2* PREPL_EDIR_INFO_2;
typedef REPL_EDIR_INFO_2* LPREPL_EDIR_INFO_2;

struct REPL_IDIR_INFO_0 {
    LPWSTR rpid0_dirname;
};
typedef REPL_IDIR_INFO_0* LPREPL_IDIR_INFO_0;

struct REPL_IDIR_INFO_1 {
    LPWSTR rpid1_dirname;
    DWORD rpid1_state;
    LPWSTR rpid1_mastername;
    DWORD rpid1_last_update_time;
    DWORD rpid1_lockcount;
    DWORD rpid1_locktime;
};
typedef REPL_IDIR_INFO_1* PREPL_IDIR_INFO_1;
typedef REPL_IDIR_INFO_1* LPREPL_IDIR_INFO_1;

// The structs above cover levels 0 to 2 for exported directories and levels 0 and 1 for imported
// ones, so a level that works here need not work for the import call.
PLATFORM_API NET_API_STATUS NetReplExportDirEnum(LPCWSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen,
                                                 LPDWORD entriesread, LPDWORD totalentries, LPDWORD resumehandle);
PLATFORM_API NET_API_STATUS NetReplImportDirEnum(LPCWSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen,
                                                 LPDWORD entriesread, LPDWORD totalentries, LPDWORD resumehandle);

#endif  // _WIN32
