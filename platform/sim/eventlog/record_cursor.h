// Where one open event-log handle is in its log: the next record to read,
// and the records it can see (those written while it reads join when it
// reaches the end).  A log file is reopened for each handle and read from
// disk as the handle goes.
#pragma once

#include <memory>
#include <string>

#include "event_logs.h"

namespace sim {

class RecordCursor {
public:
    // Throws FormatError when the log's file can no longer be read.
    explicit RecordCursor(const EventLog& log);

    uint32_t Count() const;
    // The next record, or null at the end of the log; throws FormatError
    // for a damaged record of a log file.
    const std::string* Peek();
    void Advance();

private:
    const EventLog& m_log;
    size_t m_index = 0;  // inline records: the next one, the arriving ones after the others
    bool m_arrived = false;
    std::unique_ptr<EvtFile> m_file;
    EvtLayout m_layout;
    uint32_t m_at = 0;  // a log file: the next record's offset
    uint32_t m_next = 0;
    uint64_t m_walked = 0;  // bytes read since the oldest record: never more than the file
    bool m_peeked = false;
    std::string m_record;
};

}  // namespace sim
