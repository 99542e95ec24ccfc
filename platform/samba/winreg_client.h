// A remote computer's registry over the winreg pipe (Samba's public
// DCE/RPC client with call structures written from the interface's
// published definition), seen through plain C++ values with Windows
// statuses.  A key holds its pipe; the keys opened below it share it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace samba {

class RegistryKey;
// Releases a key's memory only; CloseRegistryKey closes it on the server too.
struct RegistryKeyDeleter {
    void operator()(RegistryKey* key) const;
};
using RegistryKeyPtr = std::unique_ptr<RegistryKey, RegistryKeyDeleter>;

// HKEY_LOCAL_MACHINE (`users` false) or HKEY_USERS of `server`.
uint32_t ConnectRegistry(const std::string& server, bool users, RegistryKeyPtr& key);
uint32_t OpenRegistryKey(RegistryKey& parent, const std::string& path, uint32_t access,
                         RegistryKeyPtr& key);
uint32_t EnumRegistryKey(RegistryKey& key, uint32_t index, std::string& name, uint64_t& written);
// `data` as the wire carries it (texts in UTF-16LE with their terminator).
uint32_t EnumRegistryValue(RegistryKey& key, uint32_t index, std::string& name, uint32_t& type,
                           std::vector<uint8_t>& data);
uint32_t QueryRegistryValue(RegistryKey& key, const std::string& name, uint32_t& type, std::vector<uint8_t>& data);

struct RegistryKeyInfo {
    uint32_t subkeys = 0, maxSubkeyLength = 0, maxClassLength = 0, values = 0, maxValueNameLength = 0,
             maxValueLength = 0, securityLength = 0;
    uint64_t written = 0;
};
uint32_t QueryRegistryKeyInfo(RegistryKey& key, RegistryKeyInfo& info);
uint32_t GetRegistryKeySecurity(RegistryKey& key, uint32_t information, std::vector<uint8_t>& descriptor);

// Closes the key on the server (the pipe goes with the last key).
void CloseRegistryKey(RegistryKeyPtr key);

}  // namespace samba
