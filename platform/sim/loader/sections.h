// The sections of a description, each read by its own file into the
// network under construction.  Names that point elsewhere (a computer's
// domain, a domain's trusts and browser list, the local computer) are
// collected while reading and resolved once everything has been read,
// because the sections may come in any order.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fields.h"
#include "platform/sim/descriptor.h"
#include "platform/sim/files/drive_path.h"
#include "platform/sim/model.h"

namespace sim {
class MessageResources;
}

namespace sim::loader {

struct NameReference {
    WString name;
    std::string path;
};

struct PendingDomain {
    std::vector<NameReference> trusts;
    std::vector<NameReference> browser;
    bool hasBrowser = false;
    bool hasTrustAccounts = false;
};

// Kept small: a network may hold many thousands of computers, and their
// paths can be rebuilt from the index ("/computers/<i>/...") when needed.
struct PendingComputer {
    static constexpr uint32_t kFirstDomain = UINT32_MAX;
    uint32_t domainName = kFirstDomain;  // index in Build::domainNames
    bool hasSid = false;
};

// A list of account names in an account database (a group's members, a
// BUILTIN alias's members, the holders of a right), kept until every
// account of the network is known and then resolved into SIDs.
struct PendingNames {
    enum class List : uint8_t { GroupMembers, AliasMembers, RightHolders };
    bool computer = false;  // the database of computers[owner], else of domains[owner]
    uint32_t owner = 0;
    List list = List::GroupMembers;
    uint32_t entry = 0;  // the account, BUILTIN alias entry or right in the database
    std::vector<WString> names;
    std::string path;  // of the list
};

// The security policy sections (read_policy.cpp, read_policy_keys.cpp).
class Build;
// Keys in the form of "registry" that another section stands for, with the
// path of what they were read from.
struct RegistryLayer {
    Json keys;
    std::string path;
};
// The "policy" of a domain or computer: account policy, audit policy, the
// rights its authority does not know.
std::unique_ptr<SecurityPolicy> ReadPolicy(const Node& node);
// A computer's "securityOptions" and "ipsecPolicies" as registry layers.
std::vector<RegistryLayer> ReadPolicyKeys(const Fields& fields);
// Checks the policies against what needs the whole network (controllers,
// holders of rights).
void ResolvePolicies(Build& build);

class Build {
public:
    explicit Build(const Context& context) : context(context), network(std::make_shared<Network>()) {}

    const Context& context;
    // The folder that relative file names in the description start from:
    // the description file's, or the current folder for a text.
    std::string directory;
    std::shared_ptr<Network> network;
    std::vector<PendingDomain> domains;
    std::vector<PendingComputer> computers;
    std::vector<WString> domainNames;  // the domain names computers name, each once
    NameReference local;
    std::vector<PendingNames> accountNames;
    // Message DLLs by their file on this machine, read once for every
    // computer that holds them.
    std::map<std::string, std::shared_ptr<const MessageResources>> messageFiles;

