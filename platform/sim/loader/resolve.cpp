// Ties the sections together once all are read: computers to their
// domains, controllers, browser lists, trusts and the local computer.
#include <unistd.h>

#include <algorithm>

#include "platform/netapi.h"
#include "platform/sim/names.h"
#include "sections.h"

namespace sim::loader {

namespace {

// This machine's host name as a NetBIOS name: upper case, at most 15
// characters, characters a NetBIOS name cannot hold replaced by '-'.
WString HostComputerName()
{
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return u"LOCALHOST";
    std::string name(host);
    name = name.substr(0, name.find('.'));
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (std::string_view("\\/:*?\"<>| ,").find(c) != std::string_view::npos) c = '-';
    }
    if (name.size() > 15) name.resize(15);
    return FromUtf8(name);
}

// A description without computers holds this machine alone, read as a
// described computer is (so every family has its defaults: the file
// system, shares, logs ...): Windows 7 on x64 with the standard keys.
void AddDefaultLocalComputer(Build& build)
{
    const Json description = {{"name", ToUtf8(HostComputerName())},
                              {"version", "6.1"},
                              {"architecture", "amd64"},
                              {"addresses", {"127.0.0.1"}},
                              {"standardKeys", true}};
    ReadComputer(Node{build.context, description, "(this computer)"}, build);
}

void ResolveComputers(Build& build)
{
    Network& network = *build.network;
    for (size_t i = 0; i < network.computers.size(); ++i) {
        Computer& computer = network.computers[i];
        const PendingComputer& pending = build.computers[i];
        if (pending.domainName != PendingComputer::kFirstDomain) {
            const WString& name = build.domainNames[pending.domainName];
            const Domain* domain = network.FindDomain(name);
            if (!domain)
                build.context.Fail(Build::ComputerPath(i, "domain"), "unknown domain \"" + ToUtf8(name) + "\"");
            computer.domain = static_cast<uint16_t>(domain - network.domains.data());
        }
        Domain& domain = network.domains[computer.domain];
        // Controller bits on a workgroup computer make it no controller: a
        // workgroup has none.
        if (!computer.HasControllerBits() || domain.kind == DomainKind::Workgroup) continue;
        computer.controller = true;
        if (pending.hasSid)
            build.context.Fail(Build::ComputerPath(i, "sid"), "a domain controller's SID is its domain's");
        computer.sid = domain.sid;
        // The first primary controller of a domain is the one it answers with.
        if ((computer.type & SV_TYPE_DOMAIN_CTRL) && domain.primaryController < 0) {
            domain.primaryController = static_cast<int32_t>(i);
        }
    }
}

void ResolveDomains(Build& build)
{
    Network& network = *build.network;
    for (size_t d = 0; d < network.domains.size(); ++d) {
        Domain& domain = network.domains[d];
        const PendingDomain& pending = build.domains[d];
        if (!pending.hasBrowser) {
            for (uint32_t c = 0; c < network.computers.size(); ++c)
                if (network.computers[c].domain == d && network.computers[c].listed) domain.browser.push_back(c);
        }
        for (const NameReference& listed : pending.browser) {
            const Computer* computer = network.FindComputer(listed.name);
            if (!computer) build.context.Fail(listed.path, "unknown computer \"" + ToUtf8(listed.name) + "\"");
            uint32_t index = static_cast<uint32_t>(network.IndexOf(*computer));
            if (computer->domain != d)
                build.context.Fail(listed.path,
                                   "computer " + ToUtf8(computer->name) + " is not in " + ToUtf8(domain.name));
            if (!computer->listed)
                build.context.Fail(listed.path, "computer " + ToUtf8(computer->name) + " is marked \"listed\": false");
            if (std::find(domain.browser.begin(), domain.browser.end(), index) != domain.browser.end())
                build.context.Fail(listed.path, "computer " + ToUtf8(computer->name) + " is listed twice");
            domain.browser.push_back(index);
        }
        for (const NameReference& trusted : pending.trusts) {
            const Domain* other = network.FindDomain(trusted.name);
            if (!other) build.context.Fail(trusted.path, "unknown domain \"" + ToUtf8(trusted.name) + "\"");
            if (other == &domain) build.context.Fail(trusted.path, "a domain does not trust itself");
            if (other->kind == DomainKind::Workgroup)
                build.context.Fail(trusted.path, "workgroup " + ToUtf8(other->name) + " cannot be trusted");
            uint16_t index = static_cast<uint16_t>(other - network.domains.data());
            if (std::find(domain.trusted.begin(), domain.trusted.end(), index) != domain.trusted.end())
                build.context.Fail(trusted.path, "domain " + ToUtf8(other->name) + " is trusted twice");
            domain.trusted.push_back(index);
        }
    }
    // A domain that trusts another has an interdomain trust account at the
    // other's controller, named after itself with "$".
    for (const Domain& trusting : network.domains)
        for (uint16_t trusted : trusting.trusted)
            if (!build.domains[trusted].hasTrustAccounts)
                network.domains[trusted].trustAccounts.push_back(trusting.name + u"$");
}

}  // namespace

void Resolve(Build& build)
{
    Network& network = *build.network;
    if (network.domains.empty()) {
        Domain workgroup;
        workgroup.name = u"WORKGROUP";
        workgroup.kind = DomainKind::Workgroup;
        network.domains.push_back(std::move(workgroup));
        build.domains.push_back({});
    }
    if (network.computers.empty()) AddDefaultLocalComputer(build);
    network.BuildIndexes();
    ResolveComputers(build);
    ResolveDomains(build);
    ResolveAccounts(build);
    ResolvePolicies(build);

    if (!build.local.name.empty()) {
        const Computer* local = network.FindComputer(build.local.name);
        if (!local) build.context.Fail(build.local.path, "unknown computer \"" + ToUtf8(build.local.name) + "\"");
        network.local = static_cast<uint32_t>(network.IndexOf(*local));
    }
    if (network.logon.user.empty()) network.logon.user = network.Local().name + u"\\Administrator";
    CheckTaskFolders(build);
}

}  // namespace sim::loader
