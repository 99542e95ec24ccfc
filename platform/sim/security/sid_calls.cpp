// SID records and their texts.
#include <cstring>

#include "platform/security.h"
#include "platform/sim/sid.h"
#include "platform/wtext.h"

using sim::Sid;

BOOL WINAPI IsValidSid(PSID pSid) { return Sid::FromRecord(pSid) ? TRUE : FALSE; }

DWORD WINAPI GetLengthSid(PSID pSid)
{
    auto sid = Sid::FromRecord(pSid);
    return sid ? sid->Length() : 0;
}

BOOL WINAPI EqualSid(PSID pSid1, PSID pSid2)
{
    auto a = Sid::FromRecord(pSid1);
    auto b = Sid::FromRecord(pSid2);
    // Clearing the last error lets a caller tell the two FALSE results apart: ERROR_SUCCESS means
    // the SIDs differ, ERROR_INVALID_SID that one could not be read.
    SetLastError(ERROR_SUCCESS);
    if (!a || !b) {
        SetLastError(ERROR_INVALID_SID);
        return FALSE;
    }
    return *a == *b ? TRUE : FALSE;
}

BOOL WINAPI CopySid(DWORD nDestinationSidLength, PSID pDestinationSid, PSID pSourceSid)
{
    // The source is read into a value before anything is written, so the destination may overlap
    // it.
    auto sid = Sid::FromRecord(pSourceSid);
    if (!sid) {
        SetLastError(ERROR_INVALID_SID);
        return FALSE;
    }
    if (!pDestinationSid || nDestinationSidLength < sid->Length()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    sid->WriteRecord(pDestinationSid);
    return TRUE;
}

// The fixed 8 bytes are the revision, the count and six authority bytes; each subauthority adds 4,
// so two of them need 16.
DWORD WINAPI GetSidLengthRequired(UCHAR nSubAuthorityCount) { return 8 + 4u * nSubAuthorityCount; }

BOOL WINAPI InitializeSid(PSID Sid, PSID_IDENTIFIER_AUTHORITY pIdentifierAuthority, BYTE nSubAuthorityCount)
{
    if (!Sid || !pIdentifierAuthority || nSubAuthorityCount > SID_MAX_SUB_AUTHORITIES) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto* bytes = static_cast<BYTE*>(Sid);
    bytes[0] = SID_REVISION;
    bytes[1] = nSubAuthorityCount;
    std::memcpy(bytes + 2, pIdentifierAuthority->Value, 6);
    // The subauthorities start at zero for the caller to fill in through GetSidSubAuthority. No
    // buffer size is passed, so the caller must provide GetSidLengthRequired bytes.
    std::memset(bytes + 8, 0, 4u * nSubAuthorityCount);
    return TRUE;
}

PSID_IDENTIFIER_AUTHORITY WINAPI GetSidIdentifierAuthority(PSID pSid)
{
    // Points into the caller's record, so it is valid only as long as that record is, and writing
    // through it changes the SID.
    return reinterpret_cast<PSID_IDENTIFIER_AUTHORITY>(static_cast<BYTE*>(pSid) + 2);
}

PUCHAR WINAPI GetSidSubAuthorityCount(PSID pSid) { return static_cast<PUCHAR>(pSid) + 1; }

PDWORD WINAPI GetSidSubAuthority(PSID pSid, DWORD nSubAuthority)
{
    // The index must be below the record's count; index 1 lies at byte 8 + 4 = 12.
    return reinterpret_cast<PDWORD>(static_cast<BYTE*>(pSid) + 8 + 4 * nSubAuthority);
}

BOOL WINAPI ConvertSidToStringSidW(PSID Sid, LPWSTR* StringSid)
{
    auto sid = Sid::FromRecord(Sid);
    if (!sid || !StringSid) {
        // The SID is judged first, so ERROR_INVALID_SID wins when both arguments are bad.
        SetLastError(sid ? ERROR_INVALID_PARAMETER : ERROR_INVALID_SID);
        return FALSE;
    }
    WString text = FromUtf8(sid->ToString());
    // The block passes to the caller, who releases it with LocalFree. If the allocation fails, the
    // last error is the one LocalAlloc set.
    auto* block = static_cast<WCHAR*>(LocalAlloc(LPTR, (text.size() + 1) * sizeof(WCHAR)));
    if (!block) return FALSE;
    std::memcpy(block, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    *StringSid = block;
    return TRUE;
}

BOOL WINAPI ConvertStringSidToSidW(LPCWSTR StringSid, PSID* Sid)
{
    if (!StringSid || !Sid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto sid = Sid::Parse(WString(StringSid));
    if (!sid) {
        SetLastError(ERROR_INVALID_SID);
        return FALSE;
    }
    // Allocated only after the text has parsed, so a bad text leaves nothing to free.
    void* block = LocalAlloc(LPTR, sid->Length());
    if (!block) return FALSE;
    sid->WriteRecord(block);
    *Sid = block;
    return TRUE;
}
