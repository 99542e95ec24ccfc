// One record's row: its date and time, identifier, type, names and user, its
// description from the source's message files (or the text that lists its
// insertion strings when none has it) and its category name, into the
// report table kept open for the step.
#include <cstdio>
#include <ctime>

#include "corvane/collectors/events/event_info.h"
#include "corvane/collectors/events/event_record.h"
#include "corvane/collectors/events/event_texts.h"
#include "corvane/database/report_row.h"
#include "corvane/database/walk_table.h"
#include "corvane/framework/decimal_text.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/host_utils.h"
#include "platform/calendar_time.h"
#include "platform/wtext.h"

namespace corvane {

namespace {

// The C run-time's picture of the moment in the current locale ("%x", "%X").
bool LocalPicture(const std::tm& local, const char* picture, WString& text)
{
    // strftime returns 0 when the text does not fit and leaves the buffer's contents unspecified,
    // so the buffer is read only after a length above 0, and the caller's text stays as it was on
    // failure.
    char out[128];
    const size_t length = std::strftime(out, sizeof out, picture, &local);
    if (length == 0) return false;
    text = FromUtf8(std::string(out, length));
    return true;
}

WString Hexadecimal(DWORD value)
{
    // A DWORD has at most eight hexadecimal digits, so 16 bytes hold them and the terminator.
    char out[16];
    std::snprintf(out, sizeof out, "%X", static_cast<unsigned>(value));
    return FromUtf8(out);
}

}  // namespace

WString EventTypeText(WORD type)
{
    switch (type) {
        case EVENTLOG_ERROR_TYPE:
            return OLESTR("Error Event");
        case EVENTLOG_WARNING_TYPE:
            return OLESTR("Warning");
        case EVENTLOG_INFORMATION_TYPE:
            return OLESTR("Information");
        case EVENTLOG_AUDIT_SUCCESS:
            return OLESTR("Success Audit");
        case EVENTLOG_AUDIT_FAILURE:
            return OLESTR("Failure Audit");
        default:
            return OLESTR("Unknown");
    }
}

// Replaces each "%" with a blank and doubles each single quote: "It's 100%" becomes "It''s 100 ".
// The 8 extra characters reserved only spare a reallocation for a few quotes; a text with more
// still grows.
WString StoredDescription(const WString& description)
{
    WString stored;
    stored.reserve(description.size() + 8);
    for (WCHAR c : description) {
        if (c == OLESTR('%')) {
            stored += OLESTR(' ');
            continue;
        }
        stored += c;
        if (c == OLESTR('\'')) stored += c;
    }
    return stored;
}

// Writes the whole 32-bit identifier in hexadecimal, while the Event ID column holds only its low
// 16 bits in decimal. Every string is followed by ", ", the last and empty ones too, so "a" and ""
// end the text as "a, , ".
WString FallbackDescription(DWORD eventId, const WString& source, const std::vector<WString>& strings)
{
    WString text = OLESTR("The description for the Event ID(") + Hexadecimal(eventId) + OLESTR(") in source ") +
                   source + OLESTR(" could not be found. It contains the following insertion string(s) : ");
    for (const WString& string : strings) text += string + OLESTR(", ");
    return text;
}

// Returns 0 only when there is no current record. An exception is recorded through
// SetExceptionMessage and still answers 1, as a stored record does.
int EventInfo::GatherDetails()
{
    try {
        const EVENTLOGRECORD* record = CurrentRecord();
        if (!record) return 0;
        const WString source = RecordTexts(*record).source;
        const SourceFiles& files = FilesOfSource(source);
        // Only -1 counts as found. Without it the previous source's modules stay loaded, and these
        // two flags are what keep StoreEventRecord from looking up this record's texts in them.
        m_bSourceHasMessages = files.eventResult == -1;
        m_bSourceHasCategories = m_bSourceHasMessages && files.categoryResult == -1;
        if (m_bSourceHasMessages) {
            m_strMessageFile = files.eventFiles;
            LoadMessageModule();
            if (m_bSourceHasCategories) {
                m_strCategoryFile = files.categoryFiles;
                LoadCategoryModule();
            }
        }
        StoreEventRecord();
        return 1;
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GatherDetails"), kArea);
        return 1;
    }
}

// Needs a current record, which GatherDetails has checked, and the flags and modules it has set
// for the record's source.
void EventInfo::StoreEventRecord()
{
    const EVENTLOGRECORD& record = *CurrentRecord();
    EventTexts& texts = m_texts;
    EventRecordTexts parts = RecordTexts(record);

    ReportRow row;
    row.Text(OLESTR("Host Name"), m_strServerName);
    std::tm local{};
    // A time that cannot be converted leaves the date and time out of the row; the other columns
    // are still stored.
    if (platform::LocalCalendarTime(static_cast<std::time_t>(record.TimeGenerated), local)) {
        WString date, time;
        if (LocalPicture(local, "%x", date)) row.Text(OLESTR("Event Date"), date);
        if (LocalPicture(local, "%X", time)) row.Text(OLESTR("Event Time"), time);
    }
    // The low 16 bits are the number shown to users: 0x40001B7C & 0xFFFF is 0x1B7C, stored as
    // 7036.
    row.Text(OLESTR("Event ID"), DecimalText(record.EventID & 0xFFFF))
        .Text(OLESTR("Event Type"), EventTypeText(record.EventType))
        .Text(OLESTR("Source Name"), parts.source)
        .Text(OLESTR("Computer Name"), parts.computer);
    if (parts.userSid)
        GetAccountNameFromSid(texts.userName, m_strServerName.c_str(), parts.userSid);
    else
        texts.userName = OLESTR("N/A");
    row.Text(OLESTR("User Name"), texts.userName);

    // FormatEventMessage takes the insertion strings from m_texts, not as an argument, and the
    // fallback text reads them too, so they are cleared only after both. Only the strings are
    // moved out of parts; its source is still needed below.
    texts.strings = std::move(parts.strings);
    const DWORD count = static_cast<DWORD>(texts.strings.size());
    // An empty description afterwards means that no message was found, so the previous record's
    // text must go first.
    texts.description.clear();
    const MessageModules& messages = m_messageModules;
    // Kind 2 fills the description and kind 1, used below, the category. The whole identifier is
    // passed, not the low 16 bits, since message tables are keyed by all 32.
    if (m_bSourceHasMessages && !messages.Empty()) FormatEventMessage(messages, record.EventID, 2, count);
    // No message file holds the identifier (or none could be loaded): the
    // insertion strings are listed, so nothing of the record is lost.
    if (texts.description.empty()) texts.description = FallbackDescription(record.EventID, parts.source, texts.strings);
    texts.strings.clear();
    if (!texts.description.empty()) row.Text(OLESTR("Description"), StoredDescription(texts.description));

    texts.category.clear();
    if (record.EventCategory == 0) {
        texts.category = OLESTR("None");
    } else {
        const MessageModules& categories = m_bCategoryIsMessage ? m_messageModules : m_categoryModules;
        if (m_bSourceHasCategories && !categories.Empty()) FormatEventMessage(categories, record.EventCategory, 1, 0);
        // A category without a text is stored as its number in brackets, for example "(3)".
        if (texts.category.empty()) texts.category = OLESTR("(") + DecimalText(record.EventCategory) + OLESTR(")");
    }
    row.Text(OLESTR("Category"), texts.category);

    // The first record the table does not take ends the reading, reported
    // once rather than once a record.
    const RowOutcome outcome = m_bTableMissing ? RowOutcome::TableNotOpen : m_pTable->Write(m_strDbName, row);
    if (outcome == RowOutcome::Written) return;
    m_bTableFailed = true;
    if (outcome == RowOutcome::TableNotOpen)
        ReportTableNotOpen(*this, ReportTableName(), kArea);
    else
        ReportRefusedRow(*this, OLESTR("event record ") + DecimalText(record.RecordNumber), ReportTableName(), kArea);
}

}  // namespace corvane
