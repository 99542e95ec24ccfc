// GetNamedSecurityInfoW for files and folders on UNC paths: the descriptor
// libsmbclient reads, as the self-relative descriptor Windows hands out
// (owner, group, access list, in one LocalAlloc block).  The server names
// the accounts of the descriptor as it reads it; those names answer
// LookupAccountSidW for the SIDs, and everything else goes to the
// simulated network.
#include <cstring>

#include "account_names.h"
#include "file_calls.h"
#include "platform/handles.h"
#include "platform/kernel.h"
#include "platform/sim/backend/calls.h"
#include "platform/wtext.h"
#include "smb_client.h"

namespace samba {

SID_NAME_USE UseOfSid(const std::string& sid)
{
    if (sid.rfind("S-1-5-32-", 0) == 0) return SidTypeAlias;
    if (sid.rfind("S-1-5-21-", 0) != 0) return SidTypeWellKnownGroup;
    const unsigned long rid = std::stoul(sid.substr(sid.rfind('-') + 1));
    // The domain's own groups (Domain Admins 512 ... Enterprise Read-only Domain Controllers 527).
    return rid >= 512 && rid <= 527 ? SidTypeGroup : SidTypeUser;
}

DWORD WINAPI NamedSecurityInfo(LPCWSTR pObjectName, SE_OBJECT_TYPE ObjectType, SECURITY_INFORMATION SecurityInfo,
                               PSID* ppsidOwner, PSID* ppsidGroup, PACL* ppDacl, PACL* ppSacl,
                               PSECURITY_DESCRIPTOR* ppSecurityDescriptor)
{
    const bool unc = pObjectName && pObjectName[0] == '\\' && pObjectName[1] == '\\';
    if (ObjectType != SE_FILE_OBJECT || !unc)
        return sim_GetNamedSecurityInfoW(pObjectName, ObjectType, SecurityInfo, ppsidOwner, ppsidGroup, ppDacl,
                                         ppSacl, ppSecurityDescriptor);
    if (!ppSecurityDescriptor) return ERROR_INVALID_PARAMETER;
    *ppSecurityDescriptor = nullptr;
    // The audit list needs a privilege the file server's descriptor text does not carry.
    if (SecurityInfo & SACL_SECURITY_INFORMATION) return ERROR_PRIVILEGE_NOT_HELD;
    SecurityRecord security;
    if (const uint32_t status = GetSecurity(ToUtf8(pObjectName), security)) return status;

    const std::string owner = (SecurityInfo & OWNER_SECURITY_INFORMATION) ? SidBytes(security.ownerSid) : "";
    const std::string group = (SecurityInfo & GROUP_SECURITY_INFORMATION) ? SidBytes(security.groupSid) : "";
    std::string aces;
    WORD count = 0;
    if (SecurityInfo & DACL_SECURITY_INFORMATION) {
        for (const AccessEntry& entry : security.dacl) {
            const std::string sid = SidBytes(entry.sid);
            if (sid.empty()) continue;
            ACE_HEADER header{entry.type, entry.flags, static_cast<WORD>(sizeof(ACE_HEADER) + sizeof(DWORD) + sid.size())};
            aces.append(reinterpret_cast<const char*>(&header), sizeof header);
            aces.append(reinterpret_cast<const char*>(&entry.mask), sizeof entry.mask);
            aces += sid;
            ++count;
            RememberAccount(entry.sid, entry.name);
        }
    }
    RememberAccount(security.ownerSid, security.ownerName);
    RememberAccount(security.groupSid, security.groupName);

    SECURITY_DESCRIPTOR_RELATIVE header{};
    header.Revision = SECURITY_DESCRIPTOR_REVISION;
    header.Control = static_cast<WORD>((security.control & SE_DACL_PROTECTED) | SE_SELF_RELATIVE);
    std::string block(sizeof header, '\0');
    if (!owner.empty()) {
        header.Owner = static_cast<DWORD>(block.size());
        block += owner;
    }
    if (!group.empty()) {
        header.Group = static_cast<DWORD>(block.size());
        block += group;
    }
    if (SecurityInfo & DACL_SECURITY_INFORMATION) {
        header.Control |= SE_DACL_PRESENT;
        header.Dacl = static_cast<DWORD>(block.size());
        ACL acl{ACL_REVISION, 0, static_cast<WORD>(sizeof(ACL) + aces.size()), count, 0};
        block.append(reinterpret_cast<const char*>(&acl), sizeof acl);
        block += aces;
    }
    std::memcpy(block.data(), &header, sizeof header);

    void* descriptor = LocalAlloc(LMEM_FIXED, block.size());
    if (!descriptor) return ERROR_NOT_ENOUGH_MEMORY;
    std::memcpy(descriptor, block.data(), block.size());
    auto* bytes = static_cast<BYTE*>(descriptor);
    if (ppsidOwner) *ppsidOwner = header.Owner ? bytes + header.Owner : nullptr;
    if (ppsidGroup) *ppsidGroup = header.Group ? bytes + header.Group : nullptr;
    if (ppDacl) *ppDacl = header.Dacl ? reinterpret_cast<PACL>(bytes + header.Dacl) : nullptr;
    if (ppSacl) *ppSacl = nullptr;
    *ppSecurityDescriptor = descriptor;
    return ERROR_SUCCESS;
}

BOOL WINAPI AccountOfSid(LPCWSTR lpSystemName, PSID Sid, LPWSTR Name, LPDWORD cchName, LPWSTR ReferencedDomainName,
                         LPDWORD cchReferencedDomainName, PSID_NAME_USE peUse)
{
    platform::LocalMemory<WCHAR> text;
    std::string sid, account;
    if (Sid && ConvertSidToStringSidW(Sid, text.put())) {
        sid = ToUtf8(text.get());
        account = RememberedAccount(sid);
    }
    if (account.empty())
        return sim_LookupAccountSidW(lpSystemName, Sid, Name, cchName, ReferencedDomainName, cchReferencedDomainName,
                                     peUse);
    if (!cchName || !cchReferencedDomainName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const size_t slash = account.find('\\');
    const WString domain = FromUtf8(slash == std::string::npos ? "" : account.substr(0, slash));
    const WString name = FromUtf8(slash == std::string::npos ? account : account.substr(slash + 1));
    if (*cchName < name.size() + 1 || *cchReferencedDomainName < domain.size() + 1 || !Name ||
        (!ReferencedDomainName && !domain.empty())) {
        *cchName = static_cast<DWORD>(name.size() + 1);
        *cchReferencedDomainName = static_cast<DWORD>(domain.size() + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::copy(name.begin(), name.end(), Name);
    Name[name.size()] = 0;
    if (ReferencedDomainName) {
        std::copy(domain.begin(), domain.end(), ReferencedDomainName);
        ReferencedDomainName[domain.size()] = 0;
    }
    *cchName = static_cast<DWORD>(name.size());
    *cchReferencedDomainName = static_cast<DWORD>(domain.size());
    if (peUse) *peUse = UseOfSid(sid);
    return TRUE;
}

}  // namespace samba
