// The account database of a domain or of a computer's own account domain:
// its accounts by relative identifier ("accounts"), the members of its
// BUILTIN aliases ("builtinGroups") and the holders of user rights
// ("rights").  Names of members and holders are resolved later
// (resolve_accounts.cpp), once every domain and computer is known.
#include "platform/sim/names.h"
#include "platform/sim/security/builtin_accounts.h"
#include "platform/sim/user_rights.h"
#include "platform/wtext.h"
#include "sections.h"

namespace sim::loader {

namespace {

// The comparison is exact, so "User" is refused. Fail throws, so no value is needed after it.
SID_NAME_USE ReadUse(const Node& node)
{
    std::string kind = node.Utf8();
    if (kind == "user") return SidTypeUser;
    if (kind == "group") return SidTypeGroup;
    if (kind == "alias") return SidTypeAlias;
    if (kind == "computer") return SidTypeComputer;
    node.Fail("expected \"user\", \"group\", \"alias\" or \"computer\", found \"" + kind + "\"");
}

// Wording for error messages only; a kind without a case of its own reads as "user".
const char* KindName(SID_NAME_USE use)
{
    switch (use) {
        case SidTypeGroup:
            return "group";
        case SidTypeAlias:
            return "alias";
        case SidTypeComputer:
            return "computer account";
        default:
            return "user";
    }
}

// The fields only user and computer accounts have.
constexpr const char* kUserFields[] = {
    "fullName",   "homeDir",         "homeDirDrive",     "scriptPath",       "profile",
    "workstations", "logonServer",   "privilege",        "disabled",         "lockedOut",
    "passwordNeverExpires", "cannotChangePassword", "passwordNotRequired", "passwordAge", "lastLogon",
    "lastLogoff", "accountExpires",  "maxStorage",       "logonHours",       "badPasswordCount",
    "logons",
};

// Notes a list of names to be resolved later. The entry is the index of the account, alias or
// right the names belong to, so callers pass the list's size just before appending to it. The path
// is copied so that a later error can still point at the description, whose JSON for a streamed
// computer is gone by then.
PendingNames Pending(bool computer, uint32_t owner, PendingNames::List list, size_t entry, const Node& names)
{
    PendingNames pending;
    pending.computer = computer;
    pending.owner = owner;
    pending.list = list;
    pending.entry = static_cast<uint32_t>(entry);
    pending.names = names.Texts();
    pending.path = names.path;
    return pending;
}

// Reads the accounts in order, adding each to the database once its own fields are checked, then
// compares the whole list with the built-in names. That last check has to wait until the end,
// because a later entry may rename a built-in account and free its name.
void ReadAccountList(const Node& node, bool computer, uint32_t owner, AccountDatabase& database, Build& build)
{
    node.ExpectArray();
    const bool domainDatabase = !computer;
    Network& network = *build.network;
    for (size_t i = 0; i < node.json.size(); ++i) {
        Fields fields(node.Element(i),
                      {"name", "rid", "type", "comment", "members", "fullName", "homeDir", "homeDirDrive",
                       "scriptPath", "profile", "workstations", "logonServer", "privilege", "disabled", "lockedOut",
                       "passwordNeverExpires", "cannotChangePassword", "passwordNotRequired", "passwordAge",
                       "lastLogon", "lastLogoff", "accountExpires", "maxStorage", "logonHours", "badPasswordCount",
                       "logons"});
        Account account;
        account.name = fields.RequiredText("name");
        // A backslash separates domain and account in a qualified name, so it cannot be part of
        // the account name itself.
        if (account.name.empty() || account.name.find(u'\\') != WString::npos)
            fields.Required("name").Fail("invalid account name \"" + ToUtf8(account.name) + "\"");
        account.rid = static_cast<uint32_t>(fields.Required("rid").Number(1, 0xFFFFFFFF));
        // An account without a "type" is a user, so a group or alias must say so, also when it
        // takes a built-in rid of that kind.
        account.use = fields.Has("type") ? ReadUse(fields.Required("type")) : SidTypeUser;

        // A built-in account's rid keeps its kind: a description renames it.
        if (const BuiltinAccount* builtin = FindBuiltinAccount(domainDatabase, account.rid);
            builtin && builtin->use != account.use)
            fields.Required("rid").Fail("rid " + std::to_string(account.rid) + " is the built-in " +
                                        KindName(builtin->use) + " \"" + ToUtf8(builtin->name) + "\"'s");

        const bool user = account.use == SidTypeUser || account.use == SidTypeComputer;
        if (user) {
            if (fields.Has("members")) fields.Required("members").Fail(std::string("a ") + KindName(account.use) + " has no members");
            // The defaults depend on rid and kind, so both are set by now, and they go in before
            // ReadUserDetails reads the given fields.
            account.user = DefaultUserDetails(account.rid, account.use);
            ReadUserDetails(fields, account, network);
        } else {
            // The allowed list above covers every kind of account, so user-only fields on a group
            // or alias must be refused separately, each under its own path.
            for (const char* name : kUserFields)
                if (fields.Has(name))
                    fields.Required(name).Fail(std::string("only user and computer accounts have \"") + name + "\"");
        }
        account.comment = DefaultComment(domainDatabase, account.rid);
        // Three cases: no "comment" keeps the default, null removes it, and a text replaces it
        // with the string interned in the network.
        if (auto comment = fields.Get("comment"))
            account.comment = comment->json.is_null() ? nullptr : network.texts.Intern(comment->Text());
        if (auto members = fields.Get("members")) {
            // Records that a list was given, so that an empty "members" can be told from a missing
            // one.
            account.membersGiven = true;
            // The account is not in the database yet, so the current size is the index it is about
            // to get: 0 for the first one.
            build.accountNames.push_back(
                Pending(computer, owner, PendingNames::List::GroupMembers, database.Accounts().size(), *members));
        }

        // Copied because the account is moved into Add, while the messages below still need its
        // name and rid.
        const WString name = account.name;
        const uint32_t rid = account.rid;
        // Add returns the account that stands in the way, or null when there is none. An equal rid
        // is reported first; otherwise the name must be what clashed.
        if (const Account* taken = database.Add(std::move(account))) {
            if (taken->rid == rid) fields.Required("rid").Fail("duplicate rid " + std::to_string(rid));
            fields.Required("name").Fail("duplicate account name \"" + ToUtf8(name) + "\"");
        }
    }
    // A built-in account that keeps its rid keeps its name too.
    for (const BuiltinAccount& builtin : BuiltinAccounts(domainDatabase)) {
        // A listed rid may have given up its standard name, which is then free for others. If rid
        // 500 is Administrator and is renamed, another account may be called Administrator; if 500
        // is not listed, that name is refused.
        if (database.FindRid(builtin.rid)) continue;
        const Account* clash = database.FindName(builtin.name);
        if (!clash) continue;
        // An account's position in the database doubles as its index in the JSON list, so the
        // error can point at the entry that took the name.
        const size_t index = static_cast<size_t>(clash - database.Accounts().data());
        node.Element(index).Fail("\"" + ToUtf8(clash->name) + "\" is the name of the built-in account with rid " +
                                 std::to_string(builtin.rid));
    }
}

// The member names are the aliases, so they cannot be checked against a fixed list by Fields; each
// is looked up and an unknown one is refused.
void ReadBuiltinGroups(const Node& node, bool computer, uint32_t owner, AccountDatabase& database, Build& build)
{
    node.ExpectObject();
    for (const auto& member : node.json.items()) {
        Node members{node.context, member.value(), node.path + "/" + member.key()};
        const BuiltinAlias* alias = FindBuiltinAlias(FromUtf8(member.key()));
        if (!alias) members.Fail("unknown BUILTIN group \"" + member.key() + "\"");
        // The parser already refuses identical keys, so this is for different spellings that lead
        // to the same alias.
        if (database.FindBuiltinAlias(alias->rid)) members.Fail("BUILTIN group \"" + member.key() + "\" given twice");
        build.accountNames.push_back(
            Pending(computer, owner, PendingNames::List::AliasMembers, database.builtinAliases.size(), members));
        // Added with no members, and only after Pending has taken the size as this alias's index;
        // swapping the two would make the entry point one too far.
        database.builtinAliases.push_back({alias->rid, {}});
    }
}

// Works like ReadBuiltinGroups, with user rights as the member names: each right is stored with no
// holders, and its names wait in build.accountNames.
void ReadRights(const Node& node, bool computer, uint32_t owner, AccountDatabase& database, Build& build)
{
    node.ExpectObject();
    for (const auto& member : node.json.items()) {
        Node holders{node.context, member.value(), node.path + "/" + member.key()};
        const WString right = FromUtf8(member.key());
        if (!IsUserRight(right)) holders.Fail("unknown user right \"" + member.key() + "\"");
        if (database.FindRight(right)) holders.Fail("user right \"" + member.key() + "\" given twice");
        build.accountNames.push_back(
            Pending(computer, owner, PendingNames::List::RightHolders, database.rights.size(), holders));
        database.rights.push_back({right, {}});
    }
}

}  // namespace

// Each of the three sections is optional, and an absent one leaves its part of the database as it
// was. The computer flag and owner travel with every pending list, so that later resolution can
// find the database it belongs to.
void ReadAccountDatabase(const Fields& fields, bool computer, uint32_t owner, AccountDatabase& database, Build& build)
{
    if (auto accounts = fields.Get("accounts")) ReadAccountList(*accounts, computer, owner, database, build);
    if (auto groups = fields.Get("builtinGroups")) ReadBuiltinGroups(*groups, computer, owner, database, build);
    if (auto rights = fields.Get("rights")) ReadRights(*rights, computer, owner, database, build);
}

}  // namespace sim::loader
