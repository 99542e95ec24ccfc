/*
 * Flattens a security descriptor from Samba's in-memory structures into the self-relative byte
 * form, little-endian and addressed by offsets from its start. SelfRelativeBytes writes a fixed
 * header, then appends owner, group, audit list and access list, filling in each offset as its
 * part is placed. Each SID written is also added to the caller's list, repeats included. A SID
 * that cannot be encoded, or an entry or list too large for its size field, abandons the whole
 * result.
 */
#include <stdbool.h>
#include <stdint.h>

// Samba's talloc and DCE/RPC headers are C without C++ guards.
extern "C" {
#include <talloc.h>

#include <dcerpc.h>
#include <gen_ndr/security.h>
}

#include "descriptor_bytes.h"

namespace samba {

namespace {

constexpr uint16_t kSelfRelative = 0x8000;
// The object entries (allowed, denied, audit, alarm) carry their flags and
// object-type GUIDs between the mask and the trustee; those are the ones
// Samba's client unmarshals with their object part.
constexpr uint8_t kFirstObjectType = 5, kLastObjectType = 8;
constexpr uint32_t kObjectTypePresent = 1, kInheritedObjectTypePresent = 2;

bool IsObjectEntry(uint8_t type) { return type >= kFirstObjectType && type <= kLastObjectType; }

void Put16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Overwrites four bytes already in the vector, so at + 3 must lie inside it.
void Set32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) out[at + shift / 8] = static_cast<uint8_t>(value >> shift);
}

// The first three fields are numbers and go little-endian; the last eight bytes are copied in
// order, 16 in all.
void PutGuid(std::vector<uint8_t>& out, const GUID& guid)
{
    Put32(out, guid.time_low);
    Put16(out, guid.time_mid);
    Put16(out, guid.time_hi_and_version);
    out.insert(out.end(), guid.clock_seq, guid.clock_seq + 2);
    out.insert(out.end(), guid.node, guid.node + 6);
}

// One list, appended to `out`; false when an entry names a malformed SID.
bool PutAcl(std::vector<uint8_t>& out, const security_acl& acl, std::vector<SidBinary>& sids)
{
    // Positions are kept as indices because appending may reallocate the vector.
    const size_t start = out.size();
    out.push_back(static_cast<uint8_t>(acl.revision));
    out.push_back(0);
    Put16(out, 0);  // the size, once known
    Put16(out, static_cast<uint16_t>(acl.num_aces));
    Put16(out, 0);
    for (uint32_t i = 0; acl.aces && i < acl.num_aces; ++i) {
        const security_ace& ace = acl.aces[i];
        const SidBinary trustee = SidBytesOf(&ace.trustee);
        if (trustee.empty()) return false;
        const size_t entry = out.size();
        out.push_back(static_cast<uint8_t>(ace.type));
        out.push_back(ace.flags);
        Put16(out, 0);
        Put32(out, ace.access_mask);
        if (IsObjectEntry(static_cast<uint8_t>(ace.type))) {
            const security_ace_object& object = ace.object.object;
            // The flags say which GUIDs follow, so the entry's length varies: 8 bytes of header
            // and mask, 4 of flags, one GUID of 16 and a 28-byte SID make 56.
            Put32(out, object.flags);
            if (object.flags & kObjectTypePresent) PutGuid(out, object.type.type);
            if (object.flags & kInheritedObjectTypePresent) PutGuid(out, object.inherited_type.inherited_type);
        }
        out.insert(out.end(), trustee.begin(), trustee.end());
        sids.push_back(trustee);
        const size_t size = out.size() - entry;
        // The size field has 16 bits; a larger value would be cut off and misplace everything
        // after it.
        if (size > 0xFFFF) return false;
        out[entry + 2] = static_cast<uint8_t>(size);
        out[entry + 3] = static_cast<uint8_t>(size >> 8);
    }
    const size_t size = out.size() - start;
    if (size > 0xFFFF) return false;
    out[start + 2] = static_cast<uint8_t>(size);
    out[start + 3] = static_cast<uint8_t>(size >> 8);
    return true;
}

}  // namespace

// Gives 8 bytes plus 4 for each sub-authority, so S-1-5-32-544, with two, takes 16. An empty
// result means a null SID or a count outside 0 to 15.
SidBinary SidBytesOf(const dom_sid* sid)
{
    SidBinary bytes;
    if (!sid || sid->num_auths < 0 || sid->num_auths > 15) return bytes;
    bytes.push_back(sid->sid_rev_num);
    bytes.push_back(static_cast<uint8_t>(sid->num_auths));
    bytes.insert(bytes.end(), sid->id_auth, sid->id_auth + 6);
    for (int i = 0; i < sid->num_auths; ++i) Put32(bytes, sid->sub_auths[i]);
    return bytes;
}

std::vector<uint8_t> SelfRelativeBytes(const security_descriptor* descriptor, std::vector<SidBinary>& sids)
{
    std::vector<uint8_t> out;
    if (!descriptor) return out;
    out.push_back(static_cast<uint8_t>(descriptor->revision));
    out.push_back(0);
    Put16(out, static_cast<uint16_t>(descriptor->type | kSelfRelative));
    // These bring the header to 20 bytes, with the offsets at 4, 8, 12 and 16; one left at zero
    // marks an absent part.
    for (int i = 0; i < 4; ++i) Put32(out, 0);  // owner, group, audit list, access list offsets
    const auto putSid = [&](const dom_sid* sid, size_t field) {
        if (!sid) return true;
        const SidBinary bytes = SidBytesOf(sid);
        if (bytes.empty()) return false;
        // The offset is taken before appending: a 28-byte owner starts at 20, and the group then
        // at 48.
        Set32(out, field, static_cast<uint32_t>(out.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
        sids.push_back(bytes);
        return true;
    };
    const auto putAcl = [&](const security_acl* acl, size_t field) {
        if (!acl) return true;
        Set32(out, field, static_cast<uint32_t>(out.size()));
        return PutAcl(out, *acl, sids);
    };
    if (!putSid(descriptor->owner_sid, 4) || !putSid(descriptor->group_sid, 8) || !putAcl(descriptor->sacl, 12) ||
        !putAcl(descriptor->dacl, 16)) {
        // Parts may already be written when a later one fails, so both vectors are emptied and no
        // partial descriptor is returned.
        out.clear();
        sids.clear();
    }
    return out;
}

}  // namespace samba
