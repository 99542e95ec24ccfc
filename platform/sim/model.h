// The simulated network as the family calls read it: domains and
// workgroups, computers with their per-family state, accounts, registries,
// access rules and injected faults.  Built once by the loader, then
// immutable (fault call counters aside) and shared by every call through a
// std::shared_ptr, so a handle opened before the network was replaced keeps
// the network it was opened on.
//
// Each family keeps its per-computer state behind its own pointer, null when
// the description holds nothing of that kind, so a large network of plain
// computers costs little.  A new family adds one such pointer to Computer
// and one loader section.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "file_system.h"
#include "platform/netapi.h"
#include "platform/security.h"
#include "sid.h"
#include "tasks/task_model.h"

namespace sim {

struct EventLogSet;     // eventlog/event_logs.h
struct MessageFileSet;  // kernel/message_files.h

// Interned texts and byte strings; the pointers stay valid for the pool's life.
class TextPool {
public:
    const WString* Intern(const WString& text) { return &*m_texts.insert(text).first; }
    const std::string* InternBytes(const std::string& bytes) { return &*m_bytes.insert(bytes).first; }

private:
    std::unordered_set<WString> m_texts;
    std::unordered_set<std::string> m_bytes;
};

// ---- Registry ----
struct RegistryValue {
    const WString* name;
    const std::string* data;  // the bytes as RegQueryValueExW returns them
    uint32_t type;
};

struct RegistryKey {
    const WString* name = nullptr;
    uint64_t written = 0;               // last-write time, FILETIME units
    uint32_t security = 0;              // index in Network::descriptors
    bool denied = false;                // opening it answers ERROR_ACCESS_DENIED
    std::vector<RegistryValue> values;  // in the order written
    std::vector<RegistryKey> subkeys;   // in name order (letter case ignored)

    const RegistryKey* Find(std::u16string_view name) const;
    const RegistryValue* FindValue(std::u16string_view name) const;
};

enum class RegistryRoot : uint8_t { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig, DynData };
constexpr size_t kRegistryRoots = 6;

// Computers whose description adds nothing to the standard keys share one
// Registry (per version, system root and architecture).
struct Registry {
    std::array<std::shared_ptr<const RegistryKey>, kRegistryRoots> roots;  // null: the computer has no such root
};

// ---- Access and faults ----
struct Credential {
    WString user;  // "NAME" or "DOMAIN\NAME"
    WString password;
};

// A computer that answers `denial` to the calls until a connection with
// accepted credentials is made (WNetAddConnection3W).
struct AccessRule {
    DWORD denial = ERROR_ACCESS_DENIED;
    std::vector<Credential> credentials;
    bool acceptsCurrentLogon = false;
    bool keepsDenying = false;  // connections succeed, the calls still fail
    // Only the calls that read share security (NetShareEnum and
    // NetShareGetInfo at level 502) are refused; everything else is answered.
    bool shareSecurityOnly = false;
};

// LastError: the call goes on as described and leaves `value` as the
// thread's last error (a success that says nothing about it).
enum class FaultKind : uint8_t { Status, MoreData, Exception, LastError };

struct Fault {
    std::string operation;
    FaultKind kind = FaultKind::Status;
    DWORD value = 0;       // the status or the exception code
    uint32_t entries = 0;  // MoreData: the entries of the partial batch
    uint32_t limit = 0;    // only the first `limit` calls (0: every call)
    std::unique_ptr<std::atomic<uint32_t>> calls = std::make_unique<std::atomic<uint32_t>>(0);
};

// ---- Accounts ----
// What NetUserGetInfo tells of a user or computer account beyond its name,
// rid and comment.  Texts are interned; a null text is a null field of the
// record.
struct UserDetails {
    const WString* fullName = nullptr;
    const WString* homeDir = nullptr;
    const WString* homeDirDrive = nullptr;
    const WString* scriptPath = nullptr;
    const WString* profile = nullptr;
    const WString* workstations = nullptr;  // "" : any workstation
    const WString* logonServer = nullptr;   // "\\*": any server
    const std::string* logonHours = nullptr;  // 21 bytes, one bit per hour of the week from Sunday 00:00
    uint32_t flags = 0;                     // UF_ bits, the account's kind (UF_NORMAL_ACCOUNT ...) included
    uint32_t privilege = USER_PRIV_USER;    // any number: Windows knows 0 to 2
    uint32_t passwordAge = 0;               // seconds
    uint32_t lastLogon = 0;                 // seconds since 1970 (UTC); 0: never
    uint32_t lastLogoff = 0;
    uint32_t accountExpires = TIMEQ_FOREVER;
    uint32_t maxStorage = USER_MAXSTORAGE_UNLIMITED;
    uint32_t badPasswordCount = 0;
    uint32_t logons = 0;
};

struct Account {
    WString name;
    uint32_t rid = 0;
    SID_NAME_USE use = SidTypeUser;
    const WString* comment = nullptr;  // null: the record's comment is null
    UserDetails user;                  // user and computer accounts
    // Groups and aliases: with membersGiven, `members` replaces the members
    // a built-in group has by default (a group of its own has none).
    bool membersGiven = false;
    std::vector<Sid> members;
};

// Members given to one BUILTIN alias (S-1-5-32-rid) in place of its defaults.
struct AliasMembers {
    uint32_t rid = 0;
    std::vector<Sid> members;
};

// The accounts that hold one user right, in the order the authority lists them.
struct RightHolders {
    WString right;
    std::vector<Sid> holders;
};

// The accounts of a domain (its controllers answer for them) or of one
// computer's own account domain, found by rid and by name in constant
// time; the members given to its BUILTIN aliases; the holders of user
// rights in its security authority.
class AccountDatabase {
public:
    // Adds `account` at the end; null when it was added, otherwise the
    // account already holding its rid or its name (nothing is added).
    const Account* Add(Account account);
    const Account* FindRid(uint32_t rid) const;
    const Account* FindName(std::u16string_view name) const;
    const std::vector<Account>& Accounts() const { return m_accounts; }
    Account& At(size_t index) { return m_accounts[index]; }
    bool Empty() const { return m_accounts.empty() && builtinAliases.empty() && rights.empty(); }

