// Security descriptors in the self-relative layout the security calls hand
// out: header, owner, group and access list in one block.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sid.h"

namespace sim {

struct AceSpec {
    uint8_t type = ACCESS_ALLOWED_ACE_TYPE;
    uint8_t flags = 0;
    uint32_t mask = 0;
    Sid sid;
};

struct DescriptorSpec {
    std::optional<Sid> owner;
    std::optional<Sid> group;
    bool daclPresent = true;  // false: no access list at all
    std::vector<AceSpec> dacl;
};

std::string BuildSelfRelative(const DescriptorSpec& layout);

// Owner Administrators; Administrators and SYSTEM full control, CREATOR OWNER
// full control of subkeys, Users read; all inherited by subkeys.
DescriptorSpec StandardKeySecurity();

// The parts of `descriptor` (self-relative) that `wanted` asks for, as a
// new self-relative block.
std::string SelectParts(const std::string& descriptor, DWORD wanted);

}  // namespace sim
