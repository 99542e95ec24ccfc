// Writes resource-only DLLs that carry message tables, as the message
// compiler and the linker lay them out: MS-DOS header, PE signature, COFF
// header, a PE32 (or PE32+) optional header with sixteen data directories,
// one ".rsrc" section holding the resource tree type 11 (RT_MESSAGETABLE) /
// name 1 / one entry per language, and each language's
// MESSAGE_RESOURCE_DATA (blocks of consecutive ids, entries of UTF-16 or
// ANSI text padded to a DWORD).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace simtest {

struct MessageTableSpec {
    uint16_t language = 0x0409;
    std::vector<std::pair<uint32_t, std::u16string>> messages;  // any order
    bool unicode = true;                                        // false: ANSI entries (characters below 256 only)
};

struct MessageDllOptions {
    bool pe32Plus = false;
    // A DLL without any resources (no resource directory at all).
    bool noResources = false;
};

std::string MessageDllBytes(const std::vector<MessageTableSpec>& tables, const MessageDllOptions& options = {});

// Where the parts of a written DLL lie, for tests that damage one of them.
constexpr uint32_t kDllPeOffset = 0x40;                 // the PE signature
constexpr uint32_t kDllSectionTable = 0x40 + 24 + 224;  // with a PE32 optional header
constexpr uint32_t kDllResourceStart = 0x200;           // the .rsrc section's raw data
constexpr uint32_t kDllResourceAddress = 0x1000;        // its RVA

}  // namespace simtest
