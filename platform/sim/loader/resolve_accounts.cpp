// The account names a description lists (members of groups, members of
// BUILTIN aliases, holders of rights) as SIDs, each resolved as the
// database's own computer resolves it: a domain's names as its controllers
// do, a computer's as that computer does.  A SID text stands for itself, so
// an account that no longer exists can be a member.
#include "platform/sim/names.h"
#include "platform/sim/security/accounts.h"
#include "platform/sim/security/builtin_accounts.h"
#include "platform/wtext.h"
#include "sections.h"

namespace sim::loader {

namespace {

bool IsSidText(const WString& text) { return text.size() > 2 && (text[0] == u'S' || text[0] == u's') && text[1] == u'-'; }

// Only domains and computers that are no controllers hold accounts: a
// controller answers with its domain's.
void CheckControllers(const Build& build)
{
    const Network& network = *build.network;
    for (uint32_t i = 0; i < network.computers.size(); ++i) {
        const Computer& computer = network.computers[i];
        if (!computer.controller || !computer.accounts) continue;
        build.context.Fail("/computers/" + std::to_string(i),
                           "a domain controller's accounts, BUILTIN groups and rights are its domain's: describe "
                           "them under the domain " +
                               ToUtf8(network.domains[computer.domain].name));
    }
}

// The BUILTIN aliases given must exist on the computer's kind.
void CheckBuiltinAliases(const Build& build, const PendingNames& pending, const AccountDatabase& database,
                         bool controller)
{
    const BuiltinAlias* alias = FindBuiltinAlias(database.builtinAliases[pending.entry].rid);
    if (!HasBuiltinAlias(*alias, controller))
        build.context.Fail(pending.path, std::string("a ") + (controller ? "domain controller" : "computer that is no controller") +
                                             " has no BUILTIN group \"" + ToUtf8(alias->name) + "\"");
}

std::vector<Sid>& Target(AccountDatabase& database, const PendingNames& pending)
{
    switch (pending.list) {
        case PendingNames::List::GroupMembers:
            return database.At(pending.entry).members;
        case PendingNames::List::AliasMembers:
            return database.builtinAliases[pending.entry].members;
        default:
            return database.rights[pending.entry].holders;
    }
}

}  // namespace

void ResolveAccounts(Build& build)
{
    CheckControllers(build);
    Network& network = *build.network;
    for (const PendingNames& pending : build.accountNames) {
        Computer* computer = pending.computer ? &network.computers[pending.owner] : nullptr;
        const Domain& domain = computer ? network.domains[computer->domain] : network.domains[pending.owner];
        AccountDatabase& database = computer ? *computer->accounts : network.domains[pending.owner].accounts;
        const Sid& databaseSid = computer ? computer->sid : domain.sid;
        if (pending.list == PendingNames::List::AliasMembers)
            CheckBuiltinAliases(build, pending, database, computer == nullptr);

        // A global group holds accounts of its own database only.
        const bool globalGroup =
            pending.list == PendingNames::List::GroupMembers && database.At(pending.entry).use == SidTypeGroup;

        std::vector<Sid>& target = Target(database, pending);
        target.reserve(pending.names.size());
        for (size_t i = 0; i < pending.names.size(); ++i) {
            const WString& name = pending.names[i];
            const std::string path = pending.path + "/" + std::to_string(i);
            std::optional<Sid> sid;
            SID_NAME_USE use = SidTypeUnknown;
            if (IsSidText(name)) {
                sid = Sid::Parse(name);
                if (!sid) build.context.Fail(path, "invalid SID \"" + ToUtf8(name) + "\"");
            } else {
                auto account = computer ? AccountOfName(network, *computer, name) : AccountOfName(network, domain, name);
                if (!account)
                    build.context.Fail(path, "unknown account \"" + ToUtf8(name) +
                                                 "\" (give the SID of an account that no longer exists)");
                sid = account->sid;
                use = account->use;
            }
            if (globalGroup) {
                const bool own = sid->count > 0 && sid->Domain() == databaseSid;
                const bool account = use == SidTypeUser || use == SidTypeComputer || use == SidTypeUnknown;
                if (!own || !account)
                    build.context.Fail(path, "\"" + ToUtf8(name) +
                                                 "\": a global group's members are user and computer accounts of "
                                                 "its own domain");
            }
            target.push_back(*sid);
        }
    }
    build.accountNames.clear();
}

}  // namespace sim::loader
