/*
 * Builds Windows event-log files as little-endian bytes, in memory or straight to disk.
 * EvtRecordBytes lays out one record; EvtFileBytes joins such records with a header and an
 * end-of-file record, either end to end or as a ring in a file of fixed size. EvtFileWriter
 * produces the end-to-end form while holding one record at a time. It needs the records added
 * oldest first and Finish called last, because the header depends on totals known only then.
 */
#include "evt_writer.h"

#include <fstream>
#include <stdexcept>

namespace simtest {

namespace {

// These sizes must match what is written below: 12 DWORDs in Header, 10 in EofRecord, and 56 bytes
// of fields before the tail in EvtRecordBytes. Offsets are computed from them, so a field added
// there must change them too.
constexpr uint32_t kHeaderSize = 0x30;
constexpr uint32_t kEofSize = 0x28;
constexpr uint32_t kFixedSize = 0x38;
constexpr uint32_t kSignature = 0x654C664C;

void U16(std::string& out, uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void U32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void Wide(std::string& out, const std::u16string& text)
{
    for (char16_t c : text) U16(out, c);
    U16(out, 0);
}

std::string Header(uint32_t start, uint32_t end, uint32_t next, uint32_t oldest, uint32_t maxSize, uint32_t flags)
{
    std::string header;
    for (uint32_t value : {kHeaderSize, kSignature, 1u, 1u, start, end, next, oldest, maxSize, flags, 0u, kHeaderSize})
        U32(header, value);
    return header;
}

std::string EofRecord(uint32_t begin, uint32_t end, uint32_t next, uint32_t oldest)
{
    std::string eof;
    for (uint32_t value :
         {kEofSize, 0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u, begin, end, next, oldest, kEofSize})
        U32(eof, value);
    return eof;
}

}  // namespace

// The authority is a six-byte big-endian field, so five zero bytes precede the one given, while
// sub-authorities are little-endian. SidBytes(5, {18}) gives 12 bytes: 01 01, 00 00 00 00 00 05,
// 12 00 00 00.
std::string SidBytes(uint8_t authority, const std::vector<uint32_t>& subAuthorities)
{
    std::string sid;
    sid.push_back(1);
    sid.push_back(static_cast<char>(subAuthorities.size()));
    for (int i = 0; i < 5; ++i) sid.push_back(0);
    sid.push_back(static_cast<char>(authority));
    for (uint32_t sub : subAuthorities) U32(sid, sub);
    return sid;
}

std::string EvtRecordBytes(const EvtRecord& record)
{
    // The fixed part is filled in once the offsets are known.
    std::string tail;
    Wide(tail, record.source);
    Wide(tail, record.computer);
    while ((kFixedSize + tail.size()) % 4) tail.push_back(0);
    // Offsets count from the record's first byte. A source "A" and a computer "B" take 4 bytes
    // each with their terminators, which puts the SID at 56 + 8 = 64; if the SID is empty, the
    // strings start there as well.
    const uint32_t sidOffset = static_cast<uint32_t>(kFixedSize + tail.size());
    tail += record.sid;
    const uint32_t stringOffset = static_cast<uint32_t>(kFixedSize + tail.size());
    for (const std::u16string& text : record.strings) Wide(tail, text);
    const uint32_t dataOffset = static_cast<uint32_t>(kFixedSize + tail.size());
    tail += record.data;
    while ((kFixedSize + tail.size()) % 4) tail.push_back(0);
    // The extra 4 bytes are the closing copy of the length.
    const uint32_t length = static_cast<uint32_t>(kFixedSize + tail.size() + 4);

    std::string bytes;
    for (uint32_t value : {length, kSignature, record.number, record.generated, record.written, record.eventId})
        U32(bytes, value);
    U16(bytes, record.type);
    U16(bytes, static_cast<uint16_t>(record.strings.size()));
    U16(bytes, record.category);
    U16(bytes, 0);
    for (uint32_t value : {0u, stringOffset, static_cast<uint32_t>(record.sid.size()), sidOffset,
                           static_cast<uint32_t>(record.data.size()), dataOffset})
        U32(bytes, value);
    bytes += tail;
    U32(bytes, length);
    return bytes;
}

std::string EvtFileBytes(const std::vector<EvtRecord>& records, const EvtLayoutOptions& options)
{
    // Records must come in ascending order, as just the first and last numbers are read.
    const uint32_t oldest = records.empty() ? 0 : records.front().number;
    const uint32_t next = records.empty() ? 1 : records.back().number + 1;
    std::string body;  // the records and the end-of-file record, in ring order from `start`
    if (!options.fileSize) {
        for (const EvtRecord& record : records) body += EvtRecordBytes(record);
        const uint32_t end = kHeaderSize + static_cast<uint32_t>(body.size());
        body += EofRecord(kHeaderSize, end, next, oldest);
        const uint32_t flags = options.dirty ? 1 : 0;
        return (options.dirty ? Header(kHeaderSize, kHeaderSize, 1, 0, end + kEofSize, flags)
                              : Header(kHeaderSize, end, next, oldest, end + kEofSize, flags)) +
               body;
    }

    const uint32_t size = options.fileSize;
    std::string file(size, '\0');
    uint64_t at = options.start;
    uint64_t used = 0;
    const uint64_t ring = size - kHeaderSize;
    // Continues at 0x30 after the file's last byte, so a record can be split. The total, padding
    // included, is checked before copying, so newer records cannot overwrite the oldest.
    auto put = [&](const std::string& bytes) {
        used += bytes.size();
        if (used > ring) throw std::length_error("the records do not fit in the log");
        for (char byte : bytes) {
            file[at] = byte;
            if (++at == size) at = kHeaderSize;
        }
    };
    for (const EvtRecord& record : records) {
        // With size 0x800 and position 0x7E0, 32 bytes are left, fewer than 56, so eight filler
        // DWORDs go in and the record starts at 0x30.
        if (options.padShortEnds && size - at < kFixedSize) {
            std::string padding;
            for (uint64_t left = size - at; left >= 4; left -= 4) U32(padding, 0x27);
            put(padding);
            at = kHeaderSize;
        }
        put(EvtRecordBytes(record));
    }
    // Taken before the end-of-file record is put, since that record stores its own position.
    const uint32_t end = static_cast<uint32_t>(at);
    put(EofRecord(options.start, end, next, oldest));
    const uint32_t flags = 2 | (options.dirty ? 1 : 0);
    const std::string header = options.dirty ? Header(kHeaderSize, kHeaderSize, 1, 0, size, flags)
                                             : Header(options.start, end, next, oldest, size, flags);
    file.replace(0, kHeaderSize, header);
    return file;
}

EvtFileWriter::EvtFileWriter(const std::string& path) : m_file(std::fopen(path.c_str(), "wb"))
{
    m_failed = !m_file;
    if (m_file) {
        const std::string placeholder(kHeaderSize, '\0');
        m_failed = std::fwrite(placeholder.data(), 1, placeholder.size(), m_file) != placeholder.size();
    }
    m_offset = kHeaderSize;
}

EvtFileWriter::~EvtFileWriter()
{
    if (m_file) std::fclose(m_file);
}

void EvtFileWriter::Add(const EvtRecord& record)
{
    if (!m_file) return;
    if (m_oldest == 0) m_oldest = record.number;
    m_next = record.number + 1;
    const std::string bytes = EvtRecordBytes(record);
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) m_failed = true;
    m_offset += bytes.size();
}

bool EvtFileWriter::Finish()
{
    if (!m_file) return false;
    const uint32_t end = static_cast<uint32_t>(m_offset);
    const std::string eof = EofRecord(kHeaderSize, end, m_next, m_oldest);
    if (std::fwrite(eof.data(), 1, eof.size(), m_file) != eof.size()) m_failed = true;
    const std::string header = Header(kHeaderSize, end, m_next, m_oldest, end + kEofSize, 0);
    if (std::fseek(m_file, 0, SEEK_SET) != 0 || std::fwrite(header.data(), 1, header.size(), m_file) != header.size())
        m_failed = true;
    // Buffered bytes may be written out only on closing, so a failure here counts too. Clearing
    // m_file stops the destructor from closing it again and makes a second Finish return false.
    if (std::fclose(m_file) != 0) m_failed = true;
    m_file = nullptr;
    return !m_failed;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace simtest
