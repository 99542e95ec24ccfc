// The words of the security reports: what an access entry of a file, a
// folder or a share permits ("Full Control", "Read", "Special Access
// (R-W-X)" ...), where an entry of a folder applies ("This folder,
// subfolders and files" ...) and whether it was inherited.  Shared by
// Corvane's folder, file and share reports and by Brindle's job-file
// permissions.
#pragma once

#include "platform/wintypes.h"

namespace security_text {

// Access-mask groups; a group's test needs all of its bits.
constexpr DWORD kGenericReadMask = 0x120089;     // R
constexpr DWORD kGenericWriteMask = 0x120116;    // W
constexpr DWORD kGenericExecuteMask = 0x1200A0;  // X
constexpr DWORD kDeleteMask = 0x10000;           // D
constexpr DWORD kWriteDacMask = 0x40000;         // P (change permissions)
constexpr DWORD kWriteOwnerMask = 0x80000;       // O (take ownership)
constexpr DWORD kReadExecuteMask = 0x1200A9;     // L (read and execute, list folder contents)
constexpr DWORD kModifyMask = 0x1301BF;          // M
constexpr DWORD kFullControlMask = 0x1F01FF;
constexpr DWORD kFullControlWithoutSynchronize = 0xF01FF;

// The permission word of a file or folder entry: "Full Control" for the
// full-control masks, otherwise "Special Access (" with the letters of the
// groups the mask holds, in the order R, W, X, D, P, O, L, M, joined by
// hyphens, and ")".
void GetPermissionText(DWORD mask, WString& text);

// The permission word of a share entry: empty for a share whose type is
// not 0 (a disk share); "Read", "Change" or "Full Control" for their exact
// masks; otherwise "Special Access (" with the letters R, W, X, D, P, O
// unseparated and ")", or "Special Access " when no letter applies.
void GetSharePermissionText(DWORD mask, DWORD shareType, WString& text);

// Where an entry applies, from its object-inherit (0x01), container-inherit
// (0x02) and inherit-only (0x08) bits: "This folder only", "This folder,
// subfolders and files" ... ("" for inherit-only without either).
void GetApplyToText(BYTE flags, WString& text);

// "Yes" when the entry was inherited (0x10), else "No".
const WCHAR* GetInheritedText(BYTE flags);

}  // namespace security_text
