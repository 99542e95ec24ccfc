// Samba's libsmbclient seen through plain C++ values: folder listings and
// the security descriptors of files and folders, by UNC path
// ("\\COMPUTER\SHARE\folder"), with Windows statuses.  libsmbclient logs on
// as the network calls do (netapi_client.h's AccountFor).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace samba {

struct FolderEntry {
    std::string name;
    uint32_t attributes = 0;  // FILE_ATTRIBUTE_*
    uint64_t size = 0;
    int64_t created = 0, accessed = 0, written = 0;  // seconds since 1970
};

// Every entry of the folder (with "." and ".." as the server lists them).
uint32_t ListFolder(const std::string& uncFolder, std::vector<FolderEntry>& entries);

struct AccessEntry {
    std::string sid;   // "S-1-5-..."
    std::string name;  // "DOMAIN\name", or the SID when the server knows no name
    uint8_t type = 0, flags = 0;
    uint32_t mask = 0;
};

struct SecurityRecord {
    uint16_t control = 0;
    std::string ownerSid, ownerName, groupSid, groupName;
    std::vector<AccessEntry> dacl;
};

uint32_t GetSecurity(const std::string& uncPath, SecurityRecord& security);

// "smb://COMPUTER/SHARE/folder" for "\\COMPUTER\SHARE\folder"; empty for a
// path that is not a UNC path of a share.
std::string SmbUrl(const std::string& uncPath);

// The parts of libsmbclient's descriptor text ("REVISION:1,CONTROL:0x8004,
// OWNER:...,GROUP:...,ACL:WHO:type/flags/mask,..."), numeric or with names.
struct DescriptorText {
    uint16_t control = 0;
    std::string owner, group;
    struct Entry {
        std::string who;
        uint8_t type = 0, flags = 0;
        uint32_t mask = 0;
    };
    std::vector<Entry> entries;
};
bool ParseDescriptorText(const std::string& text, DescriptorText& parsed);

}  // namespace samba
