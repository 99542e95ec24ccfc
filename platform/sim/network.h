// The simulated Windows network behind libwinsim, for the host and the
// tests.  The family calls (platform/netapi.h, registry.h ...) answer from
// the installed network; until one is installed, the first call loads the
// file CORVANE_NETWORK names (without the variable: a network holding only
// this computer, in a workgroup).  The description format is documented in
// docs/network-description.md.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform_api.h"

namespace sim {

class Network;

// A description refused: the message names the source (file), then the line
// and column of a JSON syntax error or the JSON path of the field at fault.
class PLATFORM_API LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads and validates a description completely; throws LoadError.
PLATFORM_API std::shared_ptr<const Network> LoadNetworkFile(const std::string& path);
PLATFORM_API std::shared_ptr<const Network> ParseNetwork(std::string_view json, const std::string& sourceName);

// Makes `network` the one every call answers from; the connections made so
// far end.  Handles opened earlier keep answering from their own network.
PLATFORM_API void InstallNetwork(std::shared_ptr<const Network> network);
// Loads `path` and installs it; on failure nothing changes and the message
// is returned (empty on success).  For the host's --network option.
PLATFORM_API std::string LoadAndInstallNetwork(const std::string& path);
// Forgets the installed network and the connections: the next call loads
// from CORVANE_NETWORK again.
PLATFORM_API void ResetNetwork();

// What the installed (or lazily loaded) network holds, for messages.
struct NetworkSummary {
    std::string source;
    size_t domains = 0;
    size_t computers = 0;
    std::string localComputer;
};
PLATFORM_API NetworkSummary DescribeNetwork();

// Buffers handed out and not yet released, per release call; open handles
// of every kind.  Tests check these after a call sequence.
struct Outstanding {
    size_t netApiBuffers = 0;  // NetApiBufferFree
    size_t lsaBuffers = 0;     // LsaFreeMemory
    size_t localBlocks = 0;    // LocalFree
    size_t handles = 0;        // RegCloseKey, LsaClose, FreeLibrary, CloseServiceHandle ...
};
PLATFORM_API Outstanding OutstandingResources();

// ---- Building a network in C++ ----

// Options of one computer; every field has the value a description that
// leaves it out would get.
struct ComputerOptions {
    uint32_t platform = 500;
    uint32_t major = 5;
    uint32_t minor = 0;
    uint32_t type = 0x1003;  // SV_TYPE_WORKSTATION | SV_TYPE_SERVER | SV_TYPE_NT
    std::string comment = "";
    std::vector<std::string> addresses = {};  // dotted IPv4; none: the name does not resolve
    bool reachable = true;
    bool listed = true;
    std::string architecture = "x86";  // "x86", "amd64", "ia64"
    std::string systemRoot = "C:\\WINDOWS";
};

// The configuration of one service (Service with options); numbers as the
// service calls answer them.  Empty texts take what a service of the type
// has (LocalSystem and a program under the system root; drivers no
// account and a .sys file).
struct ServiceOptions {
    uint32_t type = 0x10;  // SERVICE_WIN32_OWN_PROCESS; 0x1 a kernel driver ...
    uint32_t state = 1;    // SERVICE_STOPPED; 4 running ...
    uint32_t startType = 3;
    uint32_t errorControl = 1;
    std::string account = "";
    std::string path = "";
    std::string group = "";
    std::vector<std::string> dependencies = {};  // service names, "+Group" for a load-order group
    uint32_t configError = 0;                    // QueryServiceConfigW fails with this status
};

// One event record of a log a NetworkBuilder describes; every field has the
// value a description that leaves it out would get.
struct EventRecordOptions {
    uint32_t id = 0;                   // the whole 32-bit identifier, severity bits included
    std::string type = "information";  // error, warning, information, auditSuccess, auditFailure, success
    uint32_t category = 0;
    std::string source = "";
    std::vector<std::string> strings = {};
    std::string user = "";       // "S-1-5-..."; empty: no user SID
    std::string computer = "";   // empty: the computer's name
    std::string generated = "";  // "2013-06-03T08:00:00Z"; empty: the previous record's time
    std::string data = "";       // hexadecimal bytes
    uint32_t number = 0;         // 0: one after the previous record's
};

// A generated folder tree (docs/network-description.md, "generated").
struct GeneratedTreeOptions {
    uint64_t objects = 100;  // folders and files below the folder
    uint32_t breadth = 10;
    uint32_t depth = 3;
    uint32_t differing = 10;  // percent with entries of their own
    uint64_t seed = 1;
    std::vector<std::string> accounts;  // SIDs the differing entries name (none: the built-in groups)
};

// A printer of a print server; empty texts are left out (a printer
// without `share` is not shared, without `comment` or `location` those
// fields are null).
struct PrinterOptions {
    std::string share = "";
    std::string port = "LPT1:";
    std::string driver = "Generic / Text Only";
    std::string comment = "";
    std::string location = "";
    uint32_t status = 0;  // PRINTER_STATUS_ bits
    uint32_t jobs = 0;
};

// A network session open on a server; times in seconds.
struct SessionOptions {
    std::string user = "";  // empty: a null session
    uint32_t opens = 0;
    uint32_t time = 0;
    uint32_t idleTime = 0;
    bool guest = false;
    std::string clientType = "";
    std::string transport = "";  // empty: "\\Device\\NetbiosSmb"
};

// A file a client holds open on a server.
struct OpenFileOptions {
    std::string user = "";
    uint32_t locks = 0;
    uint32_t permissions = 1;  // PERM_FILE_ bits: read
    uint32_t id = 0;           // 0: its position in the list, from 1
};

// Short fixtures:
//   sim::NetworkBuilder()
//       .Logon("DOM1\\auditor", "secret")
//       .Domain("DOM1")
//       .Computer("DC01", {.major = 5, .minor = 2, .type = SV_TYPE_SERVER_NT | SV_TYPE_DOMAIN_CTRL})
//       .Computer("PC01", {.major = 6, .minor = 1}).DeniesUntilConnected("DOM1\\admin", "pw")
//       .Service("Netlogon").Service("W3SVC", "World Wide Web Publishing").ServiceDenied()
//       .Key("HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion").Value("CurrentVersion", "6.1")
//       .Install();
// The builder writes a description and loads it like a file, so it is
// validated the same way (Build and Install throw LoadError).  Computers go
// into the last Domain or Workgroup named; the computer and key calls apply
// to the last Computer and Key named; the first computer is the local one
// unless Local names another.
class PLATFORM_API NetworkBuilder {
public:
    NetworkBuilder();
    ~NetworkBuilder();
    NetworkBuilder(NetworkBuilder&&) noexcept;
    NetworkBuilder& operator=(NetworkBuilder&&) noexcept;

