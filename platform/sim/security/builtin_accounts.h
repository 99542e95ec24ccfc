// The accounts every account database has without being described: the
// users Administrator and Guest, the global groups of a domain (or the None
// group of a computer), the BUILTIN aliases of a controller or of another
// computer, and what these hold before a description says otherwise.
#pragma once

#include <span>
#include <string_view>

#include "platform/sim/model.h"

namespace sim {

struct BuiltinAccount {
    uint32_t rid;
    const char16_t* name;
    SID_NAME_USE use;
    const char16_t* comment;
};

// Administrator and Guest, then the global groups: those of a domain's
// database (Domain Admins ...) or of a computer's own (None).
std::span<const BuiltinAccount> BuiltinAccounts(bool domain);
const BuiltinAccount* FindBuiltinAccount(bool domain, uint32_t rid);

// A BUILTIN alias, S-1-5-32-rid.  Controllers and other computers have
// different sets.
struct BuiltinAlias {
    uint32_t rid;
    const char16_t* name;
    const char16_t* comment;
    bool onControllers;
    bool onOthers;
};
std::span<const BuiltinAlias> BuiltinAliases();
// By name (letter case ignored) among every BUILTIN alias; null when none.
const BuiltinAlias* FindBuiltinAlias(std::u16string_view name);
const BuiltinAlias* FindBuiltinAlias(uint32_t rid);
bool HasBuiltinAlias(const BuiltinAlias& alias, bool controller);

// S-1-5-32.
const Sid& BuiltinDomainSid();

// The details an account has when its description gives none: those of
// Administrator (rid 500), of Guest (501), of a computer account, or of a
// normal user; texts are empty, the logon server is "\\*", every hour is
// allowed, the account never expires.  Their texts live as long as the
// process.
const UserDetails& DefaultUserDetails(uint32_t rid, SID_NAME_USE use);
// The comment an account has when its description gives none: the
// built-in one's, or an empty text.
const WString* DefaultComment(bool domain, uint32_t rid);
// The details of an interdomain trust account.
const UserDetails& TrustAccountDetails();

// `text` as a string that lives as long as the process (the names and
// comments of built-in accounts handed out as interned texts).
const WString& PermanentText(const char16_t* text);

}  // namespace sim