    const AliasMembers* FindBuiltinAlias(uint32_t rid) const;
    const RightHolders* FindRight(std::u16string_view right) const;

    std::vector<AliasMembers> builtinAliases;
    std::vector<RightHolders> rights;

private:
    std::vector<Account> m_accounts;  // in the order described
    std::unordered_map<uint32_t, uint32_t> m_byRid;
    std::unordered_map<WString, uint32_t> m_byName;  // upper-case names
};

// ---- Security policy ----
// What a computer's security authority and account database answer about
// their policy: the account policy (NetUserModalsGet levels 0 and 3), the
// audit policy (LsaQueryInformationPolicy) and the user rights it does not
// know.  A computer or domain that describes none has the policy of a fresh
// installation; a controller answers with its domain's.
struct SecurityPolicy {
    uint32_t minPasswordLength = 0;
    uint32_t maxPasswordAge = 42 * 86400;  // seconds; TIMEQ_FOREVER: passwords never expire
    uint32_t minPasswordAge = 0;           // seconds
    uint32_t passwordHistory = 0;
    uint32_t forceLogoff = TIMEQ_FOREVER;  // seconds; TIMEQ_FOREVER: never
    uint32_t lockoutDuration = 1800;       // seconds; TIMEQ_FOREVER: until an administrator unlocks
    uint32_t lockoutWindow = 1800;         // seconds
    uint32_t lockoutThreshold = 0;         // 0: accounts are never locked out
    bool auditing = false;                 // the overall auditing mode
    // POLICY_AUDIT_EVENT_SUCCESS | POLICY_AUDIT_EVENT_FAILURE per category,
    // indexed by POLICY_AUDIT_EVENT_TYPE.
    std::array<uint32_t, 9> audit{};
    std::vector<WString> unknownRights;  // rights the authority answers STATUS_NO_SUCH_PRIVILEGE for

