/*
 * Turns a buffer of fixed-size printer records, with their texts and security descriptors stored
 * elsewhere in the same buffer, into PrinterRecord values. ParsePrinterBuffer walks the records
 * and hands each nonzero offset to TextAt or DescriptorAt, which check it against the buffer's
 * end. One bad offset fails the whole parse.
 */
#include "printer_buffer.h"

#include <algorithm>

#include "platform/wtext.h"

namespace samba {

namespace {

constexpr size_t kRecordBytes = 13 * 4 + 8 * 4;
constexpr size_t kDescriptorHeaderBytes = 20;

// There is no bounds check here, so callers make sure that four bytes remain. The top byte is
// widened before the shift because 0x80 or more would not fit a signed int.
uint32_t At32(const std::vector<uint8_t>& bytes, size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}
uint32_t At16(const std::vector<uint8_t>& bytes, size_t at) { return bytes[at] | bytes[at + 1] << 8; }

// The text at `at` (a terminated UTF-16 run); false when it runs past the end.
bool TextAt(const std::vector<uint8_t>& bytes, size_t at, std::string& text)
{
    WString wide;
    for (size_t i = at; i + 1 < bytes.size(); i += 2) {
        const WCHAR unit = static_cast<WCHAR>(At16(bytes, i));
        if (unit == 0) {
            text = ToUtf8(wide);
            return true;
        }
        wide.push_back(unit);
    }
    return false;
}

// The bytes of a self-relative descriptor at `at`: its header and every
// part it points to; false when one lies outside the buffer.
bool DescriptorAt(const std::vector<uint8_t>& bytes, size_t at, std::vector<uint8_t>& descriptor)
{
    if (at + kDescriptorHeaderBytes > bytes.size()) return false;
    // The end grows to the furthest part, whatever order the parts lie in. A SID takes 8 bytes
    // plus 4 for each subauthority: at offset 20 with five of them, it ends at 48.
    size_t end = kDescriptorHeaderBytes;
    for (size_t field : {4u, 8u}) {  // owner, group: SIDs
        const size_t offset = At32(bytes, at + field);
        if (!offset) continue;
        if (at + offset + 8 > bytes.size()) return false;
        end = std::max(end, offset + 8 + 4 * size_t{bytes[at + offset + 1]});
    }
    for (size_t field : {12u, 16u}) {  // audit list, access list: their size in their header
        const size_t offset = At32(bytes, at + field);
        if (!offset) continue;
        if (at + offset + 8 > bytes.size()) return false;
        end = std::max(end, offset + At16(bytes, at + offset + 2));
    }
    if (at + end > bytes.size()) return false;
    descriptor.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      bytes.begin() + static_cast<std::ptrdiff_t>(at + end));
    return true;
}

}  // namespace

bool ParsePrinterBuffer(const std::vector<uint8_t>& buffer, uint32_t count, std::vector<PrinterRecord>& printers)
{
    std::vector<PrinterRecord> parsed;
    // Dividing avoids an overflow that multiplying a huge count could cause. A 100-byte buffer has
    // room for one 84-byte record, so a count of 2 is refused.
    if (count > buffer.size() / kRecordBytes) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t record = i * kRecordBytes;
        PrinterRecord printer;
        std::string* texts[] = {&printer.serverName, &printer.printerName, &printer.shareName, &printer.portName,
                                &printer.driverName, &printer.comment,     &printer.location,  nullptr,
                                &printer.sepFile,    &printer.printProcessor, &printer.datatype, &printer.parameters};
        for (size_t field = 0; field < 12; ++field) {
            const uint32_t offset = At32(buffer, record + 4 * field);
            if (!texts[field] || !offset) continue;  // the device mode is not read
            // Offsets count from the start of their own record: 200 in the second record, which
            // starts at 84, means byte 284.
            if (!TextAt(buffer, record + offset, *texts[field])) return false;
        }
        if (const uint32_t offset = At32(buffer, record + 48))
            if (!DescriptorAt(buffer, record + offset, printer.descriptor)) return false;
        uint32_t* numbers[] = {&printer.attributes, &printer.priority,  &printer.defaultPriority, &printer.startTime,
                               &printer.untilTime,  &printer.status,    &printer.jobs,            &printer.averagePpm};
        for (size_t n = 0; n < 8; ++n) *numbers[n] = At32(buffer, record + 52 + 4 * n);
        parsed.push_back(std::move(printer));
    }
    // The caller's list is replaced only after every record parsed; on failure it keeps its old
    // content.
    printers = std::move(parsed);
    return true;
}

}  // namespace samba
