// A computer's server service over the srvsvc pipe (Samba's public DCE/RPC
// client, call structures declared from the published srvsvc interface
// definition): the shares with their security descriptors and the
// sessions, which libnetapi does not answer, seen through plain C++ values
// with Windows statuses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "descriptor_bytes.h"
#include "netapi_client.h"

namespace samba {

struct SecuredShare {
    ShareRecord share;
    std::string password;
    std::vector<uint8_t> descriptor;  // self-relative, as Windows hands it out; empty when the share has none
};

// Every share at level 502; `sids` gets the SIDs their descriptors name.
uint32_t ListSecuredShares(const std::string& server, std::vector<SecuredShare>& shares,
                           std::vector<SidBinary>& sids);
// One share at `level` (0, 1, 2 or 502): the fields of that level are set.
uint32_t GetSecuredShare(const std::string& server, const std::string& name, uint32_t level, SecuredShare& share,
                         std::vector<SidBinary>& sids);

struct SessionRecord {
    std::string client, user, clientType, transport;
    uint32_t opens = 0, seconds = 0, idleSeconds = 0, flags = 0;
};

// The sessions open on the server, those of `client` and `user` when they
// are not empty.
uint32_t ListSessions(const std::string& server, const std::string& client, const std::string& user,
                      std::vector<SessionRecord>& sessions);

}  // namespace samba
