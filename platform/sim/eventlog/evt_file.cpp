/*
 * Opens a log file once, keeps one chunk of it in memory and walks its records as a ring that
 * leaves out the header. ReadLayout validates the header and finds both ends of the ring;
 * RecordStart and ReadRecord then take turns, one settling where a record begins and the other
 * answering where the next may begin, until RecordStart gives layout.end. Check runs that whole
 * loop. File contents come in through ReadAt, whose chunk is shared state, so threads must not use
 * one object at the same time.
 */
#include "evt_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/sim/format_error.h"
#include "record_bytes.h"

namespace sim {

namespace {

constexpr uint32_t kSignature = 0x654C664C;  // "LfLe"
constexpr uint32_t kEofMagic[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
constexpr uint32_t kPadding = 0x00000027;
constexpr size_t kChunk = 1 << 20;  // longer than any record

}  // namespace

EvtFile::EvtFile(const std::string& path) : m_path(path)
{
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) throw FormatError(std::string("cannot be opened: ") + std::strerror(errno));
    struct stat status {};
    // The destructor does not run when a constructor throws, so the descriptor has to be closed
    // here.
    if (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        throw FormatError("is not a readable file");
    }
    m_size = static_cast<uint64_t>(status.st_size);
}

EvtFile::~EvtFile()
{
    if (m_fd >= 0) ::close(m_fd);
}

void EvtFile::Fail(const std::string& what) const { throw FormatError(what); }

void EvtFile::ReadAt(uint64_t offset, void* out, size_t length)
{
    // Subtracting from m_size, rather than adding offset and length, keeps the test right where
    // the sum would overflow.
    if (offset > m_size || length > m_size - offset)
        Fail(HexNumber(length) + " bytes at " + HexNumber(offset) + " run past the end of the file (" +
             HexNumber(m_size) + " bytes)");
    auto* target = static_cast<uint8_t*>(out);
    while (length) {
        if (offset < m_chunkStart || offset >= m_chunkStart + m_chunkLength) {
            // No larger than the file: most saved logs are small.
            m_chunk.resize(static_cast<size_t>(std::min<uint64_t>(kChunk, m_size)));
            // The chunk counts as empty before it is refilled, so a read that throws part-way
            // leaves only bytes really fetched marked as held.
            m_chunkStart = offset;
            m_chunkLength = 0;
            const size_t wanted = static_cast<size_t>(std::min<uint64_t>(kChunk, m_size - offset));
            while (m_chunkLength < wanted) {
                ssize_t got = ::pread(m_fd, m_chunk.data() + m_chunkLength, wanted - m_chunkLength,
                                      static_cast<off_t>(offset + m_chunkLength));
                if (got < 0 && errno == EINTR) continue;
                // Zero bytes is a failure too: the file is now shorter than the size taken when it
                // was opened.
                if (got <= 0) Fail("cannot be read at " + HexNumber(offset + m_chunkLength));
                m_chunkLength += static_cast<size_t>(got);
            }
        }
        const size_t into = static_cast<size_t>(offset - m_chunkStart);
        const size_t part = std::min(length, m_chunkLength - into);
        std::memcpy(target, m_chunk.data() + into, part);
        target += part;
        offset += part;
        length -= part;
    }
}

void EvtFile::ReadRing(uint32_t at, void* out, size_t length)
{
    // In a file of 0x1000 bytes, 0x40 bytes from 0xFF0 are 0x10 bytes up to the file's end and
    // 0x30 more from offset 0x30. `at` must not exceed m_size, or this unsigned difference wraps.
    const uint64_t before = m_size - at;
    if (length <= before) return ReadAt(at, out, length);
    ReadAt(at, out, static_cast<size_t>(before));
    const size_t rest = length - static_cast<size_t>(before);
    if (rest > m_size - kEvtHeaderSize) Fail("a record at " + HexNumber(at) + " is longer than the log");
    ReadAt(kEvtHeaderSize, static_cast<uint8_t*>(out) + before, rest);
}

uint32_t EvtFile::RingAdvance(uint32_t at, uint64_t length) const
{
    uint64_t next = uint64_t{at} + length;
    // With a size of 0x1000, 0xFF0 plus 0x40 gives 0x1030 and so 0x60; landing exactly on the
    // file's end gives 0x30.
    if (next >= m_size) next = kEvtHeaderSize + (next - m_size);
    return static_cast<uint32_t>(next);
}

uint64_t EvtFile::RingDistance(uint32_t from, uint32_t to) const
{
    // The inverse of RingAdvance: from 0xFF0 to 0x60 is 0x10 + 0x30 = 0x40. Equal offsets count as
    // distance 0, not as a full turn.
    return to >= from ? uint64_t{to} - from : (m_size - from) + (uint64_t{to} - kEvtHeaderSize);
}

uint32_t EvtFile::RingU32(uint32_t at)
{
    uint8_t bytes[4];
    ReadRing(at, bytes, 4);
    return ReadU32(bytes);
}

bool EvtFile::IsEofRecord(uint32_t at)
{
    uint8_t bytes[kEvtEofRecordSize];
    ReadRing(at, bytes, sizeof bytes);
    if (ReadU32(bytes) != kEvtEofRecordSize || ReadU32(bytes + kEvtEofRecordSize - 4) != kEvtEofRecordSize)
        return false;
    for (int i = 0; i < 4; ++i)
        if (ReadU32(bytes + 4 + 4 * i) != kEofMagic[i]) return false;
    return true;
}

uint32_t EvtFile::FindEofRecord()
{
    for (uint64_t at = kEvtHeaderSize; at + 4 <= m_size; at += 4) {
        uint8_t first[4];
        ReadAt(at, first, 4);
        // The first word is a cheap filter, since record data may hold the same value; IsEofRecord
        // then compares the magic words and the repeated size, following the record round the
        // file's end if it wraps.
        if (ReadU32(first) == kEvtEofRecordSize && IsEofRecord(static_cast<uint32_t>(at)))
            return static_cast<uint32_t>(at);
    }
    Fail("the header is marked dirty and no end-of-file record is found");
}

EvtLayout EvtFile::ReadLayout()
{
    if (m_size < kEvtHeaderSize + kEvtEofRecordSize)
        Fail("too short for an event log file (" + HexNumber(m_size) + " bytes)");
    // Offsets are kept in 32 bits, so this limit is what makes the narrowing casts in the ring
    // arithmetic lossless.
    if (m_size > UINT32_MAX) Fail("larger than an event log file can be");
    uint8_t header[kEvtHeaderSize];
    ReadAt(0, header, sizeof header);
    if (ReadU32(header) != kEvtHeaderSize || ReadU32(header + 44) != kEvtHeaderSize)
        Fail("not an event log file: the header size is not 0x30");
    if (ReadU32(header + 4) != kSignature) Fail("not an event log file: no \"LfLe\" signature");
    if (ReadU32(header + 8) != 1) Fail("unknown format version " + std::to_string(ReadU32(header + 8)));

    EvtLayout layout;
    layout.fileSize = m_size;
    layout.flags = ReadU32(header + 36);
    layout.start = ReadU32(header + 16);
    layout.end = ReadU32(header + 20);
    if (layout.flags & kEvtHeaderDirty) {
        // The end-of-file record holds the offsets the header did not get.
        layout.end = FindEofRecord();
        uint8_t eof[kEvtEofRecordSize];
        ReadRing(layout.end, eof, sizeof eof);
        layout.start = ReadU32(eof + 20);
        if (ReadU32(eof + 24) != layout.end)
            Fail("the end-of-file record at " + HexNumber(layout.end) + " names another offset for itself");
    }
    // This has to come before IsEofRecord, because ReadRing relies on an offset inside the file.
    // The multiple of 4 matches the step of the padding and end-of-file scans.
    for (uint32_t offset : {layout.start, layout.end})
        if (offset < kEvtHeaderSize || offset >= m_size || offset % 4)
            Fail("the header's record offset " + HexNumber(offset) + " lies outside the records");
    if (!IsEofRecord(layout.end)) Fail("no end-of-file record at " + HexNumber(layout.end));
    return layout;
}

uint32_t EvtFile::RecordStart(uint32_t at, const EvtLayout& layout)
{
    if (at == layout.end) return at;
    // The space at the file's end that is too short for the next record is
    // filled with padding; the record then starts right after the header.
    const uint64_t before = m_size - at;
    bool padding = before < 4;
    if (!padding && RingU32(at) == kPadding) {
        padding = true;
        // One padding word is not enough: every whole word up to the file's end must match. No
        // record is mistaken for padding, as 0x27 is below the smallest length ReadRecord accepts.
        for (uint64_t offset = at; offset + 4 <= m_size && padding; offset += 4) {
            uint8_t word[4];
            ReadAt(offset, word, 4);
            padding = ReadU32(word) == kPadding;
        }
    }
    return padding ? kEvtHeaderSize : at;
}

uint32_t EvtFile::ReadRecord(uint32_t at, const EvtLayout& layout, std::string& record)
{
    const std::string where = "the record at " + HexNumber(at);
    const uint32_t length = RingU32(at);
    // The length is still unverified file content, so it is bounded before it sizes the buffer.
    // The minimum is 60 bytes: the fixed part and the repeated length.
    if (length < kFixedRecordSize + 4 || length > kMaxRecordSize || length > m_size - kEvtHeaderSize)
        Fail(where + " has the length " + HexNumber(length));
    if (length > RingDistance(at, layout.end)) Fail(where + " runs over the end-of-file record");
    record.resize(length);
    ReadRing(at, record.data(), length);
    const std::string problem = RecordProblem(reinterpret_cast<const uint8_t*>(record.data()), length);
    if (!problem.empty()) Fail(where + ": " + problem);
    return RingAdvance(at, length);
}

EvtLayout EvtFile::Check()
{
    EvtLayout layout = ReadLayout();
    std::string record;
    uint64_t walked = 0;
    uint32_t at = RecordStart(layout.start, layout);
    while (at != layout.end) {
        const uint32_t next = ReadRecord(at, layout, record);
        walked += RingDistance(at, next);
        // Bounds the loop: a walk that covers more than the file's size has gone round without
        // meeting the end.
        if (walked > m_size) Fail("the records do not lead to the end-of-file record at " + HexNumber(layout.end));
        ++layout.count;
        at = RecordStart(next, layout);
    }
    return layout;
}

}  // namespace sim
