// The host's and the tests' handle on the simulated network.
#include "buffers.h"
#include "handle_table.h"
#include "installation.h"
#include "network.h"
#include "platform/wtext.h"

namespace sim {

// A null network throws before Install is reached, so a failed call leaves the present
// installation as it was.
void InstallNetwork(std::shared_ptr<const Network> network)
{
    if (!network) throw std::invalid_argument("InstallNetwork: no network");
    Install(std::move(network));
}

// An empty string means success. Only LoadError is turned into text; other exceptions pass through
// to the caller.
std::string LoadAndInstallNetwork(const std::string& path)
{
    try {
        InstallNetwork(LoadNetworkFile(path));
        return std::string();
    } catch (const LoadError& error) {
        return error.what();
    }
}

void ResetNetwork() { Uninstall(); }

NetworkSummary DescribeNetwork()
{
    // Holding the pointer in a local keeps the network alive while its fields are read.
    auto network = CurrentNetwork();
    NetworkSummary summary;
    summary.source = network->source;
    summary.domains = network->domains.size();
    summary.computers = network->computers.size();
    summary.localComputer = ToUtf8(network->Local().name);
    return summary;
}

Outstanding OutstandingResources()
{
    // The four counts are read one after another, so they are not a single snapshot if other
    // threads allocate or release meanwhile.
    Outstanding outstanding;
    outstanding.netApiBuffers = LiveBuffers(BufferKind::Net);
    outstanding.lsaBuffers = LiveBuffers(BufferKind::Lsa);
    outstanding.localBlocks = LiveBuffers(BufferKind::Local);
    outstanding.handles = OpenHandleCount();
    return outstanding;
}

}  // namespace sim
