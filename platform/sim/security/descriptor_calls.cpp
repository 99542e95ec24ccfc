// Reading self-relative security descriptors and access lists, and the
// security of named objects and open handles.
#include <cstring>

#include "platform/security.h"
#include "platform/sim/descriptor.h"
#include "platform/sim/object_security.h"

namespace {

// Gate for the calls that take a descriptor: gives null for a null pointer, another revision or an
// absolute descriptor. The absolute form holds pointers where this one has offsets from its start,
// so the callers' arithmetic works only on the self-relative form.
const SECURITY_DESCRIPTOR_RELATIVE* Header(PSECURITY_DESCRIPTOR descriptor)
{
    auto* header = static_cast<const SECURITY_DESCRIPTOR_RELATIVE*>(descriptor);
    if (!header || header->Revision != SECURITY_DESCRIPTOR_REVISION || !(header->Control & SE_SELF_RELATIVE))
        return nullptr;
    return header;
}

BOOL Fail(DWORD status)
{
    SetLastError(status);
    return FALSE;
}

// AclSize covers the ACL header as well as its entries, so it can be added directly to the ACL's
// offset.
DWORD AclBytes(const ACL* acl) { return acl ? acl->AclSize : 0; }

}  // namespace

BOOL WINAPI IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor)
{
    return Header(pSecurityDescriptor) ? TRUE : FALSE;
}

// The length is the furthest end of any part and not a sum, so the order of the parts does not
// matter. With the 20-byte header, an owner of 28 bytes at offset 20 and a DACL of 100 bytes at
// 48, the ends are 48 and 148, and 148 is returned. A descriptor that Header refuses gives 0.
DWORD WINAPI GetSecurityDescriptorLength(PSECURITY_DESCRIPTOR pSecurityDescriptor)
{
    const auto* header = Header(pSecurityDescriptor);
    if (!header) return 0;
    const auto* bytes = static_cast<const BYTE*>(pSecurityDescriptor);
    DWORD end = sizeof(SECURITY_DESCRIPTOR_RELATIVE);
    auto extend = [&](DWORD offset, DWORD length) {
        // Offset 0 would be the header itself and stands for an absent part.
        if (offset && offset + length > end) end = offset + length;
    };
    if (header->Owner) extend(header->Owner, GetLengthSid(const_cast<BYTE*>(bytes + header->Owner)));
    if (header->Group) extend(header->Group, GetLengthSid(const_cast<BYTE*>(bytes + header->Group)));
    if (header->Dacl) extend(header->Dacl, AclBytes(reinterpret_cast<const ACL*>(bytes + header->Dacl)));
    if (header->Sacl) extend(header->Sacl, AclBytes(reinterpret_cast<const ACL*>(bytes + header->Sacl)));
    return end;
}

BOOL WINAPI GetSecurityDescriptorControl(PSECURITY_DESCRIPTOR pSecurityDescriptor,
                                         PSECURITY_DESCRIPTOR_CONTROL pControl, LPDWORD lpdwRevision)
{
    const auto* header = Header(pSecurityDescriptor);
    // A refused descriptor is reported ahead of a null output pointer when both occur.
    if (!header || !pControl || !lpdwRevision)
        return Fail(header ? ERROR_INVALID_PARAMETER : ERROR_INVALID_SECURITY_DESCR);
    *pControl = header->Control;
    *lpdwRevision = header->Revision;
    return TRUE;
}

// Presence and pointer are separate answers: a present DACL with offset 0 gives TRUE and a null
// pointer, which in Windows means unrestricted access, while an absent one gives FALSE and null.
// The pointer leads into the caller's descriptor and is not to be freed.
BOOL WINAPI GetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR pSecurityDescriptor, LPBOOL lpbDaclPresent, PACL* pDacl,
                                      LPBOOL lpbDaclDefaulted)
{
    const auto* header = Header(pSecurityDescriptor);
    if (!header) return Fail(ERROR_INVALID_SECURITY_DESCR);
    if (!lpbDaclPresent || !pDacl || !lpbDaclDefaulted) return Fail(ERROR_INVALID_PARAMETER);
    *lpbDaclPresent = (header->Control & SE_DACL_PRESENT) ? TRUE : FALSE;
    *lpbDaclDefaulted = (header->Control & SE_DACL_DEFAULTED) ? TRUE : FALSE;
    *pDacl = *lpbDaclPresent && header->Dacl
                 ? reinterpret_cast<PACL>(static_cast<BYTE*>(pSecurityDescriptor) + header->Dacl)
                 : nullptr;
    return TRUE;
}

// A missing owner is no failure: the call returns TRUE with a null SID. Otherwise the SID lies
// inside the descriptor.
BOOL WINAPI GetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR pSecurityDescriptor, PSID* pOwner, LPBOOL lpbOwnerDefaulted)
{
    const auto* header = Header(pSecurityDescriptor);
    if (!header) return Fail(ERROR_INVALID_SECURITY_DESCR);
    if (!pOwner || !lpbOwnerDefaulted) return Fail(ERROR_INVALID_PARAMETER);
    *pOwner = header->Owner ? static_cast<BYTE*>(pSecurityDescriptor) + header->Owner : nullptr;
    *lpbOwnerDefaulted = (header->Control & SE_OWNER_DEFAULTED) ? TRUE : FALSE;
    return TRUE;
}

BOOL WINAPI GetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR pSecurityDescriptor, PSID* pGroup, LPBOOL lpbGroupDefaulted)
{
    const auto* header = Header(pSecurityDescriptor);
    if (!header) return Fail(ERROR_INVALID_SECURITY_DESCR);
    if (!pGroup || !lpbGroupDefaulted) return Fail(ERROR_INVALID_PARAMETER);
    *pGroup = header->Group ? static_cast<BYTE*>(pSecurityDescriptor) + header->Group : nullptr;
    *lpbGroupDefaulted = (header->Control & SE_GROUP_DEFAULTED) ? TRUE : FALSE;
    return TRUE;
}

