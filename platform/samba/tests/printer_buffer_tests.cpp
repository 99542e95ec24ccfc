// The printer records of a spoolss EnumPrinters buffer: offsets counted
// from each record's own start, and buffers that do not hold what they
// claim refused whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/samba/printer_buffer.h"

namespace {

constexpr size_t kRecord = 84;

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Appends a terminated UTF-16 text and answers its offset from `record`.
uint32_t AddText(std::vector<uint8_t>& bytes, size_t record, const std::string& text)
{
    const size_t at = bytes.size();
    for (char c : text) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(0);
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return static_cast<uint32_t>(at - record);
}

// Two records, each with its printer and share names, the second with a
// descriptor of an owner only.
std::vector<uint8_t> TwoPrinters()
{
    std::vector<uint8_t> bytes(2 * kRecord, 0);
    for (size_t i = 0; i < 2; ++i) {
        const size_t record = i * kRecord;
        const std::string name = i == 0 ? "Lobby" : "Annex";
        Put32(bytes, record + 4, AddText(bytes, record, "\\\\DC1\\" + name));
        Put32(bytes, record + 8, AddText(bytes, record, name));
        Put32(bytes, record + 52, 0x48 + static_cast<uint32_t>(i));  // attributes
    }
    const size_t descriptor = bytes.size();
    bytes.resize(descriptor + 20 + 12, 0);
    bytes[descriptor] = 1;
    Put32(bytes, descriptor + 4, 20);  // owner S-1-1-0
    bytes[descriptor + 20] = 1;
    bytes[descriptor + 21] = 1;
    bytes[descriptor + 27] = 1;
    Put32(bytes, kRecord + 48, static_cast<uint32_t>(descriptor - kRecord));
    return bytes;
}

TEST(PrinterBuffer, RecordsPointFromTheirOwnStart)
{
    std::vector<samba::PrinterRecord> printers;
    ASSERT_TRUE(samba::ParsePrinterBuffer(TwoPrinters(), 2, printers));
    ASSERT_EQ(printers.size(), 2u);
    EXPECT_EQ(printers[0].printerName, "\\\\DC1\\Lobby");
    EXPECT_EQ(printers[1].shareName, "Annex");
    EXPECT_EQ(printers[0].serverName, "");
    EXPECT_EQ(printers[1].attributes, 0x49u);
    EXPECT_TRUE(printers[0].descriptor.empty());
    EXPECT_EQ(printers[1].descriptor.size(), 32u) << "the header and the owner's SID";
}

TEST(PrinterBuffer, ABufferThatDoesNotHoldItsRecordsIsRefused)
{
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t count;
    } cases[] = {
        {"more records than bytes", TwoPrinters(), 40},
        {"an offset past the end", [] { auto b = TwoPrinters(); Put32(b, 4, 0x10000); return b; }(), 2},
        {"an unterminated text", [] { auto b = TwoPrinters(); b.resize(b.size() - 33); return b; }(), 2},
        {"a descriptor past the end", [] { auto b = TwoPrinters(); Put32(b, b.size() - 28, 0x4000); return b; }(), 2},
    };
    for (const auto& c : cases) {
        std::vector<samba::PrinterRecord> printers(1);
        EXPECT_FALSE(samba::ParsePrinterBuffer(c.bytes, c.count, printers)) << c.what;
        EXPECT_EQ(printers.size(), 1u) << c.what << ": nothing taken";
    }
}

}  // namespace
