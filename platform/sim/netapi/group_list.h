// The groups a computer answers for and their members: the global groups of
// its account database (a domain's at a controller: Domain Admins ...; a
// computer's own: None) and its local groups (the BUILTIN aliases of its
// kind, then the aliases of its database), each built-in one with the
// members Windows gives it until a description says otherwise.
#pragma once

#include <optional>
#include <vector>

#include "platform/sim/model.h"

namespace sim {

struct GroupEntry {
    const WString* name;
    const WString* comment;  // null: none
    Sid sid;
    // The members as given, or null for a built-in group's defaults.
    const std::vector<Sid>* members;
};

// Global groups (NetGroupEnum), in order.
std::vector<GroupEntry> GlobalGroupsOf(const Network& network, const Computer& computer);
// Local groups (NetLocalGroupEnum), in order.
std::vector<GroupEntry> LocalGroupsOf(const Network& network, const Computer& computer);
// One of them by name, letter case ignored.
std::optional<GroupEntry> FindGlobalGroup(const Network& network, const Computer& computer, std::u16string_view name);
std::optional<GroupEntry> FindLocalGroup(const Network& network, const Computer& computer, std::u16string_view name);

// The members' SIDs, in order.
std::vector<Sid> GlobalGroupMembers(const Network& network, const Computer& computer, const GroupEntry& group);
std::vector<Sid> LocalGroupMembers(const Network& network, const Computer& computer, const GroupEntry& group);

}  // namespace sim
