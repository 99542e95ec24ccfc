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

    // The description written so far (JSON text).
    std::string Description() const;
    std::shared_ptr<const Network> Build() const;
    void Install() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace sim
