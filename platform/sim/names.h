// Names as Windows compares them: letter case ignored; computer names with
// or without their two leading backslashes.
#pragma once

#include <string_view>

#include "platform/wtext.h"

namespace sim {

int CompareNames(std::u16string_view a, std::u16string_view b);
inline bool SameName(std::u16string_view a, std::u16string_view b) { return CompareNames(a, b) == 0; }

// "\\SRV" and "SRV" both give "SRV"; null gives "".
std::u16string_view BareComputerName(const WCHAR* name);
std::u16string_view BareComputerName(std::u16string_view name);

// A computer name a description may give and a call may name: 1 to 15
// characters, none of \ / : * ? " < > | , or blank.
bool ValidComputerName(std::u16string_view name);

// "DOMAIN\NAME" into its two parts; without a backslash the domain is empty.
struct AccountName {
    std::u16string_view domain;
    std::u16string_view name;
};
AccountName SplitAccountName(std::u16string_view account);

inline std::u16string_view View(const WCHAR* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

}  // namespace sim
