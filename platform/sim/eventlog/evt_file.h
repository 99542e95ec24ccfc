// A log file in the Windows event-log file format (.evt, Windows NT to
// Server 2003) on this machine's disk, read in place: the 48-byte header
// (ELF_LOGFILE_HEADER), the records from the oldest one on, and the 40-byte
// end-of-file record (ELF_EOF_RECORD) after the newest.  A log that reached
// its size limit wraps: its records form a ring over the space after the
// header, so one may end at the file's end and go on right after the header,
// and space too short for the next record at the file's end is padding.
// A file whose header was not brought up to date (copied while the log was
// open: the dirty flag) is read through its end-of-file record, which the
// service keeps current.
//
// Only a chunk of the file is held at a time, so a log of any size is read
// in constant memory.  Everything is checked before it is followed; a
// damaged file throws FormatError naming the offset and what is wrong.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

constexpr uint32_t kEvtHeaderSize = 0x30;
constexpr uint32_t kEvtEofRecordSize = 0x28;
constexpr uint32_t kEvtHeaderDirty = 0x1;
constexpr uint32_t kEvtHeaderWrapped = 0x2;

struct EvtLayout {
    uint64_t fileSize = 0;
    uint32_t start = 0;  // offset of the oldest record
    uint32_t end = 0;    // offset of the end-of-file record
    uint32_t count = 0;  // records from start to end (set by Check)
    uint32_t flags = 0;  // the header's
};

class EvtFile {
public:
    // Throws FormatError when the file cannot be opened or read.
    explicit EvtFile(const std::string& path);
    ~EvtFile();
    EvtFile(const EvtFile&) = delete;
    EvtFile& operator=(const EvtFile&) = delete;

    // The header and the end-of-file record (the record count is not known).
    EvtLayout ReadLayout();
    // The layout with every record walked, checked and counted.
    EvtLayout Check();

    // Where the record at or after `at` starts: past padding at the file's
    // end.  The log's end when it equals layout.end.
    uint32_t RecordStart(uint32_t at, const EvtLayout& layout);
    // Reads and checks the record at `at` (a RecordStart that is not the
    // end) into `record` and answers where the next one starts.
    uint32_t ReadRecord(uint32_t at, const EvtLayout& layout, std::string& record);

private:
    void ReadAt(uint64_t offset, void* out, size_t length);
    // `length` bytes from `at` on, going on after the header at the file's end.
    void ReadRing(uint32_t at, void* out, size_t length);
    uint32_t RingAdvance(uint32_t at, uint64_t length) const;
    uint64_t RingDistance(uint32_t from, uint32_t to) const;
    uint32_t RingU32(uint32_t at);
    bool IsEofRecord(uint32_t at);
    uint32_t FindEofRecord();
    [[noreturn]] void Fail(const std::string& what) const;

    std::string m_path;
    int m_fd = -1;
    uint64_t m_size = 0;
    std::vector<uint8_t> m_chunk;
    uint64_t m_chunkStart = 0;
    size_t m_chunkLength = 0;
};

}  // namespace sim
