/*
 * Builds and filters Windows security descriptors in self-relative form, one contiguous byte
 * string whose parts are found by offsets from its start. A spec is serialized in the order
 * header, owner, group, DACL. Filtering decodes the requested parts back into a spec and
 * serializes that again, so the result gets fresh offsets instead of a patched copy.
 */
#include "descriptor.h"

#include <cstring>

namespace sim {

namespace {

void Append(std::string& out, const void* data, size_t bytes) { out.append(static_cast<const char*>(data), bytes); }

void AppendSid(std::string& out, const Sid& sid)
{
    // Kept as an offset because resize may move the buffer; the write pointer is taken only
    // afterwards.
    size_t at = out.size();
    out.resize(at + sid.Length());
    sid.WriteRecord(out.data() + at);
}

template <typename T>
T Read(const std::string& bytes, size_t at)
{
    // Copying avoids alignment and aliasing trouble when a structure sits at an arbitrary byte
    // offset. T must be trivially copyable, and the caller must ensure that at + sizeof(T) stays
    // within the string.
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

}  // namespace

std::string BuildSelfRelative(const DescriptorSpec& layout)
{
    SECURITY_DESCRIPTOR_RELATIVE header{};
    header.Revision = SECURITY_DESCRIPTOR_REVISION;
    header.Control = SE_SELF_RELATIVE;
    // Reserves the 20 header bytes first, so every real part has a nonzero offset and zero can
    // mean absent.
    std::string out(sizeof header, '\0');
    if (layout.owner) {
        header.Owner = static_cast<DWORD>(out.size());
        AppendSid(out, *layout.owner);
    }
    if (layout.group) {
        header.Group = static_cast<DWORD>(out.size());
        AppendSid(out, *layout.group);
    }
    if (layout.daclPresent) {
        header.Control |= SE_DACL_PRESENT;
        header.Dacl = static_cast<DWORD>(out.size());
        ACL acl{};
        acl.AclRevision = ACL_REVISION;
        acl.AceCount = static_cast<WORD>(layout.dacl.size());
        size_t aclSize = sizeof acl;
        // The 8 covers a 4-byte ACE header and a 4-byte mask. With one 12-byte SID, the ACE takes
        // 20 bytes and the ACL 8 + 20 = 28.
        for (const AceSpec& ace : layout.dacl) aclSize += 8 + ace.sid.Length();
        acl.AclSize = static_cast<WORD>(aclSize);
        Append(out, &acl, sizeof acl);
        for (const AceSpec& ace : layout.dacl) {
            ACE_HEADER aceHeader{ace.type, ace.flags, static_cast<WORD>(8 + ace.sid.Length())};
            Append(out, &aceHeader, sizeof aceHeader);
            Append(out, &ace.mask, sizeof ace.mask);
            AppendSid(out, ace.sid);
        }
    }
    // Written last, once all offsets and control bits are known.
    std::memcpy(out.data(), &header, sizeof header);
    return out;
}

DescriptorSpec StandardKeySecurity()
{
    const Sid administrators = *Sid::Parse("S-1-5-32-544");
    const Sid system = *Sid::Parse("S-1-5-18");
    DescriptorSpec layout;
    layout.owner = administrators;
    layout.group = system;
    // The inherit-only entry grants nothing on the key itself; S-1-3-0 is replaced by the
    // creator's SID when a child inherits it.
    layout.dacl = {
        {ACCESS_ALLOWED_ACE_TYPE, CONTAINER_INHERIT_ACE, 0xF003F, administrators},
        {ACCESS_ALLOWED_ACE_TYPE, CONTAINER_INHERIT_ACE, 0xF003F, system},
        {ACCESS_ALLOWED_ACE_TYPE, CONTAINER_INHERIT_ACE | INHERIT_ONLY_ACE, GENERIC_ALL, *Sid::Parse("S-1-3-0")},
        {ACCESS_ALLOWED_ACE_TYPE, CONTAINER_INHERIT_ACE, 0x20019, *Sid::Parse("S-1-5-32-545")},
    };
    return layout;
}

std::string SelectParts(const std::string& descriptor, DWORD wanted)
{
    auto header = Read<SECURITY_DESCRIPTOR_RELATIVE>(descriptor, 0);
    DescriptorSpec layout;
    if ((wanted & OWNER_SECURITY_INFORMATION) && header.Owner)
        layout.owner = Sid::FromRecord(const_cast<char*>(descriptor.data() + header.Owner));
    if ((wanted & GROUP_SECURITY_INFORMATION) && header.Group)
        layout.group = Sid::FromRecord(const_cast<char*>(descriptor.data() + header.Group));
    layout.daclPresent = (wanted & DACL_SECURITY_INFORMATION) && (header.Control & SE_DACL_PRESENT);
    if (layout.daclPresent && header.Dacl) {
        auto acl = Read<ACL>(descriptor, header.Dacl);
        size_t at = header.Dacl + sizeof(ACL);
        for (WORD i = 0; i < acl.AceCount; ++i) {
            auto aceHeader = Read<ACE_HEADER>(descriptor, at);
            AceSpec ace;
            ace.type = aceHeader.AceType;
            ace.flags = aceHeader.AceFlags;
            ace.mask = Read<DWORD>(descriptor, at + 4);
            ace.sid = *Sid::FromRecord(const_cast<char*>(descriptor.data() + at + 8));
            layout.dacl.push_back(ace);
            // Steps by the stored size, since ACE length varies with its SID.
            at += aceHeader.AceSize;
        }
    }
    return BuildSelfRelative(layout);
}

}  // namespace sim
