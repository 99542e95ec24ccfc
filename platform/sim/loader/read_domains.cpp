// "domains": the domains and workgroups with their trusts, browser lists
// and accounts.
#include "platform/wtext.h"
#include "sections.h"

namespace sim::loader {

// Reads each element into a Domain for the network and a PendingDomain for the build, and pushes
// the two together at the end of its round. Names in "trusts" and "browser" are not looked up
// here: the pending entry keeps them as text, each with the path it came from.
void ReadDomains(const Node& node, Build& build)
{
    node.ExpectArray();
    Network& network = *build.network;
    std::map<WString, std::string> seen;
    for (size_t i = 0; i < node.json.size(); ++i) {
        Fields fields(node.Element(i), {"name", "workgroup", "sid", "trusts", "trustAccounts", "browser", "accounts",
                                        "builtinGroups", "rights", "policy"});
        Domain domain;
        PendingDomain pending;
        Node name = fields.Required("name");
        domain.name = name.Text();
        if (domain.name.empty() || domain.name.find_first_of(u"\\/:*?\"<>|") != WString::npos)
            name.Fail("invalid domain name \"" + ToUtf8(domain.name) + "\"");
        // Keyed by the upper-case name, so "Corp" and "CORP" clash. On a clash emplace leaves the
        // first entry alone, and its path goes into the message.
        auto [previous, added] = seen.emplace(ToUpperText(domain.name), name.path);
        if (!added)
            name.Fail("duplicate domain name \"" + ToUtf8(domain.name) + "\" (also at " + previous->second + ")");
        domain.kind = fields.Bool("workgroup", false) ? DomainKind::Workgroup : DomainKind::Domain;
        bool workgroup = domain.kind == DomainKind::Workgroup;
        // Presence alone is refused, so even an empty list of accounts fails for a workgroup.
        for (const char* domainOnly :
             {"sid", "trusts", "trustAccounts", "accounts", "builtinGroups", "rights", "policy"})
            if (workgroup && fields.Has(domainOnly))
                fields.Required(domainOnly).Fail(std::string("a workgroup has no ") + domainOnly);
        if (auto sid = fields.Get("sid"))
            domain.sid = ReadSid(*sid);
        else if (!workgroup)
            domain.sid = DerivedDomainSid(domain.name);
        if (auto trusts = fields.Get("trusts")) {
            trusts->ExpectArray();
            for (size_t t = 0; t < trusts->json.size(); ++t) {
                Node trusted = trusts->Element(t);
                pending.trusts.push_back({trusted.Text(), trusted.path});
            }
        }
        if (auto accounts = fields.Get("trustAccounts")) {
            domain.trustAccounts = accounts->Texts();
            // Tells an empty list apart from a missing field, as hasBrowser does below.
            pending.hasTrustAccounts = true;
        }
        if (auto browser = fields.Get("browser")) {
            browser->ExpectArray();
            pending.hasBrowser = true;
            for (size_t b = 0; b < browser->json.size(); ++b) {
                Node listed = browser->Element(b);
                pending.browser.push_back({listed.Text(), listed.path});
            }
        }
        // The index passed is the place the domain takes at the push_back below, so no domain may
        // be added in between.
        ReadAccountDatabase(fields, false, static_cast<uint32_t>(network.domains.size()), domain.accounts, build);
        if (auto policy = fields.Get("policy")) domain.policy = ReadPolicy(*policy);
        network.domains.push_back(std::move(domain));
        build.domains.push_back(std::move(pending));
    }
}

}  // namespace sim::loader
