// NetworkBuilder writes a description as JSON and loads it like a file.
#include <cstdio>
#include <stdexcept>

#include "loader/json_stream.h"
#include "network.h"
#include "platform/security.h"

namespace sim {

using loader::Json;

// The JSON being built, with raw pointers to the parts added last. Calls such as Share, Value or
// Owner work on those parts, so a call that makes a container grow has to find again or clear the
// pointers that may lead into it.
struct NetworkBuilder::State {
    Json document = Json::object();
    Json* domain = nullptr;    // the last Domain/Workgroup
    Json* computer = nullptr;  // the last Computer
    Json* key = nullptr;       // the last Key
    Json* object = nullptr;    // the last Folder or File
    std::string domainName;
    // Where the account added last is: the last domain's or computer's "accounts".
    enum class AccountOwner { None, Domain, Computer } accountOwner = AccountOwner::None;
    // The current log: "eventLogs" or "savedLogs", its name, and the
    // computer (its index) it belongs to.
    std::string logSection;
    std::string logName;
    // The number of computers when the log was named. A later Computer raises the count, which is
    // how Log notices that the name belongs to an earlier computer.
    size_t logComputer = 0;

    // The list is created on first use, so a network without computers has no such member, and it
    // is looked up afresh on each call instead of being kept as a pointer.
    Json& Computers()
    {
        if (!document.contains("computers")) document["computers"] = Json::array();
        return document["computers"];
    }
    Json& Domains()
    {
        if (!document.contains("domains")) document["domains"] = Json::array();
        return document["domains"];
    }
    // The public method passes its own name for the message: Trusts before any Domain throws a
    // logic_error saying "NetworkBuilder::Trusts needs a Domain first".
    Json& CurrentDomain(const char* call)
    {
        if (!domain) throw std::logic_error(std::string("NetworkBuilder::") + call + " needs a Domain first");
        return *domain;
    }
    // The last computer stays current when a Domain or Workgroup follows it, because Relink picks
    // it again. A Share added after that still goes to this computer.
    Json& CurrentComputer(const char* call)
    {
        if (!computer) throw std::logic_error(std::string("NetworkBuilder::") + call + " needs a Computer first");
        return *computer;
    }
    // The values of the current key, created with the first value. A key without values thus has
    // no such member.
    Json& Values(const char* call)
    {
        if (!key) throw std::logic_error(std::string("NetworkBuilder::") + call + " needs a Key first");
        if (!key->contains("values")) (*key)["values"] = Json::object();
        return (*key)["values"];
    }
    // Shared by FailsWith, MoreData, Throws and LeavesLastError, which differ in the member name
    // given as kind. Faults are appended, so several for one operation stand in the order of the
    // calls.
    void AddFault(const std::string& operation, const char* kind, uint64_t value, uint32_t calls)
    {
        Json& target = CurrentComputer("fault");
        if (!target.contains("faults")) target["faults"] = Json::array();
        // FailsWith("NetUserEnum", 5, 2) becomes {"operation": "NetUserEnum", "status": 5,
        // "calls": 2}. With calls at 0 the last member is left out.
        Json fault = {{"operation", operation}, {kind, value}};
        if (calls) fault["calls"] = calls;
        target["faults"].push_back(std::move(fault));
    }
    // One more entry of the current computer's `section` list `list`, the
    // JSON object `fields` merged into it.
    void AddSectionEntry(const char* call, const char* section, const std::string& list, Json entry,
                         const std::string& fields)
    {
        Json& target = CurrentComputer(call);
        if (!target.contains(section)) target[section] = Json::object();
        Json& owner = target[section];
        if (!owner.contains(list)) owner[list] = Json::array();
        const Json more = Json::parse(fields);
        // Merged after the fixed members, so a field of the same name wins: a "name" in the fields
        // given to Task replaces its first argument.
        for (const auto& [name, value] : more.items()) entry[name] = value;
        owner[list].push_back(std::move(entry));
        // The computer's object may have moved its members.
        key = nullptr;
        object = nullptr;
    }
    // One object per computer holds the denial, the credentials and the flags, so the access calls
    // add to one another in whatever order they come.
    Json& Access(const char* call)
    {
        Json& target = CurrentComputer(call);
        if (!target.contains("access")) target["access"] = Json::object();
        return target["access"];
    }
    Json& LastAccount(const char* call)
    {
        // An account is found through its owner, not through a kept pointer, so a growing account
        // list does no harm. DomainAccount followed by LocalAccount leaves the computer as owner,
        // and Members then goes to the local account.
        Json* owner = accountOwner == AccountOwner::Domain     ? domain
                      : accountOwner == AccountOwner::Computer ? computer
                                                               : nullptr;
        // The owner is None after each Domain, Workgroup or Computer. AccountFields and Members
        // therefore throw until an account is added there, rather than change one that was added
        // earlier.
        if (!owner || !owner->contains("accounts") || (*owner)["accounts"].empty())
            throw std::logic_error(std::string("NetworkBuilder::") + call + " needs an account first");
        return (*owner)["accounts"].back();
    }
    // `member` of the current domain or computer, an object created when missing.
    Json& ObjectOf(Json& owner, const char* member)
    {
        // An existing object is kept, so a second group or right joins the first instead of
        // replacing it.
        if (!owner.contains(member)) owner[member] = Json::object();
        return owner[member];
    }
    Json& Object(const char* call)
    {
        if (!object) throw std::logic_error(std::string("NetworkBuilder::") + call + " needs a Folder or File first");
        return *object;
    }
    // Pointers into the document move when a container grows; find them again.
    void Relink()
    {
        // The folder or file is forgotten, not found again, so after Relink a new Folder or File
        // is needed before Owner or Entry. The key is not touched here; Domain, Workgroup and
        // Computer clear it themselves.
        object = nullptr;
        // contains is asked first because the subscript alone would create an empty "domains"
        // member in the description.
        domain = document.contains("domains") && !document["domains"].empty() ? &document["domains"].back() : nullptr;
        computer =
            document.contains("computers") && !document["computers"].empty() ? &document["computers"].back() : nullptr;
    }
};

NetworkBuilder::NetworkBuilder() : m_state(std::make_unique<State>()) {}
// Defined here, where State is complete: the implicit destructor would have to delete a type that
// users of the header cannot see.
NetworkBuilder::~NetworkBuilder() = default;
// A move hands over the State object itself, which stays at its address, so the pointers it keeps
// into its own document remain good. The builder moved from has no State left and must not be
// called again.
NetworkBuilder::NetworkBuilder(NetworkBuilder&&) noexcept = default;
NetworkBuilder& NetworkBuilder::operator=(NetworkBuilder&&) noexcept = default;

// Names the computer by text alone, so it may come before the Computer call that describes it. A
// second call replaces the first.
NetworkBuilder& NetworkBuilder::Local(const std::string& computer)
{
    m_state->document["local"] = computer;
    m_state->Relink();
    return *this;
}

// The logon object is shared with the Prompt calls and both members are set in place, so a prompt
// answer chosen earlier survives.
NetworkBuilder& NetworkBuilder::Logon(const std::string& user, const std::string& password)
{
    Json& logon = m_state->document["logon"];
    logon["user"] = user;
    logon["password"] = password;
    m_state->Relink();
    return *this;
}

NetworkBuilder& NetworkBuilder::PromptDeclines()
{
    m_state->document["logon"]["prompt"] = "decline";
    m_state->Relink();
    return *this;
}

NetworkBuilder& NetworkBuilder::PromptAccepts()
{
    m_state->document["logon"]["prompt"] = "accept";
    m_state->Relink();
    return *this;
}

// Writes an object where PromptDeclines and PromptAccepts write a word. All three set the same
// member, so the last call decides.
NetworkBuilder& NetworkBuilder::PromptEnters(const std::string& user, const std::string& password)
{
    m_state->document["logon"]["prompt"] = {{"user", user}, {"password", password}};
    m_state->Relink();
    return *this;
}

// Starts a new current domain. Computers added from now on join it, while those added before keep
// the domain name they were given.
NetworkBuilder& NetworkBuilder::Domain(const std::string& name, const std::string& sid)
{
    Json domain = {{"name", name}};
    // Without a SID the member is left out altogether, so the loader can tell a missing one from a
    // given one.
    if (!sid.empty()) domain["sid"] = sid;
    m_state->Domains().push_back(std::move(domain));
    m_state->domainName = name;
    m_state->Relink();
    m_state->key = nullptr;
    m_state->accountOwner = State::AccountOwner::None;
    return *this;
}

// A workgroup is an entry of the same list, marked by a flag. It becomes the current domain, so
// the calls that need a Domain work on it as well.
NetworkBuilder& NetworkBuilder::Workgroup(const std::string& name)
{
    m_state->Domains().push_back({{"name", name}, {"workgroup", true}});
    m_state->domainName = name;
    m_state->Relink();
    m_state->key = nullptr;
    m_state->accountOwner = State::AccountOwner::None;
    return *this;
}

// Adds one name per call, whereas TrustAccounts and BrowserOrder take the complete list and
// replace what an earlier call set.
NetworkBuilder& NetworkBuilder::Trusts(const std::string& domain)
{
    Json& current = m_state->CurrentDomain("Trusts");
    if (!current.contains("trusts")) current["trusts"] = Json::array();
    current["trusts"].push_back(domain);
    return *this;
}

NetworkBuilder& NetworkBuilder::TrustAccounts(const std::vector<std::string>& accounts)
{
    m_state->CurrentDomain("TrustAccounts")["trustAccounts"] = accounts;
    return *this;
}

NetworkBuilder& NetworkBuilder::BrowserOrder(const std::vector<std::string>& computers)
{
    m_state->CurrentDomain("BrowserOrder")["browser"] = computers;
    return *this;
}

// Still works after a Computer call, since Relink keeps the last domain current. The new account
// becomes the one that AccountFields and Members change.
NetworkBuilder& NetworkBuilder::DomainAccount(const std::string& name, uint32_t rid, const std::string& kind)
{
    Json& current = m_state->CurrentDomain("DomainAccount");
    if (!current.contains("accounts")) current["accounts"] = Json::array();
    current["accounts"].push_back({{"name", name}, {"rid", rid}, {"type", kind}});
    m_state->accountOwner = State::AccountOwner::Domain;
    return *this;
}

// Adds a computer and makes it current. Options equal to their defaults are mostly left out, which
// keeps the description short and leaves those values to the loader; version and type are written
// in any case.
NetworkBuilder& NetworkBuilder::Computer(const std::string& name, const ComputerOptions& options)
{
    const ComputerOptions defaults;
    Json computer = {{"name", name}};
    // Membership is the name of the latest Domain or Workgroup. A computer added before any of
    // them gets no "domain" member.
    if (!m_state->domainName.empty()) computer["domain"] = m_state->domainName;
    if (options.platform != defaults.platform) computer["platform"] = options.platform;
    // Major 5 and minor 1 become the text "5.1". As a JSON number, a minor version of 10 would be
    // indistinguishable from 1.
    computer["version"] = std::to_string(options.major) + "." + std::to_string(options.minor);
    computer["type"] = options.type;
    if (!options.comment.empty()) computer["comment"] = options.comment;
    if (!options.addresses.empty()) computer["addresses"] = options.addresses;
    if (!options.reachable) computer["reachable"] = false;
    if (!options.listed) computer["listed"] = false;
    if (options.architecture != defaults.architecture) computer["architecture"] = options.architecture;
    if (options.systemRoot != defaults.systemRoot) computer["systemRoot"] = options.systemRoot;
    m_state->Computers().push_back(std::move(computer));
    // Appending may have moved the earlier computers, so the pointers are found again. This also
    // makes the new computer the current one.
    m_state->Relink();
    m_state->key = nullptr;
    m_state->accountOwner = State::AccountOwner::None;
    return *this;
}

NetworkBuilder& NetworkBuilder::Sid(const std::string& sid)
{
    m_state->CurrentComputer("Sid")["sid"] = sid;
    return *this;
}

// Each call adds one more accepted pair of user and password, but there is a single denial per
// computer: calls with 5 and then 65 leave both pairs and the denial 65.
NetworkBuilder& NetworkBuilder::DeniesUntilConnected(const std::string& user, const std::string& password,
                                                     uint32_t denial)
{
    Json& access = m_state->Access("DeniesUntilConnected");
    access["denial"] = denial;
    if (!access.contains("credentials")) access["credentials"] = Json::array();
    access["credentials"].push_back({{"user", user}, {"password", password}});
    m_state->key = nullptr;
    return *this;
}

NetworkBuilder& NetworkBuilder::AcceptsCurrentLogon()
{
    m_state->Access("AcceptsCurrentLogon")["acceptsCurrentLogon"] = true;
    m_state->key = nullptr;
    return *this;
}

NetworkBuilder& NetworkBuilder::KeepsDenying()
{
    m_state->Access("KeepsDenying")["keepsDenying"] = true;
    m_state->key = nullptr;
    return *this;
}

NetworkBuilder& NetworkBuilder::Unreachable()
{
    m_state->CurrentComputer("Unreachable")["reachable"] = false;
    return *this;
}

// The account is written with the same members as a domain's, but into the computer's own list,
// and it becomes the target of AccountFields and Members.
NetworkBuilder& NetworkBuilder::LocalAccount(const std::string& name, uint32_t rid, const std::string& kind)
{
    Json& computer = m_state->CurrentComputer("LocalAccount");
    if (!computer.contains("accounts")) computer["accounts"] = Json::array();
    computer["accounts"].push_back({{"name", name}, {"rid", rid}, {"type", kind}});
    m_state->key = nullptr;
    m_state->accountOwner = State::AccountOwner::Computer;
    return *this;
}

// Takes the text of a JSON object and copies its members onto the account added last. A member
// already there, such as "rid", is replaced; text that is not JSON makes the parser throw.
NetworkBuilder& NetworkBuilder::AccountFields(const std::string& json)
{
    Json& account = m_state->LastAccount("AccountFields");
    const Json fields = Json::parse(json);
    for (const auto& [name, value] : fields.items()) account[name] = value;
    return *this;
}

// Sets the whole member list, so all names belong in one call; a second call for the same account
// replaces them.
NetworkBuilder& NetworkBuilder::Members(const std::vector<std::string>& members)
{
    m_state->LastAccount("Members")["members"] = members;
    return *this;
}

// Groups are kept by alias. Another alias adds a group, while the same alias again replaces its
// members.
NetworkBuilder& NetworkBuilder::DomainBuiltinGroup(const std::string& alias, const std::vector<std::string>& members)
{
    m_state->ObjectOf(m_state->CurrentDomain("DomainBuiltinGroup"), "builtinGroups")[alias] = members;
    return *this;
}

NetworkBuilder& NetworkBuilder::LocalBuiltinGroup(const std::string& alias, const std::vector<std::string>& members)
{
    m_state->ObjectOf(m_state->CurrentComputer("LocalBuiltinGroup"), "builtinGroups")[alias] = members;
    m_state->key = nullptr;
    return *this;
}

// Replaces the holders of this one right and leaves the domain's other rights alone. LocalRight
// does the same for the current computer.
NetworkBuilder& NetworkBuilder::DomainRight(const std::string& right, const std::vector<std::string>& holders)
{
    m_state->ObjectOf(m_state->CurrentDomain("DomainRight"), "rights")[right] = holders;
    return *this;
}

NetworkBuilder& NetworkBuilder::LocalRight(const std::string& right, const std::vector<std::string>& holders)
{
    m_state->ObjectOf(m_state->CurrentComputer("LocalRight"), "rights")[right] = holders;
    m_state->key = nullptr;
    return *this;
}

// The parsed JSON becomes the complete policy. Unlike AccountFields it is not merged, so the
// settings of an earlier call are gone.
NetworkBuilder& NetworkBuilder::DomainPolicy(const std::string& json)
{
    m_state->CurrentDomain("DomainPolicy")["policy"] = Json::parse(json);
    return *this;
}

NetworkBuilder& NetworkBuilder::LocalPolicy(const std::string& json)
{
    m_state->CurrentComputer("LocalPolicy")["policy"] = Json::parse(json);
    m_state->key = nullptr;
    return *this;
}

// The fields are merged after place, displayName and displayType and can override them. Options
// are appended, so the same place given twice makes two entries.
NetworkBuilder& NetworkBuilder::SecurityOption(const std::string& place, const std::string& displayName,
                                               const std::string& displayType, const std::string& fields)
{
    Json& computer = m_state->CurrentComputer("SecurityOption");
    if (!computer.contains("securityOptions")) computer["securityOptions"] = Json::array();
    Json option = {{"place", place}, {"displayName", displayName}, {"displayType", displayType}};
    const Json more = Json::parse(fields);
    for (const auto& [name, value] : more.items()) option[name] = value;
    computer["securityOptions"].push_back(std::move(option));
    m_state->key = nullptr;
    return *this;
}

NetworkBuilder& NetworkBuilder::IpsecPolicy(const std::string& name, const std::string& description,
                                            const std::string& className)
{
    Json& computer = m_state->CurrentComputer("IpsecPolicy");
    if (!computer.contains("ipsecPolicies")) computer["ipsecPolicies"] = Json::array();
    Json object = {{"name", name}, {"class", className}};
    if (!description.empty()) object["description"] = description;
    computer["ipsecPolicies"].push_back(std::move(object));
    m_state->key = nullptr;
    return *this;
}

// Replaces the key's object by a JSON null, so the path stays in the description without values.
// What was set on the key before is lost.
NetworkBuilder& NetworkBuilder::RemovedKey()
{
    if (!m_state->key) throw std::logic_error("NetworkBuilder::RemovedKey needs a Key first");
    *m_state->key = nullptr;
    // With no current key left, a Value, Written or Denied that follows throws instead of filling
    // the removed key again.
    m_state->key = nullptr;
    return *this;
}

// Type and path are written even when they are empty; the remark is left out then. The share
// becomes the one that ShareFields changes.
NetworkBuilder& NetworkBuilder::Share(const std::string& name, const std::string& path, const std::string& type,
                                      const std::string& remark)
{
    Json& computer = m_state->CurrentComputer("Share");
    if (!computer.contains("shares")) computer["shares"] = Json::array();
    Json share = {{"name", name}, {"type", type}, {"path", path}};
    if (!remark.empty()) share["remark"] = remark;
    computer["shares"].push_back(std::move(share));
    m_state->key = nullptr;
    return *this;
}

NetworkBuilder& NetworkBuilder::FailsWith(const std::string& operation, uint32_t status, uint32_t calls)
{
    m_state->AddFault(operation, "status", status, calls);
    m_state->key = nullptr;
    return *this;
}

// The number stands for entries here, not for a status code. MoreData("NetUserEnum", 10, 1) writes
// "moreData": 10 and "calls": 1.
NetworkBuilder& NetworkBuilder::MoreData(const std::string& operation, uint32_t entries, uint32_t calls)
{
    m_state->AddFault(operation, "moreData", entries, calls);
    m_state->key = nullptr;
    return *this;
}

NetworkBuilder& NetworkBuilder::Throws(const std::string& operation, uint32_t code, uint32_t calls)
{
    m_state->AddFault(operation, "exception", code, calls);
    m_state->key = nullptr;
    return *this;
}

NetworkBuilder& NetworkBuilder::Service(const std::string& name, const std::string& displayName)
{
    Json& computer = m_state->CurrentComputer("Service");
    if (!computer.contains("services")) computer["services"] = Json::array();
    Json service = {{"name", name}};
    if (!displayName.empty()) service["displayName"] = displayName;
    computer["services"].push_back(std::move(service));
    m_state->key = nullptr;
    return *this;
}

// Applies to the service added last on the current computer. After a new Computer, which has no
// services yet, it throws.
NetworkBuilder& NetworkBuilder::ServiceDenied()
{
    Json& computer = m_state->CurrentComputer("ServiceDenied");
    if (!computer.contains("services") || computer["services"].empty())
        throw std::logic_error("NetworkBuilder::ServiceDenied needs a Service first");
    computer["services"].back()["denied"] = true;
    return *this;
}

NetworkBuilder& NetworkBuilder::StandardKeys()
{
    m_state->CurrentComputer("StandardKeys")["standardKeys"] = true;
    return *this;
}

// Makes a registry key of the current computer the target of Value, Written and Denied. Naming a
// path again goes on with the same entry; the path is compared as text, so another spelling makes
// another entry.
NetworkBuilder& NetworkBuilder::Key(const std::string& path)
{
    Json& computer = m_state->CurrentComputer("Key");
    if (!computer.contains("registry")) computer["registry"] = Json::object();
    Json& registry = computer["registry"];
    if (!registry.contains(path)) registry[path] = Json::object();
    // Taken after the insertion above, since adding a path may move the entries that were there
    // before.
    m_state->key = &registry[path];
    return *this;
}

NetworkBuilder& NetworkBuilder::Written(const std::string& isoTime)
{
    if (!m_state->key) throw std::logic_error("NetworkBuilder::Written needs a Key first");
    (*m_state->key)["written"] = isoTime;
    return *this;
}

NetworkBuilder& NetworkBuilder::Denied()
{
    if (!m_state->key) throw std::logic_error("NetworkBuilder::Denied needs a Key first");
    (*m_state->key)["denied"] = true;
    return *this;
}

// Text and 32-bit numbers are written as plain JSON values. The other registry types are wrapped
// in an object whose member name tells the type, as in {"qword": 7}.
NetworkBuilder& NetworkBuilder::Value(const std::string& name, const std::string& text)
{
    m_state->Values("Value")[name] = text;
    return *this;
}

// The text must not be null, as std::string is built from it. A literal 0 fits this overload as
// well as the number one and is ambiguous; write 0u for the number.
NetworkBuilder& NetworkBuilder::Value(const std::string& name, const char* text)
{
    return Value(name, std::string(text));
}

NetworkBuilder& NetworkBuilder::Value(const std::string& name, uint32_t number)
{
    m_state->Values("Value")[name] = number;
    return *this;
}

// Stored as {"expand_sz": text}, since a bare string could not be told from the one written by
// Value.
NetworkBuilder& NetworkBuilder::ExpandValue(const std::string& name, const std::string& text)
{
    m_state->Values("ExpandValue")[name] = {{"expand_sz", text}};
    return *this;
}

NetworkBuilder& NetworkBuilder::MultiValue(const std::string& name, const std::vector<std::string>& texts)
{
    m_state->Values("MultiValue")[name] = {{"multi_sz", texts}};
    return *this;
}

// Takes 64 bits and tags the number, so even a small one such as 7 stays distinct from the 32-bit
// number that Value writes.
NetworkBuilder& NetworkBuilder::QwordValue(const std::string& name, uint64_t number)
{
    m_state->Values("QwordValue")[name] = {{"qword", number}};
    return *this;
}

namespace {
std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string text;
    char digits[4];
    for (uint8_t byte : bytes) {
        // Two digits per byte with a leading zero, so the text can be split again: 0x0a and 0xff
        // give "0aff". The buffer holds the two digits and the terminator.
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}
}  // namespace

NetworkBuilder& NetworkBuilder::BinaryValue(const std::string& name, const std::vector<uint8_t>& bytes)
{
    m_state->Values("BinaryValue")[name] = {{"binary", Hex(bytes)}};
    return *this;
}

// Names the type by number and gives the data as raw bytes, for values the other calls cannot
// express. The bytes are written as they are, whether or not they suit the type.
NetworkBuilder& NetworkBuilder::TypedValue(const std::string& name, uint32_t type, const std::vector<uint8_t>& bytes)
{
    m_state->Values("TypedValue")[name] = {{"type", type}, {"hex", Hex(bytes)}};
    return *this;
}

NetworkBuilder& NetworkBuilder::Service(const std::string& name, const std::string& displayName,
                                        const ServiceOptions& options)
{
    // The short form adds the entry and clears the current key. The entry is then the last of the
    // list, which is how the next line finds it.
    Service(name, displayName);
    Json& service = m_state->CurrentComputer("Service")["services"].back();
    service["type"] = options.type;
    service["state"] = options.state;
    service["startType"] = options.startType;
    service["errorControl"] = options.errorControl;
    if (!options.account.empty()) service["account"] = options.account;
    if (!options.path.empty()) service["path"] = options.path;
    if (!options.group.empty()) service["group"] = options.group;
    if (!options.dependencies.empty()) service["dependencies"] = options.dependencies;
    // 0 means no error and is not written.
    if (options.configError) service["configError"] = options.configError;
    return *this;
}

NetworkBuilder& NetworkBuilder::RasConnection(const std::string& entry, const std::string& deviceType,
                                              const std::string& deviceName)
{
    Json& computer = m_state->CurrentComputer("RasConnection");
    if (!computer.contains("rasConnections")) computer["rasConnections"] = Json::array();
    computer["rasConnections"].push_back({{"entry", entry}, {"deviceType", deviceType}, {"deviceName", deviceName}});
    return *this;
}

// Keeps the current log as section and name instead of a pointer, so the document may grow between
// EventLog and Record without the log being lost.
struct NetworkBuilder::LogAccess {
    // Makes the log `name` of the current computer's `section` the current log.
    static void Name(State& state, const char* call, const char* section, const std::string& name)
    {
        Json& computer = state.CurrentComputer(call);
        if (!computer.contains(section)) computer[section] = Json::object();
        // A log named before is continued, so its records can be given in several steps, even with
        // another log in between.
        if (!computer[section].contains(name)) computer[section][name] = Json::object();
        state.logSection = section;
        state.logName = name;
        state.logComputer = state.Computers().size();
        state.key = nullptr;
    }
    static Json& Log(State& state, const char* call)
    {
        Json& computer = state.CurrentComputer(call);
        // Named when there were 2 computers, a log is refused once a third is added, because the
        // count is then 3. Without this check Record would quietly start a log of that name on the
        // new computer.
        if (state.logName.empty() || state.logComputer != state.Computers().size())
            throw std::logic_error(std::string("NetworkBuilder::") + call + " needs an EventLog or SavedLog first");
        return computer[state.logSection][state.logName];
    }
};

NetworkBuilder& NetworkBuilder::EventLog(const std::string& name)
{
    LogAccess::Name(*m_state, "EventLog", "eventLogs", name);
    return *this;
}

NetworkBuilder& NetworkBuilder::SavedLog(const std::string& path)
{
    LogAccess::Name(*m_state, "SavedLog", "savedLogs", path);
    return *this;
}

namespace {

// Writes the id and source in any case and the rest only where it differs from empty, 0 or
// "information". Record and ArrivingRecord share it, so both lists hold records of the same form.
Json RecordJson(const EventRecordOptions& record)
{
    Json json = {{"id", record.id}, {"source", record.source}};
    if (record.type != "information") json["type"] = record.type;
    if (record.category) json["category"] = record.category;
    if (!record.strings.empty()) json["strings"] = record.strings;
    if (!record.user.empty()) json["user"] = record.user;
    if (!record.computer.empty()) json["computer"] = record.computer;
    if (!record.generated.empty()) json["generated"] = record.generated;
    if (!record.data.empty()) json["data"] = record.data;
    if (record.number) json["number"] = record.number;
    return json;
}

}  // namespace

NetworkBuilder& NetworkBuilder::Record(const EventRecordOptions& record)
{
    Json& log = LogAccess::Log(*m_state, "Record");
    if (!log.contains("records")) log["records"] = Json::array();
    log["records"].push_back(RecordJson(record));
    return *this;
}

// Puts the record into a list of its own, apart from those the log starts with. Both lists keep
// the order of the calls.
NetworkBuilder& NetworkBuilder::ArrivingRecord(const EventRecordOptions& record)
{
    Json& log = LogAccess::Log(*m_state, "ArrivingRecord");
    if (!log.contains("arriving")) log["arriving"] = Json::array();
    log["arriving"].push_back(RecordJson(record));
    return *this;
}

NetworkBuilder& NetworkBuilder::LogDenied()
{
    LogAccess::Log(*m_state, "LogDenied")["denied"] = true;
    return *this;
}

NetworkBuilder& NetworkBuilder::LogFile(const std::string& file)
{
    LogAccess::Log(*m_state, "LogFile")["file"] = file;
    return *this;
}

// Refers to a file for the messages, while MessageTable writes them into the description itself.
// Both store under the same path, so the later call for a path replaces the earlier one.
NetworkBuilder& NetworkBuilder::MessageFile(const std::string& path, const std::string& file)
{
    Json& computer = m_state->CurrentComputer("MessageFile");
    if (!computer.contains("messageFiles")) computer["messageFiles"] = Json::object();
    computer["messageFiles"][path] = {{"file", file}};
    m_state->key = nullptr;
    return *this;
}

// ---- Files and shares ----

NetworkBuilder& NetworkBuilder::Folder(const std::string& path)
{
    Json& computer = m_state->CurrentComputer("Folder");
    if (!computer.contains("files")) computer["files"] = Json::object();
    Json& files = computer["files"];
    if (!files.contains(path)) files[path] = Json::object();
    m_state->object = &files[path];
    m_state->key = nullptr;
    return *this;
}

NetworkBuilder& NetworkBuilder::MessageTable(const std::string& path,
                                             const std::vector<std::pair<uint32_t, std::string>>& messages,
                                             uint32_t language)
{
    Json& computer = m_state->CurrentComputer("MessageTable");
    if (!computer.contains("messageFiles")) computer["messageFiles"] = Json::object();
    Json table = Json::object();
    // JSON member names are strings, so the id 1000 becomes "1000". An id given twice keeps its
    // last text.
    for (const auto& [id, text] : messages) table[std::to_string(id)] = text;
    Json entry = {{"messages", table}};
    if (language != 0x0409) entry["language"] = language;
    computer["messageFiles"][path] = std::move(entry);
    m_state->key = nullptr;
    return *this;
}

// Folder makes or finds the entry and makes it the current object; the flag then turns it into a
// file. A path described as a folder before keeps its other members.
NetworkBuilder& NetworkBuilder::File(const std::string& path, uint64_t size)
{
    Folder(path);
    (*m_state->object)["file"] = true;
    // A size of 0 is left out, so repeating the call without a size does not reset one given
    // before.
    if (size) (*m_state->object)["size"] = size;
    return *this;
}

NetworkBuilder& NetworkBuilder::Owner(const std::string& sid)
{
    m_state->Object("Owner")["owner"] = sid;
    return *this;
}

// Appends an entry to the access list of the current folder or file. Windows checks entries in
// list order, so the order of the calls matters, and nothing here sorts denials to the front.
NetworkBuilder& NetworkBuilder::Entry(uint32_t type, const std::string& sid, uint32_t mask, uint32_t flags)
{
    Json& object = m_state->Object("Entry");
    // After NoAccessList the member is null; an entry then starts a new list, so NoAccessList
    // followed by one Allow leaves a list of one.
    if (!object.contains("dacl") || object["dacl"].is_null()) object["dacl"] = Json::array();
    Json entry = {{"sid", sid}, {"mask", mask}};
    // The two usual types are written as words, any other as its number: type 5 gives "type": 5.
    if (type == ACCESS_ALLOWED_ACE_TYPE)
        entry["type"] = "allow";
    else if (type == ACCESS_DENIED_ACE_TYPE)
        entry["type"] = "deny";
    else
        entry["type"] = type;
    if (flags) entry["flags"] = flags;
    object["dacl"].push_back(std::move(entry));
    return *this;
}

NetworkBuilder& NetworkBuilder::Allow(const std::string& sid, uint32_t mask, uint32_t flags)
{
    return Entry(ACCESS_ALLOWED_ACE_TYPE, sid, mask, flags);
}

NetworkBuilder& NetworkBuilder::Deny(const std::string& sid, uint32_t mask, uint32_t flags)
{
    return Entry(ACCESS_DENIED_ACE_TYPE, sid, mask, flags);
}

NetworkBuilder& NetworkBuilder::Protected()
{
    Json& object = m_state->Object("Protected");
    object["inherits"] = false;
    // An empty list is added when there is none, for on Windows an empty access list admits nobody
    // while a missing one admits everybody. Entries, or the null of NoAccessList, are left as they
    // are.
    if (!object.contains("dacl")) object["dacl"] = Json::array();
    return *this;
}

NetworkBuilder& NetworkBuilder::NoAccessList()
{
    Json& object = m_state->Object("NoAccessList");
    // Null marks the absence of a list, as opposed to an empty list. The inheritance flag of an
    // earlier Protected is removed with the entries.
    object["dacl"] = nullptr;
    object.erase("inherits");
    return *this;
}

NetworkBuilder& NetworkBuilder::Attributes(uint32_t attributes)
{
    m_state->Object("Attributes")["attributes"] = attributes;
    return *this;
}

NetworkBuilder& NetworkBuilder::LastWritten(const std::string& isoTime)
{
    m_state->Object("LastWritten")["written"] = isoTime;
    return *this;
}

NetworkBuilder& NetworkBuilder::ListingDenied()
{
    Json& object = m_state->Object("ListingDenied");
    // One member covers both kinds of denial: "list", "security", or true for the two together.
    // After SecurityDenied it reads "security", so this call turns it into true.
    object["denied"] = object.contains("denied") && object["denied"] == "security" ? Json(true) : Json("list");
    return *this;
}

NetworkBuilder& NetworkBuilder::SecurityDenied()
{
    Json& object = m_state->Object("SecurityDenied");
    // The mirror image of ListingDenied, so the two calls end at true in either order.
    object["denied"] = object.contains("denied") && object["denied"] == "list" ? Json(true) : Json("security");
    return *this;
}

// Writes the figures of a generated tree, not its objects, so the description stays small however
// many objects are asked for. Needs a current Folder or File and replaces a tree set on it
// earlier.
NetworkBuilder& NetworkBuilder::Generated(const GeneratedTreeOptions& tree)
{
    Json generated = {{"objects", tree.objects},
                      {"breadth", tree.breadth},
                      {"depth", tree.depth},
                      {"differing", tree.differing},
                      {"seed", tree.seed}};
    if (!tree.accounts.empty()) generated["accounts"] = tree.accounts;
    m_state->Object("Generated")["generated"] = std::move(generated);
    return *this;
}

NetworkBuilder& NetworkBuilder::LeavesLastError(const std::string& operation, uint32_t status, uint32_t calls)
{
    m_state->AddFault(operation, "lastError", status, calls);
    m_state->key = nullptr;
    return *this;
}

// ---- Share details and share security ----

NetworkBuilder& NetworkBuilder::ShareFields(const std::string& json)
{
    Json& computer = m_state->CurrentComputer("ShareFields");
    if (!computer.contains("shares") || computer["shares"].empty())
        throw std::logic_error("NetworkBuilder::ShareFields needs a Share first");
    // The share added last on the current computer. Fields with the name of an existing member,
    // such as "remark", replace it.
    Json& share = computer["shares"].back();
    const Json fields = Json::parse(json);
    for (const auto& [name, value] : fields.items()) share[name] = value;
    return *this;
}

NetworkBuilder& NetworkBuilder::DeniesShareSecurityUntilConnected(const std::string& user, const std::string& password,
                                                                  uint32_t denial)
{
    DeniesUntilConnected(user, password, denial);
    // The scope belongs to the computer's one access object, so it covers credentials from earlier
    // DeniesUntilConnected calls too, not just the pair added here.
    m_state->Access("DeniesShareSecurityUntilConnected")["scope"] = "shareSecurity";
    return *this;
}

// ---- Printers, sessions and open files ----

NetworkBuilder& NetworkBuilder::Printer(const std::string& name, const PrinterOptions& options)
{
    Json& computer = m_state->CurrentComputer("Printer");
    if (!computer.contains("printers")) computer["printers"] = Json::array();
    // Port and driver are written even when empty; the texts and numbers below are left out when
    // empty or 0.
    Json printer = {{"name", name}, {"port", options.port}, {"driver", options.driver}};
    if (!options.share.empty()) printer["share"] = options.share;
    if (!options.comment.empty()) printer["comment"] = options.comment;
    if (!options.location.empty()) printer["location"] = options.location;
    if (options.status) printer["status"] = options.status;
    if (options.jobs) printer["jobs"] = options.jobs;
    computer["printers"].push_back(std::move(printer));
    m_state->key = nullptr;
    return *this;
}

NetworkBuilder& NetworkBuilder::Session(const std::string& client, const SessionOptions& options)
{
    Json& computer = m_state->CurrentComputer("Session");
    if (!computer.contains("sessions")) computer["sessions"] = Json::array();
    // Opens and both times are written even at 0, so a session that has just begun is spelled out.
    // The guest flag appears only when set.
    Json session = {{"client", client},
                    {"user", options.user},
                    {"opens", options.opens},
                    {"time", options.time},
                    {"idleTime", options.idleTime}};
    if (options.guest) session["guest"] = true;
    if (!options.clientType.empty()) session["clientType"] = options.clientType;
    if (!options.transport.empty()) session["transport"] = options.transport;
    computer["sessions"].push_back(std::move(session));
    m_state->key = nullptr;
    return *this;
}

NetworkBuilder& NetworkBuilder::OpenFile(const std::string& path, const OpenFileOptions& options)
{
    Json& computer = m_state->CurrentComputer("OpenFile");
    if (!computer.contains("openFiles")) computer["openFiles"] = Json::array();
    Json file = {{"path", path}, {"user", options.user}, {"locks", options.locks}, {"permissions", options.permissions}};
    // An id of 0 counts as not given and is left out; other ids are written as they are.
    if (options.id) file["id"] = options.id;
    computer["openFiles"].push_back(std::move(file));
    m_state->key = nullptr;
    return *this;
}

// ---- Replication, data sources and scheduled tasks ----

NetworkBuilder& NetworkBuilder::ReplicationExport(const std::string& directory, const std::string& fields)
{
    m_state->AddSectionEntry("ReplicationExport", "replication", "exports", {{"directory", directory}}, fields);
    return *this;
}

NetworkBuilder& NetworkBuilder::ReplicationImport(const std::string& directory, const std::string& fields)
{
    m_state->AddSectionEntry("ReplicationImport", "replication", "imports", {{"directory", directory}}, fields);
    return *this;
}

// The kind is the name of the list the source goes into, so each kind gets a list of its own
// inside "dataSources". OdbcDriver uses the same section with the list "drivers".
NetworkBuilder& NetworkBuilder::DataSource(const std::string& kind, const std::string& name, const std::string& driver,
                                           const std::string& fields)
{
    m_state->AddSectionEntry("DataSource", "dataSources", kind, {{"name", name}, {"driver", driver}}, fields);
    return *this;
}

NetworkBuilder& NetworkBuilder::OdbcDriver(const std::string& name, const std::string& fields)
{
    m_state->AddSectionEntry("OdbcDriver", "dataSources", "drivers", {{"name", name}}, fields);
    return *this;
}

NetworkBuilder& NetworkBuilder::Task(const std::string& name, const std::string& fields)
{
    m_state->AddSectionEntry("Task", "tasks", "jobs", {{"name", name}}, fields);
    return *this;
}

// Sets a member beside the "jobs" list that Task fills, so the two calls may come in either order.
NetworkBuilder& NetworkBuilder::TaskScheduler(const std::string& state)
{
    Json& computer = m_state->CurrentComputer("TaskScheduler");
    if (!computer.contains("tasks")) computer["tasks"] = Json::object();
    computer["tasks"]["scheduler"] = state;
    m_state->key = nullptr;
    m_state->object = nullptr;
    return *this;
}

// The indented text of what has been described so far, in the form Build hands to the loader apart
// from the spacing. It can be read at any point without changing the builder.
std::string NetworkBuilder::Description() const { return m_state->document.dump(2); }

// Goes through text and the parser, so the result shares nothing with the builder. More calls and
// another Build are possible afterwards and leave the first network as it was.
std::shared_ptr<const Network> NetworkBuilder::Build() const
{
    return ParseNetwork(m_state->document.dump(), "network builder");
}

// Builds a fresh network each time. What is added to the builder later does not reach the
// installed one until Install is called again.
void NetworkBuilder::Install() const { InstallNetwork(Build()); }

}  // namespace sim
