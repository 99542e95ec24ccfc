// The calls of netapi_client.h over Samba's libnetapi.  libnetapi keeps one
// context per process and is not safe to call from two threads at once, so
// every call here holds one lock; the context starts at the first call,
// with the logon of settings.h.
#include <stdint.h>  // netapi.h uses the fixed-width types without including them
#include <netapi.h>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "netapi_client.h"
#include "settings.h"

namespace samba {

namespace {

// Wraps libnetapi's C calls in functions that fill plain records and return a Windows status, 0
// for success. A request takes g_mutex, lets Prepare start libnetapi and set the account for that
// computer, passes the call's status through Finish, and copies the data out before its Buffer
// frees it. Longer lists are read page by page until the server has no more. Accounts are kept per
// computer under its upper-case name; UseAccount and ForgetAccount change them, and the next
// Prepare takes them up. The internal helpers take no lock and rely on the caller's.
constexpr uint32_t kMoreData = 234;        // ERROR_MORE_DATA
constexpr uint32_t kLogonFailure = 1326;   // ERROR_LOGON_FAILURE
constexpr uint32_t kBadNetPath = 53;       // ERROR_BAD_NETPATH
constexpr uint32_t kCannotConnect = 1003;  // what libnetapi answers when it cannot connect or log on
constexpr uint32_t kEverything = 0xFFFFFFFF;  // MAX_PREFERRED_LENGTH

// WKSTA_INFO_100 as libnetapi hands it out (its header does not declare it).
struct WorkstationInfo100 {
    // The order and widths must match the memory libnetapi returns, because the buffer is read
    // through this type by a plain cast. Moving a field would make the pointers read as garbage.
    uint32_t wki100_platform_id;
    const char* wki100_computername;
    const char* wki100_langroup;
    uint32_t wki100_ver_major;
    uint32_t wki100_ver_minor;
};

// Samba's anonymous credentials (libsamba-credentials; its header cannot
// be included beside netapi.h, both define struct GUID).
extern "C" struct cli_credentials* cli_credentials_init_anon(void* mem_ctx);
// libnetapi keeps the SAMR handles of the last computer it asked in its
// context, whichever computer is asked next; this closes them (exported,
// though its header leaves it out).
extern "C" void libnetapi_samr_free(struct libnetapi_ctx* ctx);

// Not recursive: a public function here that called another one while holding it would deadlock.
std::mutex g_mutex;
// Says that a start was tried, not that it worked; g_startStatus holds the outcome.
bool g_started = false;
uint32_t g_startStatus = 0;
struct libnetapi_ctx* g_context = nullptr;
Logon g_default;                          // the logon file's, or anonymous (no user)
std::map<std::string, Logon> g_accounts;  // by server, upper case: the connections made with credentials
std::map<std::string, Logon> g_sessions;  // by server: the account libnetapi's open connection was made as
// Points to g_default or into g_accounts. Map entries do not move when others are added, so it
// stays valid until its own entry is erased. Null makes the next Prepare set the account again.
const Logon* g_current = nullptr;         // the account libnetapi holds now
std::string g_lastServer;                 // the computer libnetapi asked last (Key)

// The comparison is exact, case included. User names that differ only in case count as two
// accounts.
bool SameAccount(const Logon& a, const Logon& b)
{
    return a.user == b.user && a.domain == b.domain && a.password == b.password;
}

// DC1 and dc1 share one entry, but a short name and a full one, or a name and an address, do not.
// The cast to unsigned char matters because toupper is undefined for the negative values that
// non-ASCII bytes can have.
std::string Key(const std::string& server)
{
    std::string key = server;
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

// Under g_mutex.
uint32_t Start()
{
    if (g_started) return g_startStatus;
    // Set before the attempt, so a failed start is not repeated: later calls get the same status
    // at once.
    g_started = true;
    g_startStatus = libnetapi_init(&g_context);
    if (g_startStatus != 0) {
        std::fprintf(stderr, "samba backend: libnetapi cannot start (status %u)\n", g_startStatus);
        return g_startStatus;
    }
    std::string refusal;
    // A false return without a message means there is no logon file to use, and the anonymous
    // logon stands. With a message the file was there but refused, and requests then fail instead
    // of quietly going out as anonymous.
    if (!ReadLogon(g_default, refusal) && !refusal.empty()) {
        std::fprintf(stderr, "samba backend: %s\n", refusal.c_str());
        g_startStatus = kLogonFailure;
    }
    return g_startStatus;
}

// Starts libnetapi and makes it hold the account for `server`: the one a
// connection to it was made with, else the default.
uint32_t Prepare(const std::string& server)
{
    if (uint32_t status = Start()) return status;
    // Another computer's SAMR would be sent the handles of the last one
    // (and answer with a fault libnetapi reports as access denied).
    if (Key(server) != g_lastServer) {
        libnetapi_samr_free(g_context);
        g_lastServer = Key(server);
    }
    // Looked up on each request, so a connection added or dropped since the last one takes effect
    // here.
    const auto connected = g_accounts.find(Key(server));
    const Logon& account = connected != g_accounts.end() ? connected->second : g_default;
    // Compared by value: moving between two computers with the same account needs no new
    // credentials.
    if (g_current && SameAccount(*g_current, account)) return 0;
    if (account.user.empty()) {
        // Without a user libnetapi would take the Linux user's name and
        // prompt for a password: the anonymous logon instead.
        libnetapi_set_creds(g_context, cli_credentials_init_anon(g_context));
    } else {
        libnetapi_set_username(g_context, account.user.c_str());
        libnetapi_set_password(g_context, account.password.c_str());
        if (!account.domain.empty()) libnetapi_set_workgroup(g_context, account.domain.c_str());
    }
    // Keeps the address, not a copy. Code that changes or erases the account behind it must
    // therefore reset g_current first, as UseAccount and ForgetAccount do.
    g_current = &account;
    return 0;
}

// Whether something answers on the SMB port of `server` within a few seconds.
bool Answers(const std::string& server)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // The address family is left open, so both IPv4 and IPv6 addresses are tried. A name that does
    // not resolve counts as no answer.
    if (getaddrinfo(server.c_str(), "445", &hints, &found) != 0 || !found) return false;
    bool answered = false;
    for (const addrinfo* address = found; address && !answered; address = address->ai_next) {
        // Non-blocking, so that connect returns at once and poll limits the wait. A blocking
        // connect to a silent host could hang far longer, with g_mutex held.
        const int socket = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK, address->ai_protocol);
        if (socket < 0) continue;
        if (connect(socket, address->ai_addr, address->ai_addrlen) == 0) {
            answered = true;
        } else if (errno == EINPROGRESS) {
            pollfd wait{socket, POLLOUT, 0};
            int error = 0;
            socklen_t length = sizeof error;
            // A refused connection also makes the socket writable, so poll alone is not enough;
            // SO_ERROR is 0 only if the connection was made. The 3000 ms apply to each address, so
            // a name with two silent ones takes about 6 seconds.
            answered = poll(&wait, 1, 3000) == 1 && getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
                       error == 0;
        }
        close(socket);
    }
    freeaddrinfo(found);
    return answered;
}

// libnetapi answers every failed connection with one status; Windows tells
// a computer that is not there from one that refused the account.  Also
// remembers the account of a connection libnetapi now keeps open.
uint32_t Finish(const std::string& server, uint32_t status)
{
    // Any other status, even an error, is taken to mean that the computer was reached, so the
    // account in use is recorded for UseAccount to compare with.
    if (status != kCannotConnect) {
        if (g_current) g_sessions[Key(server)] = *g_current;
        return status;
    }
    // The probe runs only after a failed connection, so successful calls pay nothing for it. A
    // computer that answers on the port must have refused the logon.
    return Answers(server) ? kLogonFailure : kBadNetPath;
}

// libnetapi leaves absent texts null, and building a std::string from a null pointer is undefined.
std::string Text(const char* text) { return text ? text : ""; }

// An account that never expires holds the largest NT time, which libnetapi
// converts to seconds and cuts to 32 bits (a day in 1975); Windows answers
// TIMEQ_FOREVER.
uint32_t ExpiryTime(uint32_t seconds)
{
    constexpr int64_t kSecondsTo1970 = 11644473600;
    // The largest time is 922337203685 seconds after 1601, or 910692730085 after 1970. Cut to 32
    // bits that leaves 159663333, the value compared below. An account that really expires at that
    // second in 1975 would also read as never expiring.
    constexpr uint32_t kNeverCut = static_cast<uint32_t>(INT64_C(0x7FFFFFFFFFFFFFFF) / 10000000 - kSecondsTo1970);
    constexpr uint32_t kForever = 0xFFFFFFFF;
    return seconds == kNeverCut ? kForever : seconds;
}

// Holds a buffer of libnetapi until the scope ends.
class Buffer {
public:
    Buffer() = default;
    // A copy would free the same memory twice.
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer()
    {
        if (m_data) NetApiBufferFree(m_data);
    }
    // Frees what is held before giving out the address, so a Buffer can be filled again without a
    // leak. Pointers obtained earlier through as() are invalid from then on.
    uint8_t** put()
    {
        if (m_data) NetApiBufferFree(m_data);
        m_data = nullptr;
        return &m_data;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    // An unchecked cast: the caller must name the type that matches the level it asked for. Gives
    // null when the call filled nothing.
    template <typename Record>
    const Record* as() const
    {
        return reinterpret_cast<const Record*>(m_data);
    }

private:
    uint8_t* m_data = nullptr;
};

// Follows a resumable enumeration of libnetapi to its end, handing each
// record to `each`.
template <typename Record, typename Call, typename Each>
uint32_t ReadAll(const std::string& server, Call call, Each each)
{
    // Lives outside the loop because libnetapi writes into it where the next page starts;
    // resetting it would read the first page forever.
    uint32_t resume = 0;
    for (;;) {
        // One per page, so each page is freed before the next is fetched, and `each` has to copy
        // whatever it keeps.
        Buffer buffer;
        uint32_t read = 0, total = 0;
        const uint32_t status = Finish(server, call(buffer.put(), &read, &total, &resume));
        // More data is a normal result here, not a failure. On a real error the records of earlier
        // pages have already been handed over, so a caller's list may be partly filled.
        if (status != 0 && status != kMoreData) return status;
        for (uint32_t i = 0; i < read && buffer.as<Record>(); ++i) each(buffer.as<Record>()[i]);
        if (status == 0) return 0;
        if (read == 0) return kMoreData;  // more announced, nothing given: asking again gets nothing again
    }
}

}  // namespace

// Registers the account that later requests to this computer will use, without connecting. False
// means that an open connection was made as someone else, and then nothing is changed.
bool UseAccount(const std::string& server, const Logon& account)
{
    std::lock_guard lock(g_mutex);
    // libnetapi keeps a connection it made, with the account it was made as.
    const auto session = g_sessions.find(Key(server));
    if (session != g_sessions.end() && !SameAccount(session->second, account)) return false;
    Logon& stored = g_accounts[Key(server)];
    // The entry is about to be overwritten in place. If g_current still pointed at it, Prepare
    // would compare the new account with itself, find no difference and leave libnetapi with the
    // old one.
    if (g_current == &stored) g_current = nullptr;
    Wipe(stored.password);
    stored = account;
    return true;
}

// Returns a copy, since a reference could change or vanish once the lock is released.
Logon AccountFor(const std::string& server)
{
    std::lock_guard lock(g_mutex);
    // Its status is not looked at: without a usable logon file the default has no user, which
    // stands for anonymous.
    Start();  // reads the logon file
    const auto connected = g_accounts.find(Key(server));
    return connected != g_accounts.end() ? connected->second : g_default;
}

bool ForgetAccount(const std::string& server)
{
    std::lock_guard lock(g_mutex);
    const auto connected = g_accounts.find(Key(server));
    if (connected == g_accounts.end()) return false;
    // Must come before the erase, which would leave the pointer dangling.
    if (g_current == &connected->second) g_current = nullptr;
    Wipe(connected->second.password);
    g_accounts.erase(connected);
    return true;
}

uint32_t GetServer(const std::string& server, uint32_t level, ServerRecord& record)
{
    std::lock_guard lock(g_mutex);
    if (uint32_t status = Prepare(server)) return status;
    Buffer buffer;
    // Any level but 100 is asked as 101, matching the two record types read below.
    const uint32_t status = Finish(server, NetServerGetInfo(server.c_str(), level == 100 ? 100 : 101, buffer.put()));
    if (status != 0) return status;
    // At this level the version, type and comment of the caller's record are left untouched.
    if (level == 100) {
        // Refers into the buffer, so it is good only until the function returns; Text copies the
        // strings out.
        const SERVER_INFO_100& info = *buffer.as<SERVER_INFO_100>();
        record.platformId = info.sv100_platform_id;
        record.name = Text(info.sv100_name);
        return 0;
    }
    const SERVER_INFO_101& info = *buffer.as<SERVER_INFO_101>();
    record.platformId = info.sv101_platform_id;
    record.name = Text(info.sv101_name);
    record.major = info.sv101_version_major;
    record.minor = info.sv101_version_minor;
    record.type = info.sv101_type;
    record.comment = Text(info.sv101_comment);
    return 0;
}

uint32_t GetWorkstation(const std::string& server, WorkstationRecord& record)
{
    std::lock_guard lock(g_mutex);
    if (uint32_t status = Prepare(server)) return status;
    Buffer buffer;
    const uint32_t status = Finish(server, NetWkstaGetInfo(server.c_str(), 100, buffer.put()));
    if (status != 0) return status;
    const WorkstationInfo100& info = *buffer.as<WorkstationInfo100>();
    record.platformId = info.wki100_platform_id;
    record.computer = Text(info.wki100_computername);
    record.langroup = Text(info.wki100_langroup);
    record.major = info.wki100_ver_major;
    record.minor = info.wki100_ver_minor;
    return 0;
}

uint32_t GetDcName(const std::string& server, const std::string& domain, std::string& name)
{
    std::lock_guard lock(g_mutex);
    if (uint32_t status = Prepare(server)) return status;
    Buffer buffer;
    // An empty domain is sent as null, which asks for the controller of the computer's own domain.
    const uint32_t status =
        Finish(server, NetGetDCName(server.c_str(), domain.empty() ? nullptr : domain.c_str(), buffer.put()));
    if (status != 0) return status;
    // The buffer holds the text itself rather than a record, hence the cast to char.
    name = Text(buffer.as<char>());
    return 0;
}

// Appends to the list without clearing it. Level 0 gives names only, so the comment is empty and
// the flags and id are 0. The filter selects the kind of account, and machine accounts keep their
// trailing dollar sign.
uint32_t ListUsers(const std::string& server, uint32_t filter, std::vector<AccountRecord>& users)
{
    std::lock_guard lock(g_mutex);
    if (uint32_t status = Prepare(server)) return status;
    return ReadAll<USER_INFO_0>(
        server,
        [&](uint8_t** buffer, uint32_t* read, uint32_t* total, uint32_t* resume) {
            return NetUserEnum(server.c_str(), 0, filter, buffer, kEverything, read, total, resume);
        },
        [&](const USER_INFO_0& user) { users.push_back(AccountRecord{Text(user.usri0_name), {}, 0, 0}); });
}

uint32_t GetUser(const std::string& server, const std::string& user, UserRecord& record)
{
    std::lock_guard lock(g_mutex);
    if (uint32_t status = Prepare(server)) return status;
    Buffer buffer;
    const uint32_t status = Finish(server, NetUserGetInfo(server.c_str(), user.c_str(), 3, buffer.put()));
    if (status != 0) return status;
    const USER_INFO_3& info = *buffer.as<USER_INFO_3>();
    record.name = Text(info.usri3_name);
    record.passwordAge = info.usri3_password_age;
    record.privilege = info.usri3_priv;
    record.homeDir = Text(info.usri3_home_dir);
    record.comment = Text(info.usri3_comment);
    record.flags = info.usri3_flags;
    record.scriptPath = Text(info.usri3_script_path);
    record.authFlags = info.usri3_auth_flags;
    record.fullName = Text(info.usri3_full_name);
    record.userComment = Text(info.usri3_usr_comment);
    record.parms = Text(info.usri3_parms);
    record.workstations = Text(info.usri3_workstations);
    record.lastLogon = info.usri3_last_logon;
    record.lastLogoff = info.usri3_last_logoff;
    // The one time that needs translating; the others are passed on as libnetapi gives them.
    record.accountExpires = ExpiryTime(info.usri3_acct_expires);
    record.maxStorage = info.usri3_max_storage;
    record.unitsPerWeek = info.usri3_units_per_week;
    record.hasLogonHours = info.usri3_logon_hours != nullptr;
    // The field is a bitmap with one bit for each hour of the week: 7 * 24 = 168 bits, or 21
    // bytes. It may be null, which hasLogonHours keeps apart from a map of zeros.
    if (record.hasLogonHours) record.logonHours.assign(info.usri3_logon_hours, info.usri3_logon_hours + 21);
    record.badPasswordCount = info.usri3_bad_pw_count;
    record.logons = info.usri3_num_logons;
    record.logonServer = Text(info.usri3_logon_server);
    record.countryCode = info.usri3_country_code;
    record.codePage = info.usri3_code_page;
    record.userId = info.usri3_user_id;
    record.primaryGroupId = info.usri3_primary_group_id;
    record.profile = Text(info.usri3_profile);
    record.homeDirDrive = Text(info.usri3_home_dir_drive);
    record.passwordExpired = info.usri3_password_expired;
    return 0;
}

// Needs its own loop because this call has no resume handle: it continues from an index found in
// the records themselves.
uint32_t ListMachines(const std::string& server, std::vector<AccountRecord>& machines)
{
    std::lock_guard lock(g_mutex);
    if (uint32_t status = Prepare(server)) return status;
    uint32_t next = 0;
    for (;;) {
        Buffer buffer;
        uint32_t read = 0;
        // Level 2 selects machine accounts, up to 100 a page.
        const uint32_t status = Finish(
            server, NetQueryDisplayInformation(server.c_str(), 2, next, 100, kEverything, &read, buffer.putVoid()));
        if (status != 0 && status != kMoreData) return status;
        const NET_DISPLAY_MACHINE* records = buffer.as<NET_DISPLAY_MACHINE>();
        for (uint32_t i = 0; i < read && records; ++i) {
            machines.push_back(AccountRecord{Text(records[i].usri2_name), Text(records[i].usri2_comment),
                                             records[i].usri2_flags, records[i].usri2_user_id});
            // Overwritten by each record, so after the loop it holds the index of the last one,
            // where the next page begins.
            next = records[i].usri2_next_index;
        }
        if (status == 0) return 0;
        // Without records the index has not moved, and the same page would be requested endlessly.
        if (read == 0) return kMoreData;
    }
}

uint32_t ListGroups(const std::string& server, std::vector<AccountRecord>& groups)
{
    std::lock_guard lock(g_mutex);
    if (uint32_t status = Prepare(server)) return status;
    return ReadAll<GROUP_INFO_1>(
        server,
        [&](uint8_t** buffer, uint32_t* read, uint32_t* total, uint32_t* resume) {
            return NetGroupEnum(server.c_str(), 1, buffer, kEverything, read, total, resume);
        },
        [&](const GROUP_INFO_1& group) {
            groups.push_back(AccountRecord{Text(group.grpi1_name), Text(group.grpi1_comment), 0, 0});
        });
}

uint32_t ListLocalGroups(const std::string& server, std::vector<AccountRecord>& groups)
{
    std::lock_guard lock(g_mutex);
    if (uint32_t status = Prepare(server)) return status;
    return ReadAll<LOCALGROUP_INFO_1>(
        server,
        [&](uint8_t** buffer, uint32_t* read, uint32_t* total, uint32_t* resume) {
            return NetLocalGroupEnum(server.c_str(), 1, buffer, kEverything, read, total, resume);
        },
        [&](const LOCALGROUP_INFO_1& group) {
            groups.push_back(AccountRecord{Text(group.lgrpi1_name), Text(group.lgrpi1_comment), 0, 0});
        });
}

// Names only, as level 0 carries nothing more. The group must be a global one; local groups have a
// different call.
uint32_t ListGroupUsers(const std::string& server, const std::string& group, std::vector<std::string>& users)
{
    std::lock_guard lock(g_mutex);
    if (uint32_t status = Prepare(server)) return status;
    return ReadAll<GROUP_USERS_INFO_0>(
        server,
        [&](uint8_t** buffer, uint32_t* read, uint32_t* total, uint32_t* resume) {
            return NetGroupGetUsers(server.c_str(), group.c_str(), 0, buffer, kEverything, read, total, resume);
        },
        [&](const GROUP_USERS_INFO_0& user) { users.push_back(Text(user.grui0_name)); });
}

// Fills only the fields of the level asked for and leaves the rest of the record alone, so a
// caller can gather several levels into one record.
uint32_t GetModals(const std::string& server, uint32_t level, ModalsRecord& record)
{
    std::lock_guard lock(g_mutex);
    if (uint32_t status = Prepare(server)) return status;
    Buffer buffer;
    const uint32_t status = Finish(server, NetUserModalsGet(server.c_str(), level, buffer.put()));
    if (status != 0) return status;
    switch (level) {
        case 0: {
            const USER_MODALS_INFO_0& info = *buffer.as<USER_MODALS_INFO_0>();
            record.minPasswordLength = info.usrmod0_min_passwd_len;
            record.maxPasswordAge = info.usrmod0_max_passwd_age;
            record.minPasswordAge = info.usrmod0_min_passwd_age;
            record.forceLogoff = info.usrmod0_force_logoff;
            record.passwordHistory = info.usrmod0_password_hist_len;
            break;
        }
        case 1: {
            const USER_MODALS_INFO_1& info = *buffer.as<USER_MODALS_INFO_1>();
            record.role = info.usrmod1_role;
            record.primary = Text(info.usrmod1_primary);
            break;
        }
        case 2: {
            const USER_MODALS_INFO_2& info = *buffer.as<USER_MODALS_INFO_2>();
            record.domainName = Text(info.usrmod2_domain_name);
            // A missing SID leaves domainSid as the caller passed it.
            if (const domsid* sid = info.usrmod2_domain_id) {
                // The binary form: revision, count, authority, then the sub-authorities little-endian.
                record.domainSid = {sid->sid_rev_num, sid->num_auths};
                record.domainSid.insert(record.domainSid.end(), sid->id_auth, sid->id_auth + 6);
                // Shifting writes the same bytes on any machine: 21 becomes 15 00 00 00 in hex. A
                // domain SID with 4 sub-authorities comes to 2 + 6 + 4 * 4 = 24 bytes.
                for (int i = 0; i < sid->num_auths && i < MAXSUBAUTHS; ++i)
                    for (int b = 0; b < 4; ++b)
                        record.domainSid.push_back(static_cast<uint8_t>(sid->sub_auths[i] >> (8 * b)));
            }
            break;
        }
        // Meant for level 3. The caller has to keep other levels out, since the buffer is read as
        // that record whatever was asked.
        default: {
            const USER_MODALS_INFO_3& info = *buffer.as<USER_MODALS_INFO_3>();
            record.lockoutDuration = info.usrmod3_lockout_duration;
            record.lockoutWindow = info.usrmod3_lockout_observation_window;
            record.lockoutThreshold = info.usrmod3_lockout_threshold;
            break;
        }
    }
    return 0;
}

uint32_t ListShares(const std::string& server, uint32_t level, std::vector<ShareRecord>& shares)
{
    std::lock_guard lock(g_mutex);
    if (uint32_t status = Prepare(server)) return status;
    // Shared by the three branches: the level sent is the caller's, and only the type used to read
    // the answer differs.
    const auto enumerate = [&](uint8_t** buffer, uint32_t* read, uint32_t* total, uint32_t* resume) {
        return NetShareEnum(server.c_str(), level, buffer, kEverything, read, total, resume);
    };
    if (level == 0)
        return ReadAll<SHARE_INFO_0>(server, enumerate,
                                     [&](const SHARE_INFO_0& s) { shares.push_back({Text(s.shi0_netname)}); });
    if (level == 1)
        return ReadAll<SHARE_INFO_1>(server, enumerate, [&](const SHARE_INFO_1& s) {
            ShareRecord share;
            share.name = Text(s.shi1_netname);
            share.type = s.shi1_type;
            share.remark = Text(s.shi1_remark);
            shares.push_back(std::move(share));
        });
    // Whatever is neither 0 nor 1 is read as level 2, so the caller must pass no higher level.
    // ShareEnum does so by sending 502 another way.
    return ReadAll<SHARE_INFO_2>(server, enumerate, [&](const SHARE_INFO_2& s) {
        ShareRecord share;
        share.name = Text(s.shi2_netname);
        share.type = s.shi2_type;
        share.remark = Text(s.shi2_remark);
        share.permissions = s.shi2_permissions;
        share.maxUses = s.shi2_max_uses;
        share.currentUses = s.shi2_current_uses;
        share.path = Text(s.shi2_path);
        shares.push_back(std::move(share));
    });
}

uint32_t ListOpenFiles(const std::string& server, const std::string& basePath, const std::string& user,
                       std::vector<OpenFileRecord>& files)
{
    std::lock_guard lock(g_mutex);
    if (uint32_t status = Prepare(server)) return status;
    return ReadAll<FILE_INFO_3>(
        server,
        [&](uint8_t** buffer, uint32_t* read, uint32_t* total, uint32_t* resume) {
            // Empty filters go out as null, which means no restriction on the path or the user.
            return NetFileEnum(server.c_str(), basePath.empty() ? nullptr : basePath.c_str(),
                               user.empty() ? nullptr : user.c_str(), 3, buffer, kEverything, read, total, resume);
        },
        [&](const FILE_INFO_3& file) {
            files.push_back({file.fi3_id, file.fi3_permissions, file.fi3_num_locks, Text(file.fi3_pathname),
                             Text(file.fi3_username)});
        });
}

}  // namespace samba
