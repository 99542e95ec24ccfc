// Samba's libnetapi seen through plain C++ values: every call of this
// header asks one server (a name or an address, without backslashes) and
// answers with the status libnetapi gives, already a Windows code
// (NERR_*, ERROR_*; a failed connection is told apart here: ERROR_BAD_NETPATH
// when nothing answers on the SMB port, else ERROR_LOGON_FAILURE), and the whole list (libnetapi's own paging is followed
// to the end here).  Kept apart from the Windows declarations of
// platform/netapi.h, whose record names Samba's header uses too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings.h"

namespace samba {

struct ServerRecord {
    uint32_t platformId = 0;
    std::string name;
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t type = 0;
    std::string comment;
};

struct WorkstationRecord {
    uint32_t platformId = 0;
    std::string computer;
    std::string langroup;
    uint32_t major = 0;
    uint32_t minor = 0;
};

// A user, group, alias or computer account of a list.
struct AccountRecord {
    std::string name;
    std::string comment;
    uint32_t flags = 0;
    uint32_t id = 0;
};

struct UserRecord {
    std::string name, homeDir, comment, scriptPath, fullName, userComment, parms, workstations, logonServer, profile,
        homeDirDrive;
    uint32_t passwordAge = 0, privilege = 0, flags = 0, authFlags = 0, lastLogon = 0, lastLogoff = 0,
             accountExpires = 0, maxStorage = 0, unitsPerWeek = 0, badPasswordCount = 0, logons = 0,
             countryCode = 0, codePage = 0, userId = 0, primaryGroupId = 0, passwordExpired = 0;
    bool hasLogonHours = false;
    std::vector<uint8_t> logonHours;  // 21 bytes when present
};

struct ModalsRecord {
    // level 0
    uint32_t minPasswordLength = 0, maxPasswordAge = 0, minPasswordAge = 0, forceLogoff = 0, passwordHistory = 0;
    // level 1
    uint32_t role = 0;
    std::string primary;
    // level 2
    std::string domainName;
    std::vector<uint8_t> domainSid;  // the SID in its binary form
    // level 3
    uint32_t lockoutDuration = 0, lockoutWindow = 0, lockoutThreshold = 0;
};

struct ShareRecord {
    std::string name;
    uint32_t type = 0;
    std::string remark;
    uint32_t permissions = 0;
    uint32_t maxUses = 0;
    uint32_t currentUses = 0;
    std::string path;
};

struct OpenFileRecord {
    uint32_t id = 0, permissions = 0, locks = 0;
    std::string path, user;
};

// The account the calls to `server` go as from now on (a connection made
// with credentials), until it is forgotten; the logon of settings.h before.
// False when libnetapi keeps a connection to `server` made as another
// account (it offers no way to close one safely): Windows' credential conflict.
bool UseAccount(const std::string& server, const Logon& account);
// False when no account was given for `server`.
bool ForgetAccount(const std::string& server);
// The account calls to `server` go as (also for the file calls of smb_client.h).
Logon AccountFor(const std::string& server);

uint32_t GetServer(const std::string& server, uint32_t level, ServerRecord& record);
uint32_t GetWorkstation(const std::string& server, WorkstationRecord& record);
uint32_t GetDcName(const std::string& server, const std::string& domain, std::string& name);
uint32_t ListUsers(const std::string& server, uint32_t filter, std::vector<AccountRecord>& users);
uint32_t GetUser(const std::string& server, const std::string& user, UserRecord& record);
// The computer accounts of the server's domain (display information, machines).
uint32_t ListMachines(const std::string& server, std::vector<AccountRecord>& machines);
uint32_t ListGroups(const std::string& server, std::vector<AccountRecord>& groups);
uint32_t ListLocalGroups(const std::string& server, std::vector<AccountRecord>& groups);
uint32_t ListGroupUsers(const std::string& server, const std::string& group, std::vector<std::string>& users);
uint32_t GetModals(const std::string& server, uint32_t level, ModalsRecord& record);
uint32_t ListShares(const std::string& server, uint32_t level, std::vector<ShareRecord>& shares);
// The files open on the server (level 3), below `basePath` and of `user` when they are not empty.
uint32_t ListOpenFiles(const std::string& server, const std::string& basePath, const std::string& user,
                       std::vector<OpenFileRecord>& files);

}  // namespace samba