    uint32_t DomainNameReference(const WString& name);
    static std::string ComputerPath(size_t index, const char* field)
    {
        return "/computers/" + std::to_string(index) + "/" + field;
    }
    // Interned security descriptors (index in network->descriptors).
    uint32_t Descriptor(const std::string& bytes);
    // The standard keys of a computer of this kind, shared between computers.
    std::shared_ptr<const Registry> StandardRegistry(const Computer& computer);
    // HKLM and HKU without keys, shared by every computer whose description has none.
    std::shared_ptr<const Registry> EmptyRegistry();

private:
    std::map<std::string, uint32_t> m_descriptorIndex;
    std::map<std::string, std::shared_ptr<const Registry>> m_standardRegistries;
    std::shared_ptr<const Registry> m_emptyRegistry;
    std::map<WString, uint32_t> m_domainNameIndex;
};

void ReadLogon(const Node& node, Build& build);
void ReadDomains(const Node& node, Build& build);
void ReadComputer(const Node& node, Build& build);
// The "accounts", "builtinGroups" and "rights" of a domain (`computer`
// false) or of a computer, `owner` its index, into `database`; the names
// they list wait in `build` for ResolveAccounts.
void ReadAccountDatabase(const Fields& fields, bool computer, uint32_t owner, AccountDatabase& database,
                         Build& build);
// The user fields of one account object (fullName, lastLogon ...).
void ReadUserDetails(const Fields& fields, Account& account, Network& network);
// The computer's "shares", after its files: a disk share's path is a drive
// path that, with described files, names one of its folders.
std::unique_ptr<std::vector<Share>> ReadShares(const Node& node, const Computer& computer, bool filesDescribed,
                                               Network& network);
// The server's record of its persistent shares (every one but the
// temporary ones): the values of HKLM\SYSTEM\CurrentControlSet\Services\
// LanmanServer\Shares, read from `path`.
RegistryLayer SharesRegistryLayer(const std::vector<Share>& shares, const std::string& path);
std::unique_ptr<AccessRule> ReadAccess(const Node& node);
std::unique_ptr<std::vector<Fault>> ReadFaults(const Node& node);
std::unique_ptr<std::vector<Service>> ReadServices(const Node& node, Network& network, const Computer& computer);
std::unique_ptr<std::vector<RasConnection>> ReadRasConnections(const Node& node, Network& network);
// A computer's "printers", "sessions" and "openFiles", in the order described.
std::unique_ptr<std::vector<Printer>> ReadPrinters(const Node& node, Network& network);
std::unique_ptr<std::vector<Session>> ReadSessions(const Node& node, Network& network);
std::unique_ptr<std::vector<OpenFile>> ReadOpenFiles(const Node& node, Network& network);
// The computer's registry: the description's keys and values, over the
// standard keys of its version when it asks for them ("standardKeys").
std::shared_ptr<const Registry> ReadRegistry(const std::optional<Node>& node, bool standardKeys,
                                             const Computer& computer, Build& build,
                                             const std::vector<RegistryLayer>& layers = {});  // in between, in order
// A security descriptor object -> its self-relative bytes.
std::string ReadSecurity(const Node& node);
// A list of access entries ({"type", "sid", "mask", "flags"}).
std::vector<AceSpec> ReadAccessEntries(const Node& dacl);
// The "owner", "group", "dacl" and "inherits" of an object with security of
// its own (a folder or file, a job file) into `own`; false when none of
// them is described.  "dacl": null is no access list, which inherits nothing.
bool ReadOwnSecurity(const Fields& fields, OwnSecurity& own);
// "X:" or "X:\\a\\b" taken apart (files/drive_path.h); refused (at `where`)
// with the reason when it is not a drive path or a part is not a valid name.
DrivePath ReadDrivePath(const Node& where, const WString& path);
// The same for a path below a drive's root ("X:\\a"); anything else is
// refused as not what `expected` says ("a folder such as ...").
DrivePath ReadPathBelowRoot(const Node& where, const WString& path, const std::string& expected);
// The path of a file a computer holds ("savedLogs", "messageFiles"):
// "%SystemRoot%" standing for its Windows folder, "/" for "\\", then a drive
// path below a drive's root (ReadDrivePath); `example` shows one in the
// refusal of anything else.  On a computer whose files are described it
// must be one of its files.
DrivePath ReadFilePath(const Node& where, const WString& path, const Computer& computer, bool filesDescribed,
                       const char* example);
// The computer's "files": its drives with their folders and files (the
// default file system without "files").
std::shared_ptr<const FileSystem> ReadFiles(const std::optional<Node>& node, const Computer& computer);
// The computer's "tasks": its scheduler and the job files of its Tasks
// folder (files and folders of this machine relative to Build::directory).
std::unique_ptr<TaskFolderDescription> ReadTasks(const Node& node, const Build& build);
// After Resolve knows the local computer: only its Tasks folder may be a folder of this machine.
void CheckTaskFolders(const Build& build);
// The default descriptor of registry keys.
std::string DefaultKeyDescriptor();
// Ties names together and checks what needs the whole network.
void Resolve(Build& build);
// The account names of build.accountNames into SIDs; checks that only
// domains and computers that are no controllers describe accounts.
void ResolveAccounts(Build& build);

// A computer's "eventLogs" and "savedLogs"; null when it has neither.  After
// its files: a saved log's path is read with ReadFilePath.
std::shared_ptr<const EventLogSet> ReadEventLogs(const std::optional<Node>& logs, const std::optional<Node>& saved,
                                                 const Computer& computer, bool filesDescribed, Build& build);
// A computer's "messageFiles", after its files (paths read with ReadFilePath).
std::shared_ptr<const MessageFileSet> ReadMessageFiles(const Node& node, const Computer& computer,
                                                       bool filesDescribed, Build& build);
// A file the description names, on this machine: relative to Build::directory.
std::string LocalFileName(const Node& node, const Build& build);
// A folder the description names, on this machine, in the same way.
std::string LocalFolderName(const Node& node, const Build& build);

// The computer's "replication": its export and import directories.
std::unique_ptr<Replication> ReadReplication(const Node& node, Network& network);
// The computer's "dataSources": its ODBC data sources and drivers as keys
// of its registry (in the computer's view or the 32-bit one, and the
// current user's), read from `node`.
RegistryLayer DataSourcesRegistryLayer(const Node& node, const Computer& computer);

// Shared readers.
uint32_t ReadAddress(const Node& node);
uint64_t ReadTime(const Node& node);  // ISO 8601 UTC -> FILETIME units
// "0a ff 10" (blanks and commas between bytes allowed) -> the bytes.
std::string ReadHexBytes(const Node& node);
Sid ReadSid(const Node& node);
void CheckComputerName(const Node& node, const WString& name);

}  // namespace sim::loader
