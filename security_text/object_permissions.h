// The owner and access list of one file or folder as the security reports
// hold them: parallel entry lists (account, permission text, inheritance
// flags, apply-to text), one element per entry in the access list's order.
#pragma once

#include <exception>
#include <optional>
#include <vector>

#include "platform/security.h"
#include "platform/wintypes.h"

namespace security_text {

// The lists of one object.  `count` is the number of entries; every list
// made has exactly that many elements.  The flags and apply-to lists exist
// only when they were asked for, and never for an object without an access
// list.
struct ObjectPermissions {
    DWORD count = 0;
    std::vector<WString> accountNames;
    std::vector<WString> permissionTexts;
    std::optional<std::vector<BYTE>> flags;
    std::optional<std::vector<WString>> applyToTexts;
    WString owner;

    // Count 0, no lists, no owner.
    void Clear();
};

// What the caller supplies: the names of accounts, and where failures go.
class PermissionReporter {
public:
    virtual ~PermissionReporter() = default;
    // The account a SID names: "DOMAIN\name", or the name alone.
    virtual WString AccountName(PSID sid) = 0;
    // The object's security could not be read (GetNamedSecurityInfoW's status).
    virtual void ReadFailed(DWORD status, const WString& displayName) = 0;
    // An exception ended the work on the object.
    virtual void ExceptionCaught(std::exception_ptr exception) = 0;
};

// The lists asked for, beside the account names and permission texts.
enum ListsWanted : unsigned { kNamesAndTexts = 0, kWithFlags = 1, kWithApplyTo = 2 };

// Reads the owner and access list of the file or folder at `path` (UNC or
// drive form) into `lists`.  1 when the security was read, 0 when not (the
// failure went to the reporter with `displayName`).  An object without an
// access list gets one entry, "Everyone" with "Allow - Full Control"; an
// entry that cannot be read, of a type that neither allows nor denies (see
// access_entries.h), or whose account is "Error" keeps empty texts and
// flags 0.  After an exception the entries not yet reached stay empty,
// and the result is 1 unless the read itself had failed.  The descriptor
// is released exactly once on every path.
int GetObjectPermissions(LPCWSTR path, LPCWSTR displayName, ObjectPermissions& lists, unsigned wanted,
                         PermissionReporter& reporter);

}  // namespace security_text
