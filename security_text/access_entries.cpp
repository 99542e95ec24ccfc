#include "security_text/access_entries.h"

#include <cstring>

namespace security_text {

namespace {

// The header, then the mask; the plain and callback forms keep the SID right
// after the mask, the object forms after a flags word and the GUIDs it
// announces.  Callback forms may carry application data after the SID.
constexpr size_t kMaskOffset = 4;
constexpr size_t kPlainSidOffset = 8;
constexpr size_t kObjectFlagsOffset = 8;
constexpr size_t kObjectGuidsOffset = 12;
constexpr size_t kGuidSize = 16;
// A SID: revision, sub-authority count, six bytes of authority, then four
// bytes per sub-authority (at most 15).
constexpr size_t kSidFixedPart = 8;
constexpr BYTE kSidRevision = 1;
constexpr BYTE kMostSubAuthorities = 15;

enum class Form { Plain, Object, None };

Form FormOf(BYTE type, bool& allowed)
{
    switch (type) {
        case ACCESS_ALLOWED_ACE_TYPE:
        case ACCESS_ALLOWED_CALLBACK_ACE_TYPE:
            allowed = true;
            return Form::Plain;
        case ACCESS_DENIED_ACE_TYPE:
        case ACCESS_DENIED_CALLBACK_ACE_TYPE:
            allowed = false;
            return Form::Plain;
        case ACCESS_ALLOWED_OBJECT_ACE_TYPE:
        case ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE:
            allowed = true;
            return Form::Object;
        case ACCESS_DENIED_OBJECT_ACE_TYPE:
        case ACCESS_DENIED_CALLBACK_OBJECT_ACE_TYPE:
            allowed = false;
            return Form::Object;
        default:
            return Form::None;
    }
}

DWORD ReadDword(const BYTE* bytes)
{
    DWORD value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

}  // namespace

bool ReadAccessEntry(const void* ace, AccessEntry& entry)
{
    if (!ace) return false;
    const auto* bytes = static_cast<const BYTE*>(ace);
    ACE_HEADER header{};
    std::memcpy(&header, bytes, sizeof header);
    bool allowed = false;
    const Form form = FormOf(header.AceType, allowed);
    if (form == Form::None) return false;

    const size_t size = header.AceSize;
    size_t sidOffset = kPlainSidOffset;
    if (form == Form::Object) {
        if (size < kObjectGuidsOffset) return false;
        const DWORD objectFlags = ReadDword(bytes + kObjectFlagsOffset);
        sidOffset = kObjectGuidsOffset;
        if (objectFlags & ACE_OBJECT_TYPE_PRESENT) sidOffset += kGuidSize;
        if (objectFlags & ACE_INHERITED_OBJECT_TYPE_PRESENT) sidOffset += kGuidSize;
    }
    // The SID must lie whole inside the entry.
    if (size < sidOffset + kSidFixedPart) return false;
    const BYTE* sid = bytes + sidOffset;
    if (sid[0] != kSidRevision || sid[1] > kMostSubAuthorities) return false;
    if (size < sidOffset + kSidFixedPart + 4u * sid[1]) return false;

    entry.allowed = allowed;
    entry.type = header.AceType;
    entry.flags = header.AceFlags;
    entry.mask = ReadDword(bytes + kMaskOffset);
    entry.sid = const_cast<BYTE*>(sid);
    return true;
}

void ForEachAccessEntry(PACL dacl, const std::function<void(DWORD, const AccessEntry*)>& visit)
{
    if (!dacl) return;
    const DWORD count = dacl->AceCount;
    for (DWORD i = 0; i < count; ++i) {
        void* raw = nullptr;
        AccessEntry entry;
        const bool read = GetAce(dacl, i, &raw) && ReadAccessEntry(raw, entry);
        visit(i, read ? &entry : nullptr);
    }
}

}  // namespace security_text
