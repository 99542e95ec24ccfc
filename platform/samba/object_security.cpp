// GetNamedSecurityInfoW for other computers' registry keys (over winreg)
// and for files and folders on UNC paths: the descriptor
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
#include "winreg_client.h"

namespace samba {

// The kind is read off the SID text alone, without a lookup. For a domain SID the last number
// decides: S-1-5-21-1-2-3-513 gives SidTypeGroup, the same SID ending in 1105 gives SidTypeUser,
// and S-1-1-0 has already left as a well-known group. std::stoul throws when no digits follow the
// last dash, so the argument must be well-formed SID text.
SID_NAME_USE UseOfSid(const std::string& sid)
{
    if (sid.rfind("S-1-5-32-", 0) == 0) return SidTypeAlias;
    if (sid.rfind("S-1-5-21-", 0) != 0) return SidTypeWellKnownGroup;
    const unsigned long rid = std::stoul(sid.substr(sid.rfind('-') + 1));
    // The domain's own groups (Domain Admins 512 ... Enterprise Read-only Domain Controllers 527).
    return rid >= 512 && rid <= 527 ? SidTypeGroup : SidTypeUser;
}

namespace {

// A self-relative descriptor as GetNamedSecurityInfoW hands it out: one
// LocalAlloc block, the parts' pointers into it.
DWORD HandOutDescriptor(const std::string& block, PSID* ppsidOwner, PSID* ppsidGroup, PACL* ppDacl, PACL* ppSacl,
                        PSECURITY_DESCRIPTOR* ppSecurityDescriptor)
{
    SECURITY_DESCRIPTOR_RELATIVE header{};
    if (block.size() < sizeof header) return ERROR_INVALID_SECURITY_DESCR;
    std::memcpy(&header, block.data(), sizeof header);
    // An offset of zero stands for an absent part. It passes this test because the block holds at
    // least the header, and it becomes a null pointer below.
    for (DWORD offset : {header.Owner, header.Group, header.Dacl, header.Sacl})
        if (offset >= block.size()) return ERROR_INVALID_SECURITY_DESCR;
    // The caller owns this single block and releases it with LocalFree. The owner, group and list
    // pointers point into it, so they end with it.
    void* descriptor = LocalAlloc(LMEM_FIXED, block.size());
    if (!descriptor) return ERROR_NOT_ENOUGH_MEMORY;
    std::memcpy(descriptor, block.data(), block.size());
    auto* bytes = static_cast<BYTE*>(descriptor);
    if (ppsidOwner) *ppsidOwner = header.Owner ? bytes + header.Owner : nullptr;
    if (ppsidGroup) *ppsidGroup = header.Group ? bytes + header.Group : nullptr;
    if (ppDacl) *ppDacl = header.Dacl ? reinterpret_cast<PACL>(bytes + header.Dacl) : nullptr;
    if (ppSacl) *ppSacl = header.Sacl ? reinterpret_cast<PACL>(bytes + header.Sacl) : nullptr;
    *ppSecurityDescriptor = descriptor;
    return ERROR_SUCCESS;
}

// "\\COMPUTER\MACHINE\path" or "\\COMPUTER\USERS\path": the key's descriptor over winreg.
DWORD RegistryKeySecurity(const std::string& name, SECURITY_INFORMATION information, std::string& block)
{
    // Searching from position 2 skips the leading backslashes. For \\PC\MACHINE\SOFTWARE\X, root
    // is 4 and path is 12, which gives server PC, hive MACHINE and subkey SOFTWARE\X. A name that
    // ends after the hive leaves the subkey empty.
    const size_t root = name.find('\\', 2);
    if (root == std::string::npos) return ERROR_INVALID_PARAMETER;
    const size_t path = name.find('\\', root + 1);
    const std::string server = name.substr(2, root - 2);
    const std::string hive = name.substr(root + 1, path == std::string::npos ? std::string::npos : path - root - 1);
    const std::string subkey = path == std::string::npos ? std::string() : name.substr(path + 1);
    const bool users = EqualsNoCase(FromUtf8(hive), FromUtf8("USERS"));
    if (!users && !EqualsNoCase(FromUtf8(hive), FromUtf8("MACHINE"))) return ERROR_INVALID_PARAMETER;
    RegistryKeyPtr top, key;
    if (uint32_t status = ConnectRegistry(server, users, top)) return status;
    uint32_t status = OpenRegistryKey(*top, subkey, READ_CONTROL, key);
    if (status == 0) {
        std::vector<uint8_t> descriptor;
        status = GetRegistryKeySecurity(*key, information, descriptor);
        block.assign(descriptor.begin(), descriptor.end());
        CloseRegistryKey(std::move(key));
    }
    // The connection is closed after the key that was opened through it, and also when opening
    // failed, which is why the status is returned only at the end.
    CloseRegistryKey(std::move(top));
    return status;
}

}  // namespace

DWORD WINAPI NamedSecurityInfo(LPCWSTR pObjectName, SE_OBJECT_TYPE ObjectType, SECURITY_INFORMATION SecurityInfo,
                               PSID* ppsidOwner, PSID* ppsidGroup, PACL* ppDacl, PACL* ppSacl,
                               PSECURITY_DESCRIPTOR* ppSecurityDescriptor)
{
    // The tests stop at the first mismatch, so an empty name is not read past its terminator.
    const bool unc = pObjectName && pObjectName[0] == '\\' && pObjectName[1] == '\\';
    if (ObjectType == SE_REGISTRY_KEY && unc && ppSecurityDescriptor) {
        *ppSecurityDescriptor = nullptr;
        std::string block;
        if (const DWORD status = RegistryKeySecurity(ToUtf8(pObjectName), SecurityInfo, block)) return status;
        return HandOutDescriptor(block, ppsidOwner, ppsidGroup, ppDacl, ppSacl, ppSecurityDescriptor);
    }
    // A registry request without a descriptor pointer lands here too, because the branch above
    // requires one; a UNC file request without one is refused just below.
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
            // An entry whose SID yields no bytes is left out before count is raised, so the count
            // in the list header matches the entries really written.
            if (sid.empty()) continue;
            // The size covers the 4-byte header, the 4-byte mask and the SID: with a 28-byte
            // domain account SID the entry is 36 bytes long. Readers step from entry to entry by
            // this size.
            ACE_HEADER header{entry.type, entry.flags, static_cast<WORD>(sizeof(ACE_HEADER) + sizeof(DWORD) + sid.size())};
            aces.append(reinterpret_cast<const char*>(&header), sizeof header);
            aces.append(reinterpret_cast<const char*>(&entry.mask), sizeof entry.mask);
            aces += sid;
            ++count;
            RememberAccount(entry.sid, entry.name);
        }
    }
    // Owner and group names are remembered even when the caller did not ask for those parts, so a
    // later AccountOfSid can use them.
    RememberAccount(security.ownerSid, security.ownerName);
    RememberAccount(security.groupSid, security.groupName);

    SECURITY_DESCRIPTOR_RELATIVE header{};
    header.Revision = SECURITY_DESCRIPTOR_REVISION;
    header.Control = static_cast<WORD>((security.control & SE_DACL_PROTECTED) | SE_SELF_RELATIVE);
    // Space for the header comes first, so the block's size at any moment is the offset of the
    // next part. With 28-byte owner and group SIDs, the owner lies at 20, the group at 48 and the
    // access list at 76.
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
        // The list size includes its own 8-byte header: two entries of 36 bytes make 80. With no
        // entries the header is still written, so the present flag has a list behind it.
        ACL acl{ACL_REVISION, 0, static_cast<WORD>(sizeof(ACL) + aces.size()), count, 0};
        block.append(reinterpret_cast<const char*>(&acl), sizeof acl);
        block += aces;
    }
    // The header is copied in last because its offsets and control bits are complete only now.
    std::memcpy(block.data(), &header, sizeof header);
    return HandOutDescriptor(block, ppsidOwner, ppsidGroup, ppDacl, ppSacl, ppSecurityDescriptor);
}