    NetworkBuilder& Local(const std::string& computer);
    NetworkBuilder& Logon(const std::string& user, const std::string& password);
    NetworkBuilder& PromptDeclines();
    NetworkBuilder& PromptAccepts();
    NetworkBuilder& PromptEnters(const std::string& user, const std::string& password);

    NetworkBuilder& Domain(const std::string& name, const std::string& sid = "");
    NetworkBuilder& Workgroup(const std::string& name);
    // The current domain trusts `domain`.
    NetworkBuilder& Trusts(const std::string& domain);
    // The interdomain trust accounts at the current domain's controller, in
    // place of the "<D>$" of every domain D that trusts it.
    NetworkBuilder& TrustAccounts(const std::vector<std::string>& accounts);
    // The browser's order for the current domain (default: the order computers were added).
    NetworkBuilder& BrowserOrder(const std::vector<std::string>& computers);
    NetworkBuilder& DomainAccount(const std::string& name, uint32_t rid, const std::string& kind = "user");

    NetworkBuilder& Computer(const std::string& name, const ComputerOptions& options = {});
    NetworkBuilder& Sid(const std::string& sid);
    NetworkBuilder& DeniesUntilConnected(const std::string& user, const std::string& password, uint32_t denial = 5);
    NetworkBuilder& AcceptsCurrentLogon();
    NetworkBuilder& KeepsDenying();
    NetworkBuilder& Unreachable();
    NetworkBuilder& LocalAccount(const std::string& name, uint32_t rid, const std::string& kind = "user");
    // More fields of the account added last (by DomainAccount or
    // LocalAccount), as a JSON object:
    //   .DomainAccount("jsmith", 1105).AccountFields(R"({"fullName": "John Smith", "disabled": true})")
    NetworkBuilder& AccountFields(const std::string& json);
    // The members of the group or alias added last: account names
    // ("CORP\jsmith", "Everyone") or SIDs ("S-1-5-21-1-2-3-1999").
    NetworkBuilder& Members(const std::vector<std::string>& members);
    // The members of a BUILTIN alias ("Administrators") of the current
    // domain (at its controllers) or of the current computer.
    NetworkBuilder& DomainBuiltinGroup(const std::string& alias, const std::vector<std::string>& members);
    NetworkBuilder& LocalBuiltinGroup(const std::string& alias, const std::vector<std::string>& members);
    // The holders of a user right ("SeBackupPrivilege") in the security
    // authority of the current domain (its controllers) or computer.
    NetworkBuilder& DomainRight(const std::string& right, const std::vector<std::string>& holders);
    NetworkBuilder& LocalRight(const std::string& right, const std::vector<std::string>& holders);
    // The security policy of the current domain (answered by its
    // controllers) or computer, as the description's "policy" object:
    //   .LocalPolicy(R"({"password": {"maximumAge": "never"}, "audit": {"logon": "both"}})")
    NetworkBuilder& DomainPolicy(const std::string& json);
    NetworkBuilder& LocalPolicy(const std::string& json);
    // A security option of the current computer ("securityOptions"):
    // `place` "MACHINE/key/path/ValueName", `displayType` "boolean",
    // "number", "text", "choice", "multiText" or a number; `fields` the
    // option's other fields as a JSON object ("value", "unit", "choices",
    // "valueType"):
    //   .SecurityOption("MACHINE/System/CurrentControlSet/Control/Lsa/AuditBaseObjects",
    //                   "Audit: Audit the access of global system objects", "boolean", R"({"value": 1})")
    NetworkBuilder& SecurityOption(const std::string& place, const std::string& displayName,
                                   const std::string& displayType, const std::string& fields = "{}");
    // An IP security object stored locally on the current computer
    // ("ipsecPolicies"); `className` "ipsecPolicy" for a policy.
    NetworkBuilder& IpsecPolicy(const std::string& name, const std::string& description = "",
                                const std::string& className = "ipsecPolicy");
    // The key named last is removed with everything below it ("null" in
    // the description): a standard key the computer lacks, or one that
    // another section (a security option ...) laid down.
    NetworkBuilder& RemovedKey();
    // A share of the current computer; `type` "disk", "printer", "device",
    // "ipc" or the STYPE_ bits ("0x80000000").
    NetworkBuilder& Share(const std::string& name, const std::string& path, const std::string& type = "disk",
                          const std::string& remark = "");
    // More fields of the share added last, as a JSON object ("maxUses",
    // "currentUses", "special", "temporary", "security"):
    //   .Share("Data", "D:\\Data").ShareFields(R"({"maxUses": 10, "security": {"dacl": []}})")
    NetworkBuilder& ShareFields(const std::string& json);
    // The computer answers the share list with its security (level 502)
    // only once connected with these credentials; its other calls are
    // answered without a connection.
    NetworkBuilder& DeniesShareSecurityUntilConnected(const std::string& user, const std::string& password,
                                                      uint32_t denial = 5);
    // Faults of the current computer's `operation` (e.g. "NetServerGetInfo");
    // `calls` 0 means every call, K the first K calls only.
    NetworkBuilder& FailsWith(const std::string& operation, uint32_t status, uint32_t calls = 0);
    NetworkBuilder& MoreData(const std::string& operation, uint32_t entries, uint32_t calls = 0);
    NetworkBuilder& Throws(const std::string& operation, uint32_t code, uint32_t calls = 0);
    // A service installed on the current computer (display name: the name
    // unless given); ServiceDenied makes the last one refuse to be opened.
    NetworkBuilder& Service(const std::string& name, const std::string& displayName = "");
    NetworkBuilder& ServiceDenied();

