// The message files a computer holds (its description's "messageFiles"):
// each by its path on that computer, with the message tables it carries,
// read from a message DLL on this machine's disk or described inline.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "message_resources.h"

namespace sim {

struct MessageFile {
    WString path;  // normalized, %SystemRoot% expanded: "C:\WINDOWS\System32\netevent.dll"
    std::shared_ptr<const MessageResources> resources;
};

struct MessageFileSet {
    std::vector<MessageFile> files;  // in the order described

    // By path, letter case ignored; null when the computer holds no such file.
    const MessageFile* Find(std::u16string_view path) const;
};

}  // namespace sim
