/*
 * Chooses the policy that applies to a computer and answers from it which rights are known and how
 * many audit categories exist.
 */
#include "security_policy.h"

#include "platform/sim/names.h"

namespace sim {

bool SecurityPolicy::KnowsRight(std::u16string_view right) const
{
    for (const WString& unknown : unknownRights)
        if (SameName(unknown, right)) return false;
    return true;
}

const SecurityPolicy& PolicyOf(const Network& network, const Computer& computer)
{
    // Static, because callers keep the returned reference after this function has ended.
    static const SecurityPolicy freshInstallation;
    const SecurityPolicy* policy =
        computer.controller ? network.domains[computer.domain].policy.get() : computer.policy.get();
    return policy ? *policy : freshInstallation;
}

uint32_t AuditCategoriesOf(const Computer& computer) { return computer.major < 5 ? 7 : 9; }

}  // namespace sim