    bool KnowsRight(std::u16string_view right) const;
};

// ---- Shares ----
// A share a computer offers beyond the administrative ones (each drive's X$,
// ADMIN$, IPC$).  A disk share leads to the folder at its path.
struct Share {
    const WString* name = nullptr;
    uint32_t type = STYPE_DISKTREE;  // STYPE_ bits
    const WString* path = nullptr;   // drive form, "D:\Data"
    const WString* remark = nullptr;
    uint32_t maxUses = SHI_USES_UNLIMITED;
    uint32_t currentUses = 0;
    const std::string* security = nullptr;  // self-relative descriptor (interned bytes); null: none
};

// ---- Services ----
// One installed service or driver of a computer, with the configuration
// QueryServiceConfigW answers and the state EnumServicesStatusW lists.
struct Service {
    const WString* name = nullptr;         // the key name OpenServiceW takes
    const WString* displayName = nullptr;  // the service name when not described
    bool denied = false;                   // opening it answers ERROR_ACCESS_DENIED
    uint32_t type = 0x10;                  // SERVICE_WIN32_OWN_PROCESS
    uint32_t state = 1;                    // SERVICE_STOPPED
    uint32_t startType = 3;                // SERVICE_DEMAND_START
    uint32_t errorControl = 1;             // SERVICE_ERROR_NORMAL
    const WString* path = nullptr;         // lpBinaryPathName
    const WString* group = nullptr;        // lpLoadOrderGroup
    const WString* account = nullptr;      // lpServiceStartName
    // Services by key name, groups with SC_GROUP_IDENTIFIER ('+') before
    // the group's name, as lpDependencies holds them.
    std::vector<const WString*> dependencies;
    uint32_t configError = 0;  // QueryServiceConfigW answers this status (0: the configuration)
};

// ---- Remote access ----
// An active dial-up or VPN connection of a computer (only the local
// computer's are enumerated).
struct RasConnection {
    const WString* entry = nullptr;       // the phone-book entry
    const WString* deviceType = nullptr;  // "modem", "vpn", "isdn" ...
    const WString* deviceName = nullptr;
};

// ---- Printers, sessions and open files ----
// A printer of a print server (EnumPrintersW level 2).  Texts are
// interned; a null share name is a printer the server does not share.
struct Printer {
    const WString* name = nullptr;
    const WString* shareName = nullptr;
    const WString* portName = nullptr;
    const WString* driverName = nullptr;
    const WString* comment = nullptr;   // null: the record's comment is null
    const WString* location = nullptr;  // null: the record's location is null
    uint32_t status = 0;                // PRINTER_STATUS_ bits; 0 ready
    uint32_t jobs = 0;
};

// A network session open on a server (NetSessionEnum).
struct Session {
    const WString* client = nullptr;      // the client's computer name or address
    const WString* user = nullptr;        // "" : a null session
    const WString* clientType = nullptr;  // sesi502_cltype_name
    const WString* transport = nullptr;   // sesi502_transport
    uint32_t opens = 0;
    uint32_t time = 0;      // seconds the session has been open
    uint32_t idleTime = 0;  // seconds since the client last did something
    uint32_t flags = 0;     // SESS_GUEST, SESS_NOENCRYPTION
};

// A file network clients hold open on a server (NetFileEnum).
struct OpenFile {
    uint32_t id = 0;
    const WString* path = nullptr;  // the local path, "D:\\Data\\plan.doc"
    const WString* user = nullptr;
    uint32_t locks = 0;
    uint32_t permissions = 0;  // PERM_FILE_ bits
};

// ---- Directory replication ----
// The directories a computer exports to its replication partners and those
// it imports from a master (NetReplExportDirEnum, NetReplImportDirEnum).
// Times are seconds since 1970 (UTC), 0 for none.
struct ReplicationExport {
    const WString* directory = nullptr;
    uint32_t integrity = REPL_INTEGRITY_FILE;
    uint32_t extent = REPL_EXTENT_TREE;
    uint32_t lockCount = 0;
    uint32_t lockTime = 0;
};

struct ReplicationImport {
    const WString* directory = nullptr;
    uint32_t state = 0;               // REPL_STATE_OK ...
    const WString* master = nullptr;  // null: no master known
    uint32_t lastUpdate = 0;
    uint32_t lockCount = 0;
    uint32_t lockTime = 0;
};

struct Replication {
    std::vector<ReplicationExport> exports;  // in the order described
    std::vector<ReplicationImport> imports;
};

// ---- Computers, domains, the logon ----
enum class Architecture : uint8_t { X86, Amd64, Ia64 };

struct Computer {
    WString name;
    uint32_t index = 0;   // in Network::computers
    uint16_t domain = 0;  // index in Network::domains
    uint16_t platformId = 500;
    uint8_t major = 5;
    uint8_t minor = 0;
    bool reachable = true;
    bool listed = true;       // the browser lists it
    bool controller = false;  // a controller of its domain (set from the type bits; never in a workgroup)
    Architecture architecture = Architecture::X86;
    uint32_t type = 0;
    const WString* comment = nullptr;
    const WString* systemRoot = nullptr;
    std::vector<uint32_t> addresses;  // IPv4, network byte order
    Sid sid;                          // its account domain (a controller's: the domain's)

