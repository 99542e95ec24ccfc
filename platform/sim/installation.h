// The network the calls answer from, with the connections made to its
// computers during this process.  Installing or resetting a network starts
// a new installation, so connections never outlive the network they were
// made in.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "model.h"

namespace sim {

struct Connection {
    uint32_t computer;
    WString share;  // upper case
    WString user;
    bool granted;  // made with credentials the computer accepts
};

class Installation {
public:
    explicit Installation(std::shared_ptr<const Network> network) : m_network(std::move(network)) {}

    const std::shared_ptr<const Network>& network() const { return m_network; }

    // Whether a connection to `computer` lets its calls through.
    bool Granted(uint32_t computer) const;
    // The user of an existing connection to `computer`, if any.
    bool ConnectedAs(uint32_t computer, WString& user) const;
    void AddConnection(Connection connection);
    bool RemoveConnection(uint32_t computer, const WString& share);

private:
    std::shared_ptr<const Network> m_network;
    mutable std::mutex m_mutex;
    std::vector<Connection> m_connections;
};

// The current installation; the first call loads CORVANE_NETWORK.
std::shared_ptr<Installation> CurrentInstallation();
inline std::shared_ptr<const Network> CurrentNetwork() { return CurrentInstallation()->network(); }

void Install(std::shared_ptr<const Network> network);
void Uninstall();

}  // namespace sim
