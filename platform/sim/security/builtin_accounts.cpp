/*
 * Holds the fixed tables of built-in users, groups and aliases, and supplies the values an account
 * has when nothing else is given. Lookups are linear scans that return pointers into the constexpr
 * tables. Default details and interned texts are created on first use and then shared, so callers
 * may keep pointers to them but get no copy of their own. The `domain` flag has to match the
 * database being asked about, because the two account tables give rid 513 different names.
 */
#include "builtin_accounts.h"

#include <mutex>

#include "platform/sim/names.h"

namespace sim {

namespace {

constexpr const char16_t* kAdministratorComment = u"Built-in account for administering the computer/domain";
constexpr const char16_t* kGuestComment = u"Built-in account for guest access to the computer/domain";

constexpr BuiltinAccount kDomainBuiltins[] = {
    {DOMAIN_USER_RID_ADMIN, u"Administrator", SidTypeUser, kAdministratorComment},
    {DOMAIN_USER_RID_GUEST, u"Guest", SidTypeUser, kGuestComment},
    {512, u"Domain Admins", SidTypeGroup, u"Designated administrators of the domain"},
    {513, u"Domain Users", SidTypeGroup, u"All domain users"},
    {514, u"Domain Guests", SidTypeGroup, u"All domain guests"},
    {515, u"Domain Computers", SidTypeGroup, u"All workstations and servers joined to the domain"},
    {516, u"Domain Controllers", SidTypeGroup, u"All domain controllers in the domain"},
};
constexpr BuiltinAccount kMachineBuiltins[] = {
    {DOMAIN_USER_RID_ADMIN, u"Administrator", SidTypeUser, kAdministratorComment},
    {DOMAIN_USER_RID_GUEST, u"Guest", SidTypeUser, kGuestComment},
    {513, u"None", SidTypeGroup, u"Ordinary users"},
};

// The two flags at the end of a row are onControllers and onOthers: Power Users has false and true
// and so is missing on a controller, while Account Operators is the reverse.
constexpr BuiltinAlias kAliases[] = {
    {544, u"Administrators", u"Administrators have complete and unrestricted access to the computer/domain", true,
     true},
    {545, u"Users",
     u"Users are prevented from making accidental or intentional system-wide changes and can run most applications",
     true, true},
    {546, u"Guests",
     u"Guests have the same access as members of the Users group by default, except for the Guest account which is "
     u"further restricted",
     true, true},
    {547, u"Power Users",
     u"Power Users possess most administrative powers with some restrictions.  Thus, Power Users can run legacy "
     u"applications in addition to certified applications",
     false, true},
    {548, u"Account Operators", u"Members can administer domain user and group accounts", true, false},
    {549, u"Server Operators", u"Members can administer domain servers", true, false},
    {550, u"Print Operators", u"Members can administer domain printers", true, false},
    {551, u"Backup Operators",
     u"Backup Operators can override security restrictions for the sole purpose of backing up or restoring files",
     true, true},
    {552, u"Replicator", u"Supports file replication in a domain", true, true},
};

// The texts are function statics, so all details built here point to the same strings, and a copy
// of the struct stays valid. Fields not set here keep what UserDetails starts with.
UserDetails Details(uint32_t flags, uint32_t privilege)
{
    static const WString empty;
    static const WString anyServer = u"\\\\*";
    // One bit for each hour of the week: 21 bytes of 8 bits make 168, which is 7 days of 24 hours,
    // all set.
    static const std::string everyHour(21, '\xFF');
    UserDetails details;
    for (const WString** text : {&details.fullName, &details.homeDir, &details.homeDirDrive, &details.scriptPath,
                                 &details.profile, &details.workstations})
        *text = &empty;
    details.logonServer = &anyServer;
    details.logonHours = &everyHour;
    details.flags = flags;
    details.privilege = privilege;
    return details;
}

}  // namespace

std::span<const BuiltinAccount> BuiltinAccounts(bool domain)
{
    if (domain) return kDomainBuiltins;
    return kMachineBuiltins;
}

const BuiltinAccount* FindBuiltinAccount(bool domain, uint32_t rid)
{
    for (const BuiltinAccount& account : BuiltinAccounts(domain))
        if (account.rid == rid) return &account;
    return nullptr;
}

std::span<const BuiltinAlias> BuiltinAliases() { return kAliases; }

// Searches the whole table, so a hit does not mean that a given computer has the alias;
// HasBuiltinAlias answers that.
const BuiltinAlias* FindBuiltinAlias(std::u16string_view name)
{
    for (const BuiltinAlias& alias : kAliases)
        if (SameName(alias.name, name)) return &alias;
    return nullptr;
}

const BuiltinAlias* FindBuiltinAlias(uint32_t rid)
{
    for (const BuiltinAlias& alias : kAliases)
        if (alias.rid == rid) return &alias;
    return nullptr;
}

bool HasBuiltinAlias(const BuiltinAlias& alias, bool controller)
{
    return controller ? alias.onControllers : alias.onOthers;
}

const Sid& BuiltinDomainSid()
{
    static const Sid builtin = *Sid::Parse("S-1-5-32");
    return builtin;
}

const UserDetails& DefaultUserDetails(uint32_t rid, SID_NAME_USE use)
{
    static const UserDetails administrator =
        Details(UF_SCRIPT | UF_NORMAL_ACCOUNT | UF_DONT_EXPIRE_PASSWD, USER_PRIV_ADMIN);
    static const UserDetails guest = Details(
        UF_SCRIPT | UF_ACCOUNTDISABLE | UF_PASSWD_NOTREQD | UF_NORMAL_ACCOUNT | UF_DONT_EXPIRE_PASSWD, USER_PRIV_GUEST);
    static const UserDetails computer = Details(UF_SCRIPT | UF_WORKSTATION_TRUST_ACCOUNT, USER_PRIV_USER);
    static const UserDetails normal = Details(UF_SCRIPT | UF_NORMAL_ACCOUNT, USER_PRIV_USER);
    // The use is tested before the rid, so a computer account gets the workstation flags whatever
    // its rid. After that the rid alone picks Administrator or Guest, which also works for a
    // renamed one.
    if (use == SidTypeComputer) return computer;
    if (rid == DOMAIN_USER_RID_ADMIN) return administrator;
    if (rid == DOMAIN_USER_RID_GUEST) return guest;
    return normal;
}

const WString* DefaultComment(bool domain, uint32_t rid)
{
    // Rid 1000 is in neither table and gives a pointer to an empty text; the result is never null.
    const BuiltinAccount* builtin = FindBuiltinAccount(domain, rid);
    return &PermanentText(builtin ? builtin->comment : u"");
}

const WString& PermanentText(const char16_t* text)
{
    static TextPool* pool = new TextPool;  // never freed: handed-out texts stay valid until exit
    // Left allocated like the pool, so that a call during static destruction at exit still finds a
    // usable lock.
    static std::mutex* guard = new std::mutex;
    // Interning may change the shared pool, so calls from several threads have to take turns. The
    // returned reference is used after the lock is gone and relies on the pool keeping its strings
    // in place.
    std::lock_guard lock(*guard);
    return *pool->Intern(text);
}

const UserDetails& TrustAccountDetails()
{
    static const UserDetails trust = Details(UF_SCRIPT | UF_INTERDOMAIN_TRUST_ACCOUNT, USER_PRIV_USER);
    return trust;
}

}  // namespace sim
