// A remote computer's local security authority over the lsarpc pipe
// (Samba's public DCE/RPC client and its installed lsa call structures),
// seen through plain C++ values.  The calls answer NTSTATUS, as the LSA
// calls of Windows do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace samba {

class LsaPolicyHandle;
struct LsaPolicyHandleDeleter {
    void operator()(LsaPolicyHandle* handle) const;
};
using LsaPolicyHandlePtr = std::unique_ptr<LsaPolicyHandle, LsaPolicyHandleDeleter>;

// A SID as Windows lays it out: revision, count, authority, sub-authorities.
using SidBinary = std::vector<uint8_t>;

struct AuditEvents {
    bool auditing = false;
    std::vector<uint32_t> options;  // one per category, POLICY_AUDIT_EVENT_*
};

struct NamedDomain {
    std::string name;
    SidBinary sid;
};

uint32_t OpenLsaPolicy(const std::string& server, uint32_t access, LsaPolicyHandlePtr& policy);
uint32_t QueryAuditEvents(LsaPolicyHandle& policy, AuditEvents& audit);
// The account domain, or the primary domain (the domain the computer is a
// member of) when `primary`.
uint32_t QueryDomain(LsaPolicyHandle& policy, bool primary, NamedDomain& domain);
// One batch of trusted domains from `resume` on; `resume` moves past them.
uint32_t ListTrustedDomains(LsaPolicyHandle& policy, uint32_t& resume, uint32_t maxSize,
                            std::vector<NamedDomain>& domains);
// The holders of `right` (UTF-8), or of any right when it is empty.
uint32_t ListAccountsWithRight(LsaPolicyHandle& policy, const std::string& right, std::vector<SidBinary>& holders);
void CloseLsaPolicy(LsaPolicyHandlePtr policy);

}  // namespace samba
