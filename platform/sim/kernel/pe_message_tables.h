// The message tables of a PE image (a message DLL copied off a Windows
// computer): the RT_MESSAGETABLE resources of its resource section, one
// table per language, as LoadLibraryExW with LOAD_LIBRARY_AS_DATAFILE and
// FormatMessageW read them.  PE32 and PE32+ images alike; nothing of the
// image is run.
#pragma once

#include <memory>
#include <string_view>

#include "message_resources.h"

namespace sim {

// Throws FormatError for anything that is not a well-formed PE image or
// whose resource directory or message tables point outside the image.  An
// image without message tables gives empty resources (it loads; its
// messages are not found).
std::shared_ptr<const MessageResources> ReadPeMessageTables(std::string_view image);

}  // namespace sim