    std::unique_ptr<AccessRule> access;
    std::unique_ptr<std::vector<Fault>> faults;
    std::shared_ptr<const Registry> registry;
    std::unique_ptr<SecurityPolicy> policy;     // its own (a controller answers with its domain's)
    std::unique_ptr<AccountDatabase> accounts;  // its own accounts beyond the built-in ones, its rights
    std::unique_ptr<std::vector<Share>> shares;   // in the order described
    std::unique_ptr<std::vector<Service>> services;  // in the order described
    std::unique_ptr<std::vector<RasConnection>> rasConnections;  // active connections, in the order described
    std::unique_ptr<Replication> replication;  // null: no replication directories

    // Its event logs and saved log files, and the message DLLs it holds.
    std::shared_ptr<const EventLogSet> eventLogs;
    std::shared_ptr<const MessageFileSet> messageFiles;

    // Its drives, folders and files; computers without described files
    // share one (the system drive with its Windows folder).
    std::shared_ptr<const FileSystem> files;
    // Its Task Scheduler and the job files of its Tasks folder; null: a
    // running scheduler with an empty folder.
    std::unique_ptr<TaskFolderDescription> tasks;
    // Its printers, the sessions open on it and the files they hold open,
    // in the order described; null: none.
    std::unique_ptr<std::vector<Printer>> printers;
    std::unique_ptr<std::vector<Session>> sessions;
    std::unique_ptr<std::vector<OpenFile>> openFiles;

    // By key name, letter case ignored; null when not installed.
    const Service* FindService(std::u16string_view name) const;

    bool Is64Bit() const { return architecture != Architecture::X86; }
    bool HasControllerBits() const { return (type & (SV_TYPE_DOMAIN_CTRL | SV_TYPE_DOMAIN_BAKCTRL)) != 0; }
};

enum class DomainKind : uint8_t { Domain, Workgroup };

struct Domain {
    WString name;
    DomainKind kind = DomainKind::Domain;
    Sid sid;
    std::vector<uint32_t> browser;       // computers in the browser's order
    std::vector<uint16_t> trusted;       // domains this one trusts
    std::vector<WString> trustAccounts;  // interdomain trust accounts at its controller
    AccountDatabase accounts;            // beyond Administrator, Guest and the standard groups; its rights
    std::unique_ptr<SecurityPolicy> policy;  // answered by its controllers
    int32_t primaryController = -1;      // computer index
};

enum class PromptAnswer : uint8_t { Decline, Accept, Enter };

struct Logon {
    WString user;
    WString password;
    PromptAnswer prompt = PromptAnswer::Decline;
    Credential entered;  // PromptAnswer::Enter
};

class Network {
public:
    std::string source;  // the file, or "network builder"
    std::vector<Domain> domains;
    // A deque: a large network grows without copying every computer again.
    std::deque<Computer> computers;
    uint32_t local = 0;
    Logon logon;
    TextPool texts;
    // Self-relative security descriptors; [0] is every key's unless it has its own.
    std::vector<std::string> descriptors;

    const Computer& Local() const { return computers[local]; }
    // By bare name, letter case ignored.
    const Computer* FindComputer(std::u16string_view name) const;
    const Domain* FindDomain(std::u16string_view name) const;
    int IndexOf(const Computer& computer) const { return static_cast<int>(computer.index); }

    // Indexes a computer by its name as it is read: the index of the
    // computer already holding the name, else `index`.
    uint32_t IndexComputer(const WString& name, uint32_t index);
    // Called once the vectors are complete.
    void BuildIndexes();

private:
    std::unordered_map<WString, uint32_t> m_computerIndex;
    std::unordered_map<WString, uint16_t> m_domainIndex;
};

}  // namespace sim
