// The calls of smb_client.h over libsmbclient.  Its context is per process
// and not safe for two threads at once: every call holds one lock.
#include <libsmbclient.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "netapi_client.h"
#include "settings.h"
#include "smb_client.h"

namespace samba {

namespace {

// Stands in when the server reports no attribute bits, so an entry's attributes are never 0.
constexpr uint32_t kAttributeNormal = 0x80;     // FILE_ATTRIBUTE_NORMAL

// Also guards the two start variables below, which Start reads and writes without a lock of its
// own.
std::mutex g_mutex;
bool g_started = false;
int g_startStatus = 0;

// libsmbclient asks, inside a call holding g_mutex, as whom to log on to a
// server: the account of the network calls (a connection made with
// credentials, else the logon file's; anonymous without either).
void Authenticate(const char* server, const char*, char* workgroup, int workgroupLength, char* user, int userLength,
                  char* password, int passwordLength)
{
    Logon account = AccountFor(server ? server : "");
    // snprintf cuts a text that is too long and still terminates it, so the library's buffers are
    // not overrun.
    const auto put = [](char* to, int room, const std::string& text) {
        if (room <= 0) return;
        std::snprintf(to, static_cast<size_t>(room), "%s", text.c_str());
    };
    // Without a domain the workgroup libsmbclient passed in stays as it is.
    if (!account.domain.empty()) put(workgroup, workgroupLength, account.domain);
    put(user, userLength, account.user);
    put(password, passwordLength, account.password);
    Wipe(account.password);
}

// Under g_mutex.
int Start()
{
    if (g_started) return g_startStatus;
    // Set before the attempt, so a failed start is remembered too: later calls get the same error
    // back and smbc_init is not run again.
    g_started = true;
    if (smbc_init(Authenticate, 0) < 0) {
        // Zero means started, so a failure that left errno at 0 is turned into EIO.
        g_startStatus = errno ? errno : EIO;
        return g_startStatus;
    }
    // A refused account is refused, as on Windows: no silent anonymous logon.
    smbc_setOptionNoAutoAnonymousLogin(smbc_set_context(nullptr), true);
    return g_startStatus;
}

// Windows' answer for what libsmbclient left in errno.
uint32_t StatusOf(int error)
{
    switch (error) {
        case ENOENT:
            return 3;  // ERROR_PATH_NOT_FOUND
        case ENOTDIR:
            return 267;  // ERROR_DIRECTORY
        case EACCES:
        case EPERM:
            return 5;  // ERROR_ACCESS_DENIED
        case ENODEV:
            return 67;  // ERROR_BAD_NET_NAME
        case ENOMEM:
            return 8;  // ERROR_NOT_ENOUGH_MEMORY
        default:
            return 53;  // ERROR_BAD_NETPATH: nothing answered as a file server
    }
}

uint32_t HexOrDecimal(const std::string& text)
{
    // Base 0 lets the prefix decide: 0x8004 gives 32772 and 10 gives 10. Text that is no number
    // gives 0.
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 0));
}

// The descriptor text of `url`, numeric or with names.
uint32_t DescriptorOf(const std::string& url, bool names, std::string& text)
{
    // The trailing plus asks for account names in place of SIDs; the rest of the descriptor text
    // has the same form.
    const char* attribute = names ? "system.nt_sec_desc.*+" : "system.nt_sec_desc.*";
    std::vector<char> buffer(4096);
    for (;;) {
        const int length = smbc_getxattr(url.c_str(), attribute, buffer.data(), buffer.size());
        if (length >= 0) {
            // Stops at the first zero, so the text is right whether or not the returned length
            // counts a terminator.
            text.assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
            return 0;
        }
        // ERANGE means the buffer is too small, and it grows fourfold from 4 KB. The size is
        // tested before growing, so the last attempt is made with 4 MB; any other error ends the
        // loop at once.
        if (errno != ERANGE || buffer.size() > (1u << 20)) return StatusOf(errno);
        buffer.resize(buffer.size() * 4);
    }
}

}  // namespace

std::string SmbUrl(const std::string& uncPath)
{
    if (uncPath.rfind("\\\\", 0) != 0) return std::string();
    std::string url = "smb://" + uncPath.substr(2);
    for (size_t i = 6; i < url.size(); ++i)
        if (url[i] == '\\') url[i] = '/';
    while (url.size() > 6 && url.back() == '/') url.pop_back();
    // At least a computer and a share.
    const size_t slash = url.find('/', 6);
    if (slash == std::string::npos || slash + 1 >= url.size()) return std::string();
    return url;
}

