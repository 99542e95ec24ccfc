// The texts of the record being stored, rebuilt for every record.  Each
// collector has its own, so event collections running at the same time in
// one process never write into each other's texts.  The buffer the
// messages are formatted into keeps the size it grew to, so a log of long
// descriptions grows it once, not once a record.
#pragma once

#include <vector>

#include "platform/wintypes.h"

namespace corvane {

struct EventTexts {
    WString description;
    WString category;
    WString userName;
    std::vector<WString> strings;  // the record's insertion strings
    std::vector<WCHAR> buffer;     // FormatMessageW's output
};

// "Error Event", "Warning", "Information", "Success Audit", "Failure
// Audit"; "Unknown" for any other type.
WString EventTypeText(WORD type);
// The description as stored: every "'" doubled, every "%" a blank.
WString StoredDescription(const WString& description);
// The description of a record whose message no file holds: the identifier
// in hexadecimal, the source, and each insertion string followed by ", ".
WString FallbackDescription(DWORD eventId, const WString& source, const std::vector<WString>& strings);

}  // namespace corvane
