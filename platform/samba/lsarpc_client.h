// A remote computer's local security authority over the lsarpc pipe
// (Samba's public DCE/RPC client and its installed lsa call structures),
// seen through plain C++ values.  The calls answer NTSTATUS, as the LSA
// calls of Windows do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "descriptor_bytes.h"

namespace samba {

class LsaPolicyHandle;
struct LsaPolicyHandleDeleter {
    void operator()(LsaPolicyHandle* handle) const;
};
using LsaPolicyHandlePtr = std::unique_ptr<LsaPolicyHandle, LsaPolicyHandleDeleter>;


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
struct NamedSid {
    std::string sid;  // "S-1-5-..."
    std::string domain, name;
    uint32_t use = 0;  // SID_NAME_USE
};

// Has the authority name the SIDs (one LookupSids), so LookupAccountSidW
// answers them (account_names.h); a SID it cannot name stays unnamed.
// `named`, when given, gets the SIDs it named.
uint32_t NameSids(LsaPolicyHandle& policy, const std::vector<SidBinary>& sids, std::vector<NamedSid>* named = nullptr);

// The same through a policy of `server` opened for the lookup alone; a
// server that cannot be asked leaves the SIDs unnamed.
void NameSidsOf(const std::string& server, const std::vector<SidBinary>& sids,
                std::vector<NamedSid>* named = nullptr);

struct NamedAccount {
    SidBinary sid;
    std::string domain;  // the domain that holds the account ("" for some well-known ones)
    uint32_t use = 0;    // SID_NAME_USE
};
// One account by its name ("name" or "DOMAIN\name", UTF-8): NT_STATUS_NONE_MAPPED
// when the authority knows none.
uint32_t LookupName(LsaPolicyHandle& policy, const std::string& name, NamedAccount& account);

void CloseLsaPolicy(LsaPolicyHandlePtr policy);

}  // namespace samba
