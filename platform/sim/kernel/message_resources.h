// The message tables of one module, one per language, as FormatMessageW
// reads them with FORMAT_MESSAGE_FROM_HMODULE.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "message_tables.h"

namespace sim {

class MessageResources {
public:
    // Messages of one language join those the module already has in it.
    void Add(uint16_t language, std::vector<std::pair<DWORD, WString>> messages);
    void Add(uint16_t language, std::shared_ptr<const MessageTable> table);
    bool Empty() const { return m_tables.empty(); }
    size_t Languages() const { return m_tables.size(); }

    // The table FormatMessageW reads for `language`, or null with `failure`
    // set: ERROR_RESOURCE_TYPE_NOT_FOUND when the module holds no message
    // table, ERROR_RESOURCE_LANG_NOT_FOUND when none in that language.
    //   0 (any language): the neutral table, then English (United States),
    //     the language of this system's threads, user and system, then any;
    //   the user's or the system's default (0x0400, 0x0800): as 1033;
    //   any other: that language, else its primary language with the
    //     neutral sub-language, else the neutral language (0).
    const MessageTable* ForLanguage(DWORD language, DWORD& failure) const;

private:
    const MessageTable* Exact(uint16_t language) const;

    std::vector<std::pair<uint16_t, std::shared_ptr<const MessageTable>>> m_tables;  // in the order added
};

// netmsg.dll: the network messages, in English (United States).
std::shared_ptr<const MessageResources> NetworkMessageResources();

}  // namespace sim
