// Writes event-log files (.evt) the way the event-logging service lays them
// out: the 48-byte header, the records (EVENTLOGRECORD with its texts, SID,
// strings and data, DWORD-aligned, the length repeated at the end) and the
// 40-byte end-of-file record.  A wrapped log is written as a ring over the
// space after the header, its oldest record wherever the test puts it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace simtest {

struct EvtRecord {
    uint32_t number = 1;
    uint32_t generated = 0;
    uint32_t written = 0;
    uint32_t eventId = 0;
    uint16_t type = 4;
    uint16_t category = 0;
    std::u16string source;
    std::u16string computer;
    std::string sid;  // the SID's bytes; empty for none
    std::vector<std::u16string> strings;
    std::string data;
};

// The bytes of one record.
std::string EvtRecordBytes(const EvtRecord& record);
// The bytes of a SID "S-1-<authority>-<sub>-..." (authority below 2^32).
std::string SidBytes(uint8_t authority, const std::vector<uint32_t>& subAuthorities);

struct EvtLayoutOptions {
    // 0: the file ends after the end-of-file record (a log that never
    // wrapped).  Otherwise the file's size: the records form a ring over the
    // space after the header, starting at `start`.
    uint32_t fileSize = 0;
    uint32_t start = 0x30;
    // At a record start with fewer bytes than a record's fixed part before
    // the file's end, fill them with padding (the service's way) instead of
    // splitting the record there.
    bool padShortEnds = true;
    // The header left as it was when the log was opened (dirty flag, offsets
    // of an empty log); only the end-of-file record is current.
    bool dirty = false;
};

// A whole log file.  Throws std::length_error when the records do not fit.
std::string EvtFileBytes(const std::vector<EvtRecord>& records, const EvtLayoutOptions& options = {});

// A log that never wrapped written straight to a file, record by record, so
// a log of any length takes no memory: Add each record, then Finish.
class EvtFileWriter {
public:
    explicit EvtFileWriter(const std::string& path);
    ~EvtFileWriter();
    EvtFileWriter(const EvtFileWriter&) = delete;
    EvtFileWriter& operator=(const EvtFileWriter&) = delete;

    void Add(const EvtRecord& record);
    // Writes the end-of-file record and the header; false when writing failed.
    bool Finish();

private:
    std::FILE* m_file = nullptr;
    uint64_t m_offset = 0;
    uint32_t m_oldest = 0;
    uint32_t m_next = 1;
    bool m_failed = false;
};

void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace simtest
