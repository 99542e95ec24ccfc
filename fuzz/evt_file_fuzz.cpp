// The saved event-log reader (.evt): a file is checked whole when a network
// names it and then read record by record as ReadEventLogW goes.  Any file
// is either read to its end-of-file record or refused with FormatError;
// and every record it hands out must hold what a reader follows (names,
// insertion strings, SID and data inside the record), which this harness
// reads as the event collector would, from a buffer of exactly the
// record's length.
#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "fuzz_support.h"
#include "platform/sim/eventlog/evt_file.h"
#include "platform/sim/format_error.h"
#include "platform/sim/testing/evt_writer.h"

namespace {

const std::string& ScratchFile()
{
    static const std::string path = [] {
        const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(folder) + "/evt-fuzz-" + std::to_string(getpid()) + ".evt";
    }();
    return path;
}

void WriteScratch(const uint8_t* data, size_t size)
{
    const int fd = ::open(ScratchFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) fuzz::Broken("cannot write " + ScratchFile());
    for (size_t done = 0; done < size;) {
        const ssize_t wrote = ::write(fd, data + done, size - done);
        if (wrote <= 0) fuzz::Broken("cannot write " + ScratchFile());
        done += static_cast<size_t>(wrote);
    }
    ::close(fd);
}

uint32_t U32(const std::vector<uint8_t>& record, size_t at)
{
    return static_cast<uint32_t>(record[at]) | static_cast<uint32_t>(record[at + 1]) << 8 |
           static_cast<uint32_t>(record[at + 2]) << 16 | static_cast<uint32_t>(record[at + 3]) << 24;
}

// A NUL-terminated UTF-16 text at `at`; answers where it ends.  Reads
// through the buffer, so a text the reader let through unterminated is an
// overflow that the address sanitizer reports.
size_t ReadText(const std::vector<uint8_t>& record, size_t at, std::u16string& text)
{
    const uint8_t* bytes = record.data();
    for (;; at += 2) {
        const char16_t c = static_cast<char16_t>(bytes[at] | bytes[at + 1] << 8);
        if (c == 0) return at + 2;
        text.push_back(c);
    }
}

// EVENTLOGRECORD: the counts and offsets at their places in the fixed part.
void ReadAsTheCollectorDoes(const std::string& bytes)
{
    const std::vector<uint8_t> record(bytes.begin(), bytes.end());
    std::u16string source, computer;
    const size_t sourceEnd = ReadText(record, 56, source);
    ReadText(record, sourceEnd, computer);
    const uint16_t strings = static_cast<uint16_t>(record[26] | record[27] << 8);
    size_t at = U32(record, 36);
    for (uint16_t i = 0; i < strings; ++i) {
        std::u16string insert;
        at = ReadText(record, at, insert);
    }
    if (const uint32_t sidLength = U32(record, 40)) {
        const uint8_t* sid = record.data() + U32(record, 44);
        volatile uint32_t last = 0;
        for (uint8_t i = 0; i < sid[1]; ++i) last = sid[8 + 4 * i] | sid[11 + 4 * i] << 24;
        (void)sidLength;
        (void)last;
    }
    if (const uint32_t dataLength = U32(record, 48)) {
        volatile uint8_t edge = record.data()[U32(record, 52) + dataLength - 1];
        (void)edge;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteScratch(data, size);
    try {
        sim::EvtFile file(ScratchFile());
        const sim::EvtLayout checked = file.Check();
        // Read again as an open handle reads it, from the header's layout.
        sim::EvtFile reading(ScratchFile());
        const sim::EvtLayout layout = reading.ReadLayout();
        std::string record;
        uint32_t count = 0;
        for (uint32_t at = reading.RecordStart(layout.start, layout); at != layout.end;
             at = reading.RecordStart(at, layout)) {
            at = reading.ReadRecord(at, layout, record);
            ReadAsTheCollectorDoes(record);
            if (++count > checked.count) fuzz::Broken("reading found more records than the check counted");
        }
        if (count != checked.count) fuzz::Broken("reading found fewer records than the check counted");
    } catch (const sim::FormatError&) {
    }
    return 0;
}

namespace fuzz {

std::vector<Seed> Seeds()
{
    using simtest::EvtRecord;
    std::vector<EvtRecord> records;
    for (uint32_t i = 0; i < 4; ++i) {
        EvtRecord record;
        record.number = 100 + i;
        record.generated = record.written = 1367400000 + 60 * i;
        record.eventId = 0x40000000u | (7000 + i);
        record.type = static_cast<uint16_t>(1u << (i % 3));
        record.category = static_cast<uint16_t>(i);
        record.source = i % 2 ? u"Service Control Manager" : u"Ledger";
        record.computer = u"CORPAPP01";
        if (i != 1) record.sid = simtest::SidBytes(5, {21, 1844237615, 1004336348, 725345543, 1104});
        for (uint32_t s = 0; s < i; ++s) record.strings.push_back(u"insert " + std::u16string(1, u'1' + s));
        if (i == 3) record.data = std::string("\x01\x02\x03\x04\x05", 5);
        records.push_back(record);
    }
    simtest::EvtLayoutOptions wrapped;
    wrapped.fileSize = 0x30 + 0x400;
    wrapped.start = 0x30 + 0x300;
    simtest::EvtLayoutOptions dirty;
    dirty.dirty = true;
    return {
        {"empty.evt", simtest::EvtFileBytes({})},
        {"plain.evt", simtest::EvtFileBytes(records)},
        {"wrapped.evt", simtest::EvtFileBytes(records, wrapped)},
        {"dirty.evt", simtest::EvtFileBytes({records[0], records[3]}, dirty)},
    };
}

}  // namespace fuzz
