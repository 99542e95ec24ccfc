/*
 * Holds one process-wide table from SID text to account name, filled by RememberAccount and read
 * by RememberedAccount under one mutex; entries are never removed.
 */
#include "account_names.h"

#include <map>
#include <mutex>

#include "platform/handles.h"
#include "platform/security.h"
#include "platform/wtext.h"

namespace samba {

namespace {

std::mutex g_mutex;
std::map<std::string, std::string> g_names;  // SID text -> account

}  // namespace

std::string SidBytes(const std::string& text)
{
    platform::LocalMemory<void> sid;
    if (!ConvertStringSidToSidW(FromUtf8(text).c_str(), sid.put())) return std::string();
    // The length is passed explicitly because a binary SID contains zero bytes.
    return std::string(static_cast<const char*>(sid.get()), GetLengthSid(sid.get()));
}

void RememberAccount(const std::string& sid, const std::string& account)
{
    if (sid.empty() || account.empty() || account == sid) return;
    std::lock_guard lock(g_mutex);
    // A later name for the same SID replaces the earlier one.
    g_names[sid] = account;
}

std::string RememberedAccount(const std::string& sid)
{
    std::lock_guard lock(g_mutex);
    const auto found = g_names.find(sid);
    return found != g_names.end() ? found->second : std::string();
}

}  // namespace samba