    // The keys every Windows computer of its version has (CurrentVersion,
    // the processor environment, the system directory ...) under the ones
    // described.
    NetworkBuilder& StandardKeys();
    // "HKLM\\path" (HKCR, HKCU, HKLM, HKU, HKCC, HKDD or the long root names).
    NetworkBuilder& Key(const std::string& path);
    NetworkBuilder& Written(const std::string& isoTime);  // "2012-03-04T10:00:00Z"
    NetworkBuilder& Denied();
    NetworkBuilder& Value(const std::string& name, const std::string& text);  // REG_SZ
    NetworkBuilder& Value(const std::string& name, const char* text);
    NetworkBuilder& Value(const std::string& name, uint32_t number);  // REG_DWORD
    NetworkBuilder& ExpandValue(const std::string& name, const std::string& text);
    NetworkBuilder& MultiValue(const std::string& name, const std::vector<std::string>& texts);
    NetworkBuilder& QwordValue(const std::string& name, uint64_t number);
    NetworkBuilder& BinaryValue(const std::string& name, const std::vector<uint8_t>& bytes);
    NetworkBuilder& TypedValue(const std::string& name, uint32_t type, const std::vector<uint8_t>& bytes);

    // A service with its configuration and state.
    NetworkBuilder& Service(const std::string& name, const std::string& displayName, const ServiceOptions& options);
    // An active dial-up connection of the current computer (the local
    // computer's are the ones enumerated).
    NetworkBuilder& RasConnection(const std::string& entry, const std::string& deviceType = "modem",
                                  const std::string& deviceName = "Standard Modem");

