// The texts of one event record as ReadEventLogW delivers it, read within
// the record's own length: its source and computer names, its user SID and
// its insertion strings.  A text that does not end inside the record, or a
// SID or strings offset outside it, counts as absent, so a damaged record
// never makes a reader leave it.
#pragma once

#include <vector>

#include "platform/eventlog.h"
#include "platform/security.h"
#include "platform/wintypes.h"

namespace corvane {

struct EventRecordTexts {
    WString source;
    WString computer;
    PSID userSid = nullptr;  // into the record; null when it holds none
    std::vector<WString> strings;
};

// Whether `available` bytes from `record` on hold a whole record: its
// length at least the fixed part and within them.
bool IsWholeRecord(const BYTE* record, DWORD available);

// The record's texts; the record is whole (IsWholeRecord).
EventRecordTexts RecordTexts(const EVENTLOGRECORD& record);

}  // namespace corvane
