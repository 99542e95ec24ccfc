/*
 * Turns access masks and inheritance flags into the short wording of permission reports. A mask
 * equal to a known combination gets a fixed name; others are spelled as "Special Access" with
 * letters from one table, shared by the file and the share texts. Inheritance flags are worded
 * separately, by cases.
 */
#include "security_text/permission_text.h"

namespace security_text {

namespace {

constexpr BYTE kObjectInherit = 0x01;
constexpr BYTE kContainerInherit = 0x02;
constexpr BYTE kInheritOnly = 0x08;
constexpr BYTE kInherited = 0x10;

// The whole group must be present: mask 0x1 does not hold group 0x3.
bool Holds(DWORD mask, DWORD group) { return (mask & group) == group; }

struct Letter {
    WCHAR letter;
    DWORD group;
};

// In the order the texts give them.
constexpr Letter kLetters[] = {
    {OLESTR('R'), kGenericReadMask}, {OLESTR('W'), kGenericWriteMask}, {OLESTR('X'), kGenericExecuteMask},
    {OLESTR('D'), kDeleteMask},      {OLESTR('P'), kWriteDacMask},     {OLESTR('O'), kWriteOwnerMask},
    {OLESTR('L'), kReadExecuteMask}, {OLESTR('M'), kModifyMask},
};
// A prefix of kLetters, so inserting or moving rows there changes which letters share texts can
// show.
constexpr size_t kShareLetters = 6;  // R to O

}  // namespace

void GetPermissionText(DWORD mask, WString& text)
{
    if (mask == kFullControlMask || mask == kFullControlWithoutSynchronize) {
        text = OLESTR("Full Control");
        return;
    }
    text = OLESTR("Special Access (");
    for (const Letter& letter : kLetters) {
        if (!Holds(mask, letter.group)) continue;
        text += letter.letter;
        text += OLESTR('-');
    }
    // Each letter brought its own dash, so "R-W-" becomes "R-W"; without letters the text ends in
    // the parenthesis and stays as it is.
    if (text.back() == OLESTR('-')) text.pop_back();
    text += OLESTR(')');
}

void GetSharePermissionText(DWORD mask, DWORD shareType, WString& text)
{
    text.clear();
    if (shareType != 0) return;
    // The names need exact matches; one extra bit sends the mask on to the letters, written here
    // without dashes.
    if (mask == kReadExecuteMask) {
        text = OLESTR("Read");
        return;
    }
    if (mask == kModifyMask) {
        text = OLESTR("Change");
        return;
    }
    if (mask == kFullControlMask) {
        text = OLESTR("Full Control");
        return;
    }
    text = OLESTR("Special Access (");
    for (size_t i = 0; i < kShareLetters; ++i)
        if (Holds(mask, kLetters[i].group)) text += kLetters[i].letter;
    if (text.back() == OLESTR('('))
        text.pop_back();
    else
        text += OLESTR(')');
}

void GetApplyToText(BYTE flags, WString& text)
{
    const bool objects = flags & kObjectInherit;
    const bool containers = flags & kContainerInherit;
    // The folder itself is included: 0x03 gives "This folder, subfolders and files", 0x02 "This
    // folder and subfolders".
    if (!(flags & kInheritOnly)) {
        if (!objects && !containers) {
            text = OLESTR("This folder only");
            return;
        }
        text = OLESTR("This folder");
        if (containers) text += objects ? OLESTR(", subfolders") : OLESTR(" and subfolders");
        if (objects) text += OLESTR(" and files");
        return;
    }
    // Inherit-only leaves the folder out: 0x0B gives "Subfolders and files only", 0x08 alone an
    // empty text.
    if (containers && objects)
        text = WString(OLESTR("Subfolders")) + OLESTR(" and files only");
    else if (containers)
        text = OLESTR("Subfolders only");
    else if (objects)
        text = OLESTR("Files only");
    else
        text.clear();
}

const WCHAR* GetInheritedText(BYTE flags) { return (flags & kInherited) ? OLESTR("Yes") : OLESTR("No"); }

}  // namespace security_text
