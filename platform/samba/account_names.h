// The accounts the servers have named for the samba backend (a file's
// descriptor, a group's members): their SIDs answer LookupAccountSidW.
#pragma once

#include <string>

namespace samba {

// The binary form of a SID text; empty when it is not one.
std::string SidBytes(const std::string& text);

// `account` is "DOMAIN\name" or "name"; a name that is the SID itself is not kept.
void RememberAccount(const std::string& sid, const std::string& account);
// Empty when no server named the SID.
std::string RememberedAccount(const std::string& sid);

}  // namespace samba
