// Message tables: the system's and the network messages of netmsg.dll.
// Every text ends in "\r\n", as Windows' message texts do.
#pragma once

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/wintypes.h"

namespace sim {

class MessageTable {
public:
    explicit MessageTable(std::vector<std::pair<DWORD, WString>> messages);
    // Null when the table has no such message.
    const WString* Find(DWORD id) const;
    // Every message, by id.
    const std::vector<std::pair<DWORD, WString>>& Messages() const { return m_messages; }

private:
    std::vector<std::pair<DWORD, WString>> m_messages;  // by id
};

const MessageTable& SystemMessages();
std::shared_ptr<const MessageTable> NetworkMessages();

}  // namespace sim