// Names remembered from descriptors come first, then the simulated network's answer for the given
// computer, then its answer for this computer. A remembered name is copied out here under the size
// rules of LookupAccountSidW.
BOOL WINAPI AccountOfSid(LPCWSTR lpSystemName, PSID Sid, LPWSTR Name, LPDWORD cchName, LPWSTR ReferencedDomainName,
                         LPDWORD cchReferencedDomainName, PSID_NAME_USE peUse)
{
    platform::LocalMemory<WCHAR> text;
    std::string sid, account;
    if (Sid && ConvertSidToStringSidW(Sid, text.put())) {
        sid = ToUtf8(text.get());
        account = RememberedAccount(sid);
    }
    if (account.empty()) {
        if (sim_LookupAccountSidW(lpSystemName, Sid, Name, cchName, ReferencedDomainName, cchReferencedDomainName,
                                  peUse))
            return TRUE;
        // A well-known SID (Everyone, SYSTEM, BUILTIN\Administrators) names
        // the same account on every computer: this one's lookup knows it
        // when the simulated network does not know the computer asked.
        const DWORD failed = GetLastError();
        // A domain SID has no meaning on another computer, so it gets no second try. Nor does a
        // short buffer: there the account was found, and the caller needs that error and the sizes
        // already reported. The error code is set again so that it is the one the caller sees.
        if (sid.empty() || sid.rfind("S-1-5-21-", 0) == 0 || failed == ERROR_INSUFFICIENT_BUFFER) {
            SetLastError(failed);
            return FALSE;
        }
        return sim_LookupAccountSidW(nullptr, Sid, Name, cchName, ReferencedDomainName, cchReferencedDomainName,
                                     peUse);
    }
    if (!cchName || !cchReferencedDomainName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const size_t slash = account.find('\\');
    const WString domain = FromUtf8(slash == std::string::npos ? "" : account.substr(0, slash));
    const WString name = FromUtf8(slash == std::string::npos ? account : account.substr(slash + 1));
    // Sizes count the terminator on the way in and when the buffer is too short, but not on
    // success. For DOM\alice the caller must offer 6 and 4 characters and gets back 5 and 3. A
    // missing domain buffer is accepted only when the domain is empty.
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
