// The "policy" of a domain (answered by its controllers) or of a computer:
// its password and lockout policy, its audit policy and the user rights its
// security authority does not know.
//   "policy": {"password": {"minimumLength": 8, "maximumAge": "never"},
//              "lockout": {"duration": "untilUnlocked", "window": 900, "threshold": 5},
//              "audit": {"logon": "both", "accountLogon": "failure"},
//              "unknownRights": ["SeCreatePermanentPrivilege"]}
#include "platform/security.h"
#include "platform/sim/names.h"
#include "platform/sim/security/accounts.h"
#include "platform/sim/user_rights.h"
#include "platform/wtext.h"
#include "sections.h"

namespace sim::loader {

namespace {

// Seconds (any 32-bit number), or the word standing for 0xFFFFFFFF.
uint32_t ReadSeconds(const Fields& fields, const char* name, uint32_t fallback, const char* forever)
{
    auto node = fields.Get(name);
    if (!node) return fallback;
    // With no word for "forever" (nullptr), a string goes straight to Number. Otherwise a string
    // is either that word or must start with a digit, so "900" reaches Number while "soon" fails
    // here with a message that names the accepted word.
    if (forever && node->json.is_string()) {
        const std::string text = node->Utf8();
        if (text == forever) return TIMEQ_FOREVER;
        if (text.empty() || text[0] < '0' || text[0] > '9')
            node->Fail(std::string("expected a number of seconds or \"") + forever + "\", found \"" + text + "\"");
    }
    return static_cast<uint32_t>(node->Number(0, 0xFFFFFFFF));
}

uint32_t ReadCount(const Fields& fields, const char* name, uint32_t fallback)
{
    return static_cast<uint32_t>(fields.Number(name, fallback, 0, 0xFFFFFFFF));
}

// Each field passes the policy's present value as its own fallback, so a field left out changes
// nothing. Only maximumAge and forceLogoff accept "never"; minimumAge has to be a number.
void ReadPassword(const Node& node, SecurityPolicy& policy)
{
    Fields fields(node, {"minimumLength", "maximumAge", "minimumAge", "history", "forceLogoff"});
    policy.minPasswordLength = ReadCount(fields, "minimumLength", policy.minPasswordLength);
    policy.maxPasswordAge = ReadSeconds(fields, "maximumAge", policy.maxPasswordAge, "never");
    policy.minPasswordAge = ReadSeconds(fields, "minimumAge", policy.minPasswordAge, nullptr);
    policy.passwordHistory = ReadCount(fields, "history", policy.passwordHistory);
    policy.forceLogoff = ReadSeconds(fields, "forceLogoff", policy.forceLogoff, "never");
}

// Works like ReadPassword: {"threshold": 5} alone sets the threshold and leaves duration and
// window as they were. "untilUnlocked" is accepted for the duration only.
void ReadLockout(const Node& node, SecurityPolicy& policy)
{
    Fields fields(node, {"duration", "window", "threshold"});
    policy.lockoutDuration = ReadSeconds(fields, "duration", policy.lockoutDuration, "untilUnlocked");
    policy.lockoutWindow = ReadSeconds(fields, "window", policy.lockoutWindow, nullptr);
    policy.lockoutThreshold = ReadCount(fields, "threshold", policy.lockoutThreshold);
}

// The categories by the platform's audit event type.
constexpr const char* kCategories[] = {"system",          "logon",          "objectAccess",
                                       "privilegeUse",    "processTracking", "policyChange",
                                       "accountManagement", "directoryServiceAccess", "accountLogon"};
// A category's position in the table is its index in policy.audit, so the order must follow the
// event types. This check catches a missing or extra entry but not two that are swapped.
static_assert(std::size(kCategories) == AuditCategoryAccountLogon + 1);

uint32_t ReadAuditOption(const Node& node)
{
    const std::string option = node.Utf8();
    if (option == "none") return POLICY_AUDIT_EVENT_UNCHANGED;
    if (option == "success") return POLICY_AUDIT_EVENT_SUCCESS;
    if (option == "failure") return POLICY_AUDIT_EVENT_FAILURE;
    if (option == "both") return POLICY_AUDIT_EVENT_SUCCESS | POLICY_AUDIT_EVENT_FAILURE;
    // Nothing is returned after this call, so the function relies on Fail not coming back.
    node.Fail("expected \"none\", \"success\", \"failure\" or \"both\", found \"" + option + "\"");
}

// Category names stand both in the accepted fields and in kCategories; a new one has to be added
// to both, or it is either refused as a field or never read. For the example at the top, "logon"
// sets audit[1] to success and failure, "accountLogon" sets audit[8] to failure, and auditing
// defaults to true.
void ReadAudit(const Node& node, SecurityPolicy& policy)
{
    Fields fields(node, {"auditing", "system", "logon", "objectAccess", "privilegeUse", "processTracking",
                         "policyChange", "accountManagement", "directoryServiceAccess", "accountLogon"});
    bool audited = false;
    for (size_t i = 0; i < std::size(kCategories); ++i) {
        if (auto option = fields.Get(kCategories[i])) policy.audit[i] = ReadAuditOption(*option);
        // Tests the stored option rather than the field, so a category already audited in the
        // policy counts even when the description leaves it out.
        audited = audited || policy.audit[i] != 0;
    }
    // Auditing is on as soon as a category is audited, unless it is switched
    // off with the categories kept.
    policy.auditing = fields.Bool("auditing", audited);
}

// Replaces the whole list instead of adding to it. Each right must be a known user right and is
// compared with those before it, so a repeat is reported at its second place.
void ReadUnknownRights(const Node& node, SecurityPolicy& policy)
{
    policy.unknownRights = node.Texts();
    for (size_t i = 0; i < policy.unknownRights.size(); ++i) {
        const WString& right = policy.unknownRights[i];
        if (!IsUserRight(right)) node.Element(i).Fail("unknown user right \"" + ToUtf8(right) + "\"");
        for (size_t j = 0; j < i; ++j)
            if (SameName(policy.unknownRights[j], right))
                node.Element(i).Fail("user right \"" + ToUtf8(right) + "\" given twice");
    }
}

// A right the authority does not know has no holders.
void CheckHolders(const Build& build, const SecurityPolicy* policy, const AccountDatabase* database,
                  const std::string& path)
{
    // A computer may lack a policy or an account database; then there is nothing to compare.
    if (!policy || !database) return;
    for (const WString& right : policy->unknownRights)
        if (database->FindRight(right))
            build.context.Fail(path + "/policy/unknownRights",
                               "user right \"" + ToUtf8(right) + "\" is not known here but has holders in \"rights\"");
}

}  // namespace

// Starts from a default SecurityPolicy and lets each section that is present overwrite its part,
// so an empty description yields the defaults. Whether an unknown right has holders is not checked
// here, because that needs the accounts; ResolvePolicies does it.
std::unique_ptr<SecurityPolicy> ReadPolicy(const Node& node)
{
    Fields fields(node, {"password", "lockout", "audit", "unknownRights"});
    auto policy = std::make_unique<SecurityPolicy>();
    if (auto password = fields.Get("password")) ReadPassword(*password, *policy);
    if (auto lockout = fields.Get("lockout")) ReadLockout(*lockout, *policy);
    if (auto audit = fields.Get("audit")) ReadAudit(*audit, *policy);
    if (auto rights = fields.Get("unknownRights")) ReadUnknownRights(*rights, *policy);
    return policy;
}

// Must run once computers, domains and their accounts have all been read, since it compares
// policies with account databases. It changes nothing in the network and only reports
// contradictions.
void ResolvePolicies(Build& build)
{
    const Network& network = *build.network;
    for (uint32_t i = 0; i < network.computers.size(); ++i) {
        const Computer& computer = network.computers[i];
        // The domain index is used only for a controller, to name in the message the domain where
        // the policy belongs.
        if (computer.controller && computer.policy)
            build.context.Fail(Build::ComputerPath(i, "policy"),
                               "a domain controller's policy is its domain's: describe it under the domain " +
                                   ToUtf8(network.domains[computer.domain].name));
        CheckHolders(build, computer.policy.get(), computer.accounts.get(), "/computers/" + std::to_string(i));
    }
    for (uint32_t d = 0; d < network.domains.size(); ++d) {
        const Domain& domain = network.domains[d];
        CheckHolders(build, domain.policy.get(), &domain.accounts, "/domains/" + std::to_string(d));
    }
}

}  // namespace sim::loader