// Splits the text at commas and each part at its first colon. Unknown keys and parts without a
// colon are skipped, while a malformed ACL entry fails the whole text. Entries are appended in the
// order of the text, so the caller passes an empty parsed.
bool ParseDescriptorText(const std::string& text, DescriptorText& parsed)
{
    size_t start = 0;
    bool revision = false;
    // After the last part start is one past the size, which ends the loop. An empty text makes one
    // pass, finds nothing and returns false for lack of a revision.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(start, end - start);
        start = end + 1;
        const size_t colon = part.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = part.substr(0, colon), value = part.substr(colon + 1);
        if (key == "REVISION") {
            revision = true;
        } else if (key == "CONTROL") {
            parsed.control = static_cast<uint16_t>(HexOrDecimal(value));
        } else if (key == "OWNER") {
            parsed.owner = value;
        } else if (key == "GROUP") {
            parsed.group = value;
        } else if (key == "ACL") {
            // WHO:type/flags/mask; WHO may hold a colon of its own only
            // before the last one.
            const size_t last = value.rfind(':');
            // For S-1-5-32-544:0/3/0x1f01ff the last colon parts the SID from the numbers, giving
            // type 0, flags 3 and mask 0x1f01ff.
            if (last == std::string::npos) return false;
            DescriptorText::Entry entry;
            entry.who = value.substr(0, last);
            const std::string numbers = value.substr(last + 1);
            const size_t first = numbers.find('/'), second = numbers.find('/', first + 1);
            // If the first slash is missing, first + 1 wraps to 0 and the second search finds
            // nothing either, so both tests are safe to make after the searches.
            if (first == std::string::npos || second == std::string::npos) return false;
            entry.type = static_cast<uint8_t>(HexOrDecimal(numbers.substr(0, first)));
            entry.flags = static_cast<uint8_t>(HexOrDecimal(numbers.substr(first + 1, second - first - 1)));
            entry.mask = HexOrDecimal(numbers.substr(second + 1));
            parsed.entries.push_back(std::move(entry));
        }
    }
    // The revision serves as the sign that this was a descriptor text at all; its value is not
    // kept.
    return revision;
}

// Appends to entries without clearing them. The path is checked before the lock is taken, so a bad
// path costs no wait and does not start the library.
uint32_t ListFolder(const std::string& uncFolder, std::vector<FolderEntry>& entries)
{
    const std::string url = SmbUrl(uncFolder);
    if (url.empty()) return 161;  // ERROR_BAD_PATHNAME
    // Held until the function returns, because the records of smbc_readdirplus belong to the
    // library and are copied out below.
    std::lock_guard lock(g_mutex);
    if (int error = Start()) return StatusOf(error);
    const int folder = smbc_opendir(url.c_str());
    if (folder < 0) return StatusOf(errno);
    while (const libsmb_file_info* info = smbc_readdirplus(static_cast<unsigned>(folder))) {
        FolderEntry entry;
        entry.name = info->name ? info->name : "";
        entry.attributes = info->attrs ? info->attrs : kAttributeNormal;
        entry.size = info->size;
        entry.created = info->btime_ts.tv_sec;
        entry.accessed = info->atime_ts.tv_sec;
        entry.written = info->mtime_ts.tv_sec;
        entries.push_back(std::move(entry));
    }
    smbc_closedir(folder);
    return 0;
}

// Reads the descriptor twice, once with SIDs and once with names, and joins the two by position.
// Control, type, flags and mask come from the SID form; the other supplies only names.
uint32_t GetSecurity(const std::string& uncPath, SecurityRecord& security)
{
    const std::string url = SmbUrl(uncPath);
    if (url.empty()) return 161;  // ERROR_BAD_PATHNAME
    std::lock_guard lock(g_mutex);
    if (int error = Start()) return StatusOf(error);
    std::string numeric, named;
    if (uint32_t status = DescriptorOf(url, false, numeric)) return status;
    if (uint32_t status = DescriptorOf(url, true, named)) return status;
    DescriptorText sids, names;
    // Joining by position needs equally long lists. A differing count, as when the descriptor
    // changes between the two reads, is refused before security is touched.
    if (!ParseDescriptorText(numeric, sids) || !ParseDescriptorText(named, names) ||
        sids.entries.size() != names.entries.size())
        return 1338;  // ERROR_INVALID_SECURITY_DESCR
    security.control = sids.control;
    security.ownerSid = sids.owner;
    security.ownerName = names.owner;
    security.groupSid = sids.group;
    security.groupName = names.group;
    for (size_t i = 0; i < sids.entries.size(); ++i)
        security.dacl.push_back(AccessEntry{sids.entries[i].who, names.entries[i].who, sids.entries[i].type,
                                            sids.entries[i].flags, sids.entries[i].mask});
    return 0;
}

}  // namespace samba