// Entries vary in size, so the one asked for is reached by adding up the AceSize of those before
// it. With the 8-byte ACL header and entries of 20 and 24 bytes, index 2 starts at 8 + 20 + 24 =
// 52.
BOOL WINAPI GetAce(PACL pAcl, DWORD dwAceIndex, LPVOID* pAce)
{
    if (!pAcl || !pAce || pAcl->AclRevision < ACL_REVISION) return Fail(ERROR_INVALID_PARAMETER);
    if (dwAceIndex >= pAcl->AceCount) return Fail(ERROR_INVALID_PARAMETER);
    BYTE* at = reinterpret_cast<BYTE*>(pAcl) + sizeof(ACL);
    BYTE* end = reinterpret_cast<BYTE*>(pAcl) + pAcl->AclSize;
    for (DWORD i = 0; i < dwAceIndex; ++i) {
        WORD size = reinterpret_cast<ACE_HEADER*>(at)->AceSize;
        // A size of zero would stall the walk on one entry, and a size that runs past AclSize
        // would lead it out of the list.
        if (size < sizeof(ACE_HEADER) || at + size > end) return Fail(ERROR_INVALID_PARAMETER);
        at += size;
    }
    *pAce = at;
    return TRUE;
}

namespace {

// Hands the parts asked for to the caller in one LocalAlloc block.
DWORD Deliver(const std::string& descriptor, SECURITY_INFORMATION wanted, PSID* owner, PSID* group, PACL* dacl,
              PACL* sacl, PSECURITY_DESCRIPTOR* result)
{
    // Cutting down first keeps parts the caller did not ask for out of the block.
    std::string selected = sim::SelectParts(descriptor, wanted);
    void* block = LocalAlloc(LPTR, selected.size());
    if (!block) return ERROR_NOT_ENOUGH_MEMORY;
    // A plain copy stays valid at its new address because the parts are found by offset.
    std::memcpy(block, selected.data(), selected.size());
    BOOL present = FALSE, defaulted = FALSE;
    PSID sid = nullptr;
    PACL acl = nullptr;
    // Reading the block back through the getters above makes the pointers lead into it and not
    // into `selected`, which ends with this call. A part absent from the block comes out null.
    if (owner) *owner = GetSecurityDescriptorOwner(block, &sid, &defaulted) ? sid : nullptr;
    if (group) *group = GetSecurityDescriptorGroup(block, &sid, &defaulted) ? sid : nullptr;
    if (dacl) *dacl = GetSecurityDescriptorDacl(block, &present, &acl, &defaulted) && present ? acl : nullptr;
    // Both callers turn down a SACL request before they get here.
    if (sacl) *sacl = nullptr;
    // The caller who takes the block owns it and frees it with LocalFree; the part pointers handed
    // out with it live just as long.
    if (result)
        *result = block;
    else
        LocalFree(block);
    return ERROR_SUCCESS;
}

}  // namespace

DWORD WINAPI GetNamedSecurityInfoW(LPCWSTR pObjectName, SE_OBJECT_TYPE ObjectType, SECURITY_INFORMATION SecurityInfo,
                                   PSID* ppsidOwner, PSID* ppsidGroup, PACL* ppDacl, PACL* ppSacl,
                                   PSECURITY_DESCRIPTOR* ppSecurityDescriptor)
{
    if (!pObjectName) return ERROR_INVALID_PARAMETER;
    // Refused before the object is looked up, so even a missing object gives this status. The
    // status is the return value here, unlike in the BOOL calls above, which use SetLastError.
    if (SecurityInfo & SACL_SECURITY_INFORMATION) return ERROR_PRIVILEGE_NOT_HELD;
    std::string descriptor;
    // This value stands for the object types that neither branch below handles.
    DWORD status = ERROR_INVALID_PARAMETER;
    if (ObjectType == SE_REGISTRY_KEY || ObjectType == SE_REGISTRY_WOW64_32KEY)
        status = sim::NamedKeySecurity(pObjectName, ObjectType == SE_REGISTRY_WOW64_32KEY, descriptor);
    else if (ObjectType == SE_FILE_OBJECT)
        status = sim::NamedFileSecurity(pObjectName, descriptor);
    if (status) return status;
    return Deliver(descriptor, SecurityInfo, ppsidOwner, ppsidGroup, ppDacl, ppSacl, ppSecurityDescriptor);
}

DWORD WINAPI GetSecurityInfo(HANDLE handle, SE_OBJECT_TYPE ObjectType, SECURITY_INFORMATION SecurityInfo,
                             PSID* ppsidOwner, PSID* ppsidGroup, PACL* ppDacl, PACL* ppSacl,
                             PSECURITY_DESCRIPTOR* ppSecurityDescriptor)
{
    if (SecurityInfo & SACL_SECURITY_INFORMATION) return ERROR_PRIVILEGE_NOT_HELD;
    // By handle only SE_REGISTRY_KEY is served, while the call by name also takes files and the
    // 32-bit registry type.
    if (ObjectType != SE_REGISTRY_KEY) return ERROR_INVALID_PARAMETER;
    std::string descriptor;
    if (DWORD status = sim::OpenKeySecurity(static_cast<HKEY>(handle), descriptor)) return status;
    return Deliver(descriptor, SecurityInfo, ppsidOwner, ppsidGroup, ppDacl, ppSacl, ppSecurityDescriptor);
}
