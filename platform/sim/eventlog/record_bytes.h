// One event record as ReadEventLogW delivers it and a log file stores it:
// the fixed EVENTLOGRECORD part (56 bytes), the source and computer names,
// the user SID, the insertion strings and the data at the offsets the fixed
// part gives, padding to a DWORD, and the record's length once more.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sim/sid.h"

namespace sim {

constexpr uint32_t kRecordSignature = 0x654C664C;  // "LfLe", in the Reserved field
constexpr uint32_t kFixedRecordSize = 56;
// The largest buffer ReadEventLogW takes, so no record is longer.
constexpr uint32_t kMaxRecordSize = 0x7FFFF;

struct RecordFields {
    uint32_t number = 1;
    uint32_t generated = 0;  // seconds since 1970-01-01 UTC
    uint32_t written = 0;
    uint32_t eventId = 0;  // all 32 bits: severity, customer, facility, code
    uint16_t type = 4;     // EVENTLOG_INFORMATION_TYPE
    uint16_t category = 0;
    WString source;
    WString computer;
    std::optional<Sid> user;
    std::vector<WString> strings;
    std::string data;
};

// The record's bytes (DWORD-aligned, at most kMaxRecordSize; std::length_error beyond).
std::string RecordBytes(const RecordFields& fields);

// Empty when `record` (`length` bytes, as its first DWORD says) is a
// well-formed record; otherwise what is wrong with it.  Everything a reader
// follows is checked: the signature, the repeated length, the terminated
// names, the strings at their offset, the SID and the data inside the record.
std::string RecordProblem(const uint8_t* record, uint64_t length);

}  // namespace sim
