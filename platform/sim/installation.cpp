/*
 * Holds the one installation that the simulated calls answer from, and the connections made within
 * it. The first request loads the network the environment names, or else a network of just this
 * computer, and later requests share the result until Install replaces it or Uninstall drops it.
 * One mutex guards the shared pointer and each installation has another for its connections, so a
 * caller that still holds a replaced installation keeps working with that one.
 */
#include "installation.h"

#include <cstdio>
#include <cstdlib>

#include "network.h"

namespace sim {

namespace {

std::mutex g_mutex;
std::shared_ptr<Installation> g_current;

std::shared_ptr<const Network> LoadFromEnvironment()
{
    const char* path = std::getenv("CORVANE_NETWORK");
    if (path && *path) {
        try {
            return LoadNetworkFile(path);
        } catch (const LoadError& error) {
            // The calls have no way to report this; the host checks the file
            // up front (--network) and says so there.
            std::fprintf(stderr, "%s\nUsing a network that holds only this computer.\n", error.what());
        }
    }
    // An unset or empty variable comes here too, not only a file that failed to load.
    return ParseNetwork("{}", "this computer only");
}

}  // namespace

bool Installation::Granted(uint32_t computer) const
{
    std::lock_guard lock(m_mutex);
    for (const Connection& connection : m_connections)
        if (connection.computer == computer && connection.granted) return true;
    return false;
}

// Takes the first connection to the computer in list order, whatever its share and whether or not
// it was granted; `user` is left untouched when there is none.
bool Installation::ConnectedAs(uint32_t computer, WString& user) const
{
    std::lock_guard lock(m_mutex);
    for (const Connection& connection : m_connections) {
        if (connection.computer == computer) {
            user = connection.user;
            return true;
        }
    }
    return false;
}

void Installation::AddConnection(Connection connection)
{
    std::lock_guard lock(m_mutex);
    for (Connection& existing : m_connections) {
        // Computer and share together identify a connection. Connecting again replaces user and
        // grant in place, so the list never holds the same pair twice and RemoveConnection can
        // stop at its first match.
        if (existing.computer == connection.computer && existing.share == connection.share) {
            existing = std::move(connection);
            return;
        }
    }
    m_connections.push_back(std::move(connection));
}

bool Installation::RemoveConnection(uint32_t computer, const WString& share)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        // Shares are compared exactly, so the caller must pass the upper-case form that was
        // stored.
        if (it->computer == computer && it->share == share) {
            m_connections.erase(it);
            return true;
        }
    }
    return false;
}

std::shared_ptr<Installation> CurrentInstallation()
{
    {
        std::lock_guard lock(g_mutex);
        if (g_current) return g_current;
    }
    // Loading may take a while for a large network; other threads wait for
    // the same result rather than load it twice.
    static std::mutex loadMutex;
    std::lock_guard loading(loadMutex);
    {
        std::lock_guard lock(g_mutex);
        if (g_current) return g_current;
    }
    auto installation = std::make_shared<Installation>(LoadFromEnvironment());
    std::lock_guard lock(g_mutex);
    // Loading holds only loadMutex, so Install may have set a network in the meantime; that one
    // wins and the one just loaded is dropped.
    if (!g_current) g_current = std::move(installation);
    return g_current;
}

void Install(std::shared_ptr<const Network> network)
{
    auto installation = std::make_shared<Installation>(std::move(network));
    std::lock_guard lock(g_mutex);
    g_current = std::move(installation);
}

// The next CurrentInstallation call loads from the environment again.
void Uninstall()
{
    std::lock_guard lock(g_mutex);
    g_current.reset();
}

}  // namespace sim
