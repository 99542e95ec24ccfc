/*
 * Builds an event record from its fields and checks the bytes of one that came from elsewhere.
 * RecordBytes appends the variable parts behind a zeroed fixed part, noting each offset, and fills
 * in the fixed fields once the total length is known. RecordProblem goes through the same layout
 * in reading order, and each test relies on the ones before it.
 */
#include "record_bytes.h"

#include <cstring>
#include <stdexcept>

#include "platform/sim/format_error.h"

namespace sim {

namespace {

void AppendText(std::string& bytes, const WString& text)
{
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    bytes.append(2, '\0');
}

// The outer remainder makes an aligned size add nothing: 70 bytes get 2 more, 72 get none.
void Align(std::string& bytes) { bytes.append((4 - bytes.size() % 4) % 4, '\0'); }

// The end of the terminated wide text at `at`, or 0 when it does not end
// before `limit`.
uint64_t TextEnd(const uint8_t* record, uint64_t at, uint64_t limit)
{
    // Stepping by two from `at` compares whole characters, so a zero high byte followed by a zero
    // low byte of the next character is not taken for a terminator. An offset at or past `limit`
    // gives 0.
    for (uint64_t i = at; i + 1 < limit; i += 2)
        if (record[i] == 0 && record[i + 1] == 0) return i + 2;
    return 0;
}

}  // namespace

std::string RecordBytes(const RecordFields& fields)
{
    std::string bytes(kFixedRecordSize, '\0');
    AppendText(bytes, fields.source);
    AppendText(bytes, fields.computer);
    Align(bytes);
    // Source "App" and computer "PC" take 8 and 6 bytes, so 56 + 14 = 70 is aligned to 72. Without
    // a user the length stays 0 and the strings begin at this same offset.
    uint32_t sidOffset = static_cast<uint32_t>(bytes.size()), sidLength = 0;
    if (fields.user) {
        sidLength = fields.user->Length();
        std::string sid(sidLength, '\0');
        fields.user->WriteRecord(sid.data());
        bytes += sid;
    }
    const uint32_t stringOffset = static_cast<uint32_t>(bytes.size());
    for (const WString& text : fields.strings) AppendText(bytes, text);
    const uint32_t dataOffset = static_cast<uint32_t>(bytes.size());
    bytes += fields.data;
    Align(bytes);
    // Room for the repeated length, added after aligning so that the total stays a multiple of 4.
    bytes.append(4, '\0');
    // The count needs its own test because its field has 16 bits: 65536 empty strings take only
    // 131072 bytes, well within the size limit.
    if (bytes.size() > kMaxRecordSize || fields.strings.size() > 0xFFFF)
        throw std::length_error("the record takes " + std::to_string(bytes.size()) + " bytes (at most " +
                                std::to_string(kMaxRecordSize) + ")");

    const uint32_t length = static_cast<uint32_t>(bytes.size());
    PutU32(bytes, 0, length);
    PutU32(bytes, 4, kRecordSignature);
    PutU32(bytes, 8, fields.number);
    PutU32(bytes, 12, fields.generated);
    PutU32(bytes, 16, fields.written);
    PutU32(bytes, 20, fields.eventId);
    PutU16(bytes, 24, fields.type);
    PutU16(bytes, 26, static_cast<uint16_t>(fields.strings.size()));
    PutU16(bytes, 28, fields.category);
    PutU32(bytes, 36, stringOffset);
    PutU32(bytes, 40, sidLength);
    PutU32(bytes, 44, sidOffset);
    PutU32(bytes, 48, static_cast<uint32_t>(fields.data.size()));
    PutU32(bytes, 52, dataOffset);
    PutU32(bytes, length - 4, length);
    return bytes;
}

std::string RecordProblem(const uint8_t* record, uint64_t length)
{
    // Must come first: the reads below need the fixed part and the trailing length to be there.
    // The caller guarantees that `length` bytes are readable.
    if (length < kFixedRecordSize + 4) return "length " + HexNumber(length) + " is shorter than a record";
    if (length > kMaxRecordSize) return "length " + HexNumber(length) + " is longer than any record";
    if (length % 4) return "length " + HexNumber(length) + " is not a multiple of 4";
    if (ReadU32(record) != length) return "its length field does not match";
    if (ReadU32(record + 4) != kRecordSignature) return "no \"LfLe\" signature";
    if (ReadU32(record + length - 4) != length)
        return "the length at its end (" + HexNumber(ReadU32(record + length - 4)) + ") differs from " +
               HexNumber(length);
    const uint64_t limit = length - 4;  // the texts, SID and data end before the repeated length
    const uint64_t sourceEnd = TextEnd(record, kFixedRecordSize, limit);
    if (!sourceEnd) return "its source name does not end inside the record";
    if (!TextEnd(record, sourceEnd, limit)) return "its computer name does not end inside the record";

    const uint16_t strings = ReadU16(record + 26);
    const uint64_t stringOffset = ReadU32(record + 36);
    if (strings) {
        if (stringOffset < kFixedRecordSize || stringOffset >= limit)
            return "its strings offset " + HexNumber(stringOffset) + " lies outside the record";
        uint64_t at = stringOffset;
        for (uint16_t i = 0; i < strings; ++i) {
            at = TextEnd(record, at, limit);
            if (!at) return "insertion string " + std::to_string(i + 1) + " does not end inside the record";
        }
    }
    const uint64_t sidLength = ReadU32(record + 40);
    const uint64_t sidOffset = ReadU32(record + 44);
    if (sidLength) {
        // The offset is compared with `limit` before the subtraction, which would otherwise wrap
        // below zero.
        if (sidOffset < kFixedRecordSize || sidOffset > limit || sidLength > limit - sidOffset)
            return "its user SID lies outside the record";
        const uint8_t* sid = record + sidOffset;
        // A SID has an 8-byte head, whose second byte counts the 4-byte sub-authorities: two of
        // them need 16 bytes. A longer sidLength is accepted.
        if (sidLength < 8 || sid[0] != 1 || sid[1] > 15 || uint64_t{8} + 4u * sid[1] > sidLength)
            return "its user SID is not a valid SID";
    }
    const uint64_t dataLength = ReadU32(record + 48);
    const uint64_t dataOffset = ReadU32(record + 52);
    // With no data the offset is not looked at, so it may hold anything.
    if (dataLength && (dataOffset < kFixedRecordSize || dataOffset > limit || dataLength > limit - dataOffset))
        return "its data lies outside the record";
    return {};
}

}  // namespace sim
