// A security descriptor as Samba's DCE/RPC client unmarshals it, turned
// back into the self-relative bytes Windows hands out (header, owner,
// group, audit list, access list), with the SIDs it names.  Samba's own
// marshaller for it is in a private library, so this is ours.  Only for
// the TUs that include Samba's DCE/RPC headers.
#pragma once

#include <cstdint>
#include <vector>

struct security_descriptor;
struct dom_sid;

namespace samba {

using SidBinary = std::vector<uint8_t>;

// A SID as Windows lays it out: revision, count, authority, sub-authorities
// (little-endian); empty for a null or malformed SID.
SidBinary SidBytesOf(const dom_sid* sid);

// Empty for a null descriptor.  `sids` gets every SID the descriptor names
// (owner, group, each entry's trustee), in that order.
std::vector<uint8_t> SelfRelativeBytes(const security_descriptor* descriptor, std::vector<SidBinary>& sids);

}  // namespace samba
