#include "corvane/collectors/events/event_record.h"

#include <cstring>

namespace corvane {

namespace {

// The text at `offset` of the record, ending before `limit`; false when it
// does not end there.
bool TextAt(const BYTE* record, DWORD offset, DWORD limit, WString& text, DWORD& next)
{
    text.clear();
    for (DWORD at = offset; at + 1 < limit; at += 2) {
        WCHAR c = 0;
        std::memcpy(&c, record + at, sizeof c);
        if (c == 0) {
            next = at + 2;
            return true;
        }
        text.push_back(c);
    }
    text.clear();
    return false;
}

}  // namespace

bool IsWholeRecord(const BYTE* record, DWORD available)
{
    if (available < sizeof(EVENTLOGRECORD)) return false;
    DWORD length = 0;
    std::memcpy(&length, record, sizeof length);
    return length >= sizeof(EVENTLOGRECORD) && length <= available;
}

EventRecordTexts RecordTexts(const EVENTLOGRECORD& record)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(&record);
    // The texts, SID and data end before the length the record repeats.
    const DWORD limit =
        record.Length >= sizeof(EVENTLOGRECORD) + sizeof(DWORD) ? record.Length - sizeof(DWORD) : record.Length;
    EventRecordTexts texts;
    DWORD next = sizeof(EVENTLOGRECORD);
    if (TextAt(bytes, next, limit, texts.source, next)) TextAt(bytes, next, limit, texts.computer, next);

    const DWORD sidOffset = record.UserSidOffset, sidLength = record.UserSidLength;
    if (sidLength >= 8 && sidOffset >= sizeof(EVENTLOGRECORD) && sidOffset <= limit && sidLength <= limit - sidOffset) {
        const BYTE* sid = bytes + sidOffset;
        // Revision 1, and room for the subauthorities it counts.
        if (sid[0] == 1 && sid[1] <= 15 && 8u + 4u * sid[1] <= sidLength) texts.userSid = const_cast<BYTE*>(sid);
    }

    DWORD at = record.StringOffset;
    if (at >= sizeof(EVENTLOGRECORD) && at < limit) {
        for (WORD i = 0; i < record.NumStrings; ++i) {
            WString text;
            if (!TextAt(bytes, at, limit, text, at)) break;
            texts.strings.push_back(std::move(text));
        }
    }
    return texts;
}

}  // namespace corvane
