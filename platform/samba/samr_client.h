// The members of a computer's local groups (aliases) over Samba's public
// SAMR client (libdcerpc-samr): libnetapi's NetLocalGroupGetMembers answers
// ERROR_NOT_SUPPORTED against an Active Directory controller.  Windows
// statuses; the members' names as the server resolves them in its own
// domains.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace samba {

struct MemberRecord {
    std::string sid;     // "S-1-5-..."
    uint32_t use = 0;    // SID_NAME_USE; SidTypeUnknown (8) when the server names no account
    std::string domain;  // empty when unresolved
    std::string name;
};

uint32_t ListAliasMembers(const std::string& server, const std::string& alias, std::vector<MemberRecord>& members);

// The names of the server's interdomain trust accounts (libnetapi's
// NetUserEnum with FILTER_INTERDOMAIN_TRUST_ACCOUNT crashes in Samba's own
// code when the domain has none).
uint32_t ListTrustAccounts(const std::string& server, std::vector<std::string>& names);

}  // namespace samba
