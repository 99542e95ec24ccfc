// The accounts of a generated domain, written as members of its domain
// object (", \"accounts\": [...], \"rights\": {...}").
#pragma once

#include <ostream>
#include <string>

#include "network_generator.h"

namespace simnet {

// options.users user accounts u000001 ... with details of every kind
// (names, comments, paths, logon times, password ages, a few disabled,
// locked or restricted to some hours or workstations); options.groups
// groups, four in five global ("Team 00001": consecutive users as members,
// 20 on average) and one in five local ("Local 00005": users, teams, a
// well-known group, now and then an account that no longer exists); the
// holders of a few user rights.
void WriteAccounts(std::ostream& out, const std::string& domain, const GeneratorOptions& options);

}  // namespace simnet