    // ---- Event logs and message files of the current computer ----
    // A log (Application, System, Security or any other name) that the
    // record calls below add to; EventLog again names an existing one.
    NetworkBuilder& EventLog(const std::string& name);
    // A saved log file, by its path on the computer ("C:\\Logs\\x.evt").
    NetworkBuilder& SavedLog(const std::string& path);
    NetworkBuilder& Record(const EventRecordOptions& record);
    // A record written while a reader reads the log: it joins once the
    // reader has reached the end.
    NetworkBuilder& ArrivingRecord(const EventRecordOptions& record);
    // The current log refuses its readers (ERROR_ACCESS_DENIED).
    NetworkBuilder& LogDenied();
    // The current log's records are those of a log file on this machine.
    NetworkBuilder& LogFile(const std::string& file);
    // A message DLL the computer holds at `path` ("%SystemRoot%\\System32\\x.dll"),
    // read from `file` on this machine; or a message table given inline.
    NetworkBuilder& MessageFile(const std::string& path, const std::string& file);
    NetworkBuilder& MessageTable(const std::string& path, const std::vector<std::pair<uint32_t, std::string>>& messages,
                                 uint32_t language = 0x0409);

    // The current computer's files.  Folder and File describe the object at
    // a drive path ("D:\\Data\\plan.doc"; folders on the way are made as
    // needed); the calls after them describe that object.  Without entries
    // of its own an object inherits its folder's; Allow and Deny add entries
    // of its own before the inherited ones, Protected drops the inherited
    // ones (with no entries of its own: an empty access list).
    NetworkBuilder& Folder(const std::string& path);
    NetworkBuilder& File(const std::string& path, uint64_t size = 0);
    NetworkBuilder& Owner(const std::string& sid);
    NetworkBuilder& Allow(const std::string& sid, uint32_t mask, uint32_t flags = 0);
    NetworkBuilder& Deny(const std::string& sid, uint32_t mask, uint32_t flags = 0);
    NetworkBuilder& Entry(uint32_t type, const std::string& sid, uint32_t mask, uint32_t flags = 0);
    NetworkBuilder& Protected();
    NetworkBuilder& NoAccessList();
    NetworkBuilder& Attributes(uint32_t attributes);
    NetworkBuilder& LastWritten(const std::string& isoTime);
    // Listing it (FindFirstFileW) or reading its security answers ERROR_ACCESS_DENIED.
    NetworkBuilder& ListingDenied();
    NetworkBuilder& SecurityDenied();
    NetworkBuilder& Generated(const GeneratedTreeOptions& tree);
    // The call of the current computer's `operation` succeeds but leaves
    // `status` as the thread's last error.
    NetworkBuilder& LeavesLastError(const std::string& operation, uint32_t status, uint32_t calls = 0);

    // ---- Printers, sessions and open files of the current computer ----
    NetworkBuilder& Printer(const std::string& name, const PrinterOptions& options = {});
    NetworkBuilder& Session(const std::string& client, const SessionOptions& options = {});
    NetworkBuilder& OpenFile(const std::string& path, const OpenFileOptions& options = {});
    // ---- Replication, data sources and scheduled tasks of the current computer ----
    // A directory it exports or imports; `fields` its other fields as a
    // JSON object ("integrity", "extent", "lockCount", "lockTime"; "state",
    // "master", "lastUpdate"):
    //   .ReplicationExport("Scripts", R"({"integrity": "tree", "lockCount": 1})")
    NetworkBuilder& ReplicationExport(const std::string& directory, const std::string& fields = "{}");
    NetworkBuilder& ReplicationImport(const std::string& directory, const std::string& fields = "{}");
    // An ODBC data source, `kind` "system" or "user", naming `driver`;
    // `fields` "description", "values", "view" ("32-bit"):
    //   .DataSource("system", "Payroll", "SQL Server", R"({"description": "Payroll ledger"})")
    NetworkBuilder& DataSource(const std::string& kind, const std::string& name, const std::string& driver,
                               const std::string& fields = "{}");
    // An installed ODBC driver; `fields` "version", "file", "setup", "view".
    NetworkBuilder& OdbcDriver(const std::string& name, const std::string& fields = "{}");
    // A job file of its Tasks folder, `fields` as "tasks" describes a job
    // ("application", "flags", "triggers" ...); TaskScheduler sets the
    // scheduler's state ("running", "stopped", "not installed").
    NetworkBuilder& Task(const std::string& name, const std::string& fields = "{}");
    NetworkBuilder& TaskScheduler(const std::string& state);

    // The description written so far (JSON text).
    std::string Description() const;
    std::shared_ptr<const Network> Build() const;
    void Install() const;

private:
    struct State;
    struct LogAccess;
    std::unique_ptr<State> m_state;
};

}  // namespace sim
