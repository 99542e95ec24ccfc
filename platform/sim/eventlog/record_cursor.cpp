/*
 * Steps through a log one record at a time, with m_file deciding between file and inline records.
 * Callers Peek, use the record, then Advance.
 */
#include "record_cursor.h"

#include "platform/sim/format_error.h"

namespace sim {

RecordCursor::RecordCursor(const EventLog& log) : m_log(log)
{
    if (!log.FromFile()) return;
    m_file = std::make_unique<EvtFile>(log.file);
    m_layout = m_file->ReadLayout();
    const EvtLayout& loaded = log.layout;
    // An unchanged size and unchanged ends allow the earlier count to be reused, which saves
    // walking the whole log for each handle.
    if (m_layout.fileSize == loaded.fileSize && m_layout.start == loaded.start && m_layout.end == loaded.end)
        m_layout.count = loaded.count;
    else
        m_layout = m_file->Check();  // the file changed since the network was loaded
    m_at = m_layout.start;
}

uint32_t RecordCursor::Count() const
{
    if (m_file) return m_layout.count;
    return static_cast<uint32_t>(m_log.records.size() + (m_arrived ? m_log.arriving.size() : 0));
}

const std::string* RecordCursor::Peek()
{
    if (m_file) {
        if (!m_peeked) {
            m_at = m_file->RecordStart(m_at, m_layout);
            if (m_at == m_layout.end) return nullptr;
            // If this throws, m_peeked stays false and m_at stays put, so the next Peek meets the
            // same record again.
            m_next = m_file->ReadRecord(m_at, m_layout, m_record);
            // A file rewritten since it was checked may no longer lead to
            // its end-of-file record.
            m_walked += m_record.size();
            if (m_walked > m_layout.fileSize) throw FormatError("the records do not lead to the end-of-file record");
            m_peeked = true;
        }
        return &m_record;
    }
    // With two records and one arriving, the Peek at index 2 already returns the arriving one;
    // index 3 gives null.
    if (m_index == m_log.records.size() && !m_arrived) m_arrived = true;  // the reader reached the end
    if (m_index < m_log.records.size()) return &m_log.records[m_index];
    const size_t arriving = m_index - m_log.records.size();
    return arriving < m_log.arriving.size() ? &m_log.arriving[arriving] : nullptr;
}

void RecordCursor::Advance()
{
    if (m_file) {
        // m_next is known only after a successful Peek; without one, a file cursor stays where it
        // is.
        if (m_peeked) m_at = m_next;
        m_peeked = false;
        return;
    }
    ++m_index;
}

}  // namespace sim
