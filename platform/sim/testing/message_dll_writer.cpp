/*
 * Builds a complete PE image in memory whose one section holds message tables. MessageDllBytes
 * first has ResourceSection build the section, which in turn calls MessageTableData for each
 * language, because the headers need the finished section's size. It then appends the header
 * fields strictly in file order, so a field's position follows from the widths of those before it,
 * and adding or resizing one shifts the rest.
 */
#include "message_dll_writer.h"

#include <algorithm>

namespace simtest {

namespace {

void U16(std::string& out, uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void U32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void U64(std::string& out, uint64_t value)
{
    U32(out, static_cast<uint32_t>(value));
    U32(out, static_cast<uint32_t>(value >> 32));
}

void SetU32(std::string& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PadTo(std::string& out, size_t alignment)
{
    while (out.size() % alignment) out.push_back(0);
}

// MESSAGE_RESOURCE_DATA of one language.
std::string MessageTableData(const MessageTableSpec& table)
{
    auto messages = table.messages;
    std::sort(messages.begin(), messages.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Blocks of consecutive ids.
    std::vector<std::pair<size_t, size_t>> blocks;  // [first, last] indexes into messages
    // Sorting has put the ids in ascending order, so a block grows while the next id is exactly
    // one higher. Ids 5, 6, 9 give the blocks [0, 1] and [2, 2]. A repeated id is not one higher
    // and starts a block of its own.
    for (size_t i = 0; i < messages.size(); ++i) {
        if (!blocks.empty() && messages[i].first == messages[blocks.back().second].first + 1)
            blocks.back().second = i;
        else
            blocks.emplace_back(i, i);
    }
    std::string entries;
    std::vector<uint32_t> entryOffsets;
    // Entry offsets count from the start of the table's data: 4 bytes for the block count and 12
    // per block come first, so with two blocks the first entry is at 28.
    const uint32_t entriesStart = 4 + 12 * static_cast<uint32_t>(blocks.size());
    for (const auto& [first, last] : blocks) {
        entryOffsets.push_back(entriesStart + static_cast<uint32_t>(entries.size()));
        for (size_t i = first; i <= last; ++i) {
            std::string text;
            if (table.unicode) {
                for (char16_t c : messages[i].second) U16(text, c);
                U16(text, 0);
            } else {
                for (char16_t c : messages[i].second) text.push_back(static_cast<char>(c & 0xFF));
                text.push_back(0);
            }
            PadTo(text, 4);
            // The length covers this 4-byte entry header and the padded text. "Hi" in UTF-16 takes
            // 6 bytes with its terminator, padded to 8, so the length is 12; as ANSI it takes 3,
            // padded to 4, and the length is 8.
            U16(entries, static_cast<uint16_t>(4 + text.size()));
            U16(entries, table.unicode ? 1 : 0);
            entries += text;
        }
    }
    std::string data;
    U32(data, static_cast<uint32_t>(blocks.size()));
    for (size_t b = 0; b < blocks.size(); ++b) {
        U32(data, messages[blocks[b].first].first);
        U32(data, messages[blocks[b].second].first);
        U32(data, entryOffsets[b]);
    }
    return data + entries;
}

// IMAGE_RESOURCE_DIRECTORY with id entries.
void Directory(std::string& out, const std::vector<std::pair<uint32_t, uint32_t>>& entries)
{
    for (int i = 0; i < 3; ++i) U32(out, 0);  // characteristics, time stamp, versions
    U16(out, 0);                              // named entries
    U16(out, static_cast<uint16_t>(entries.size()));
    for (const auto& [id, offset] : entries) {
        U32(out, id);
        U32(out, offset);
    }
}

// The .rsrc section's contents, laid out for the RVA it is loaded at.
std::string ResourceSection(const std::vector<MessageTableSpec>& tables)
{
    // The high bit marks an offset that leads to another directory. The language entries leave it
    // clear because they lead to data entries.
    constexpr uint32_t kSubdirectory = 0x80000000;
    const uint32_t count = static_cast<uint32_t>(tables.size());
    // A directory takes 16 bytes plus 8 per entry, so the two single-entry directories end at 24
    // and 48. With two languages, the data entries start at 48 + 16 + 16 = 80 and the message data
    // at 80 + 32 = 112.
    const uint32_t typeDirectory = 24, nameDirectory = 48;
    const uint32_t dataEntries = nameDirectory + 16 + 8 * count;
    std::string section;
    Directory(section, {{11, kSubdirectory | typeDirectory}});
    Directory(section, {{1, kSubdirectory | nameDirectory}});
    std::vector<std::pair<uint32_t, uint32_t>> languages;
    for (uint32_t i = 0; i < count; ++i) languages.emplace_back(tables[i].language, dataEntries + 16 * i);
    Directory(section, languages);
    std::string datas;
    std::vector<std::pair<uint32_t, uint32_t>> placed;  // offset in the section, size
    uint32_t dataStart = dataEntries + 16 * count;
    // The data goes into a separate buffer because the data entries, which precede it in the
    // section, need its offsets and sizes. The recorded size leaves out the padding.
    for (const MessageTableSpec& table : tables) {
        std::string data = MessageTableData(table);
        placed.emplace_back(dataStart + static_cast<uint32_t>(datas.size()), static_cast<uint32_t>(data.size()));
        datas += data;
        PadTo(datas, 4);
    }
    for (const auto& [offset, size] : placed) {
        // Data entries hold RVAs, unlike the directories, whose offsets count from the section's
        // start.
        U32(section, kDllResourceAddress + offset);
        U32(section, size);
        U32(section, 1252);
        U32(section, 0);
    }
    return section + datas;
}

}  // namespace

std::string MessageDllBytes(const std::vector<MessageTableSpec>& tables, const MessageDllOptions& options)
{
    const std::string resources = options.noResources ? std::string() : ResourceSection(tables);
    std::string raw = resources;
    PadTo(raw, 0x200);
    // PadTo leaves an empty string empty, so without resources the section still gets one
    // file-aligned block of zeros.
    if (raw.empty()) raw.assign(0x200, '\0');

    std::string image;
    U16(image, 0x5A4D);  // "MZ"
    image.resize(0x3C, '\0');
    // Written at 0x3C, these four bytes bring the image to 0x40, which is kDllPeOffset, so the PE
    // signature follows directly.
    U32(image, kDllPeOffset);
    U32(image, 0x4550);  // "PE\0\0"
    const uint16_t optionalSize = options.pe32Plus ? 240 : 224;
    U16(image, options.pe32Plus ? 0x8664 : 0x014C);  // machine
    U16(image, 1);                                   // sections
    U32(image, 0);                                   // time stamp
    U32(image, 0);                                   // symbol table
    U32(image, 0);                                   // symbols
    U16(image, optionalSize);
    U16(image, 0x2102);  // DLL, 32-bit machine, executable image

    const size_t optional = image.size();
    U16(image, options.pe32Plus ? 0x20B : 0x10B);
    image.push_back(14);  // linker version
    image.push_back(0);
    U32(image, 0);                                           // size of code
    U32(image, static_cast<uint32_t>(raw.size()));           // initialized data
    U32(image, 0);                                           // uninitialized data
    U32(image, 0);                                           // entry point: none
    U32(image, kDllResourceAddress);                         // base of code
    // PE32+ has no base of data and uses those 4 bytes to widen the image base to 8, so the fields
    // after it start at the same offset in both formats.
    if (!options.pe32Plus) U32(image, kDllResourceAddress);  // base of data
    if (options.pe32Plus)
        U64(image, 0x180000000ull);
    else
        U32(image, 0x10000000);
    U32(image, 0x1000);                                     // section alignment
    U32(image, 0x200);                                      // file alignment
    for (int i = 0; i < 4; ++i) U16(image, i < 2 ? 6 : 0);  // OS version, image version
    U16(image, 6);                                          // subsystem version
    U16(image, 0);
    U32(image, 0);                                                                              // Win32 version
    // The section's size is rounded up to whole 0x1000 pages: 0x200 raw bytes give 0x1000 + 0x1000
    // = 0x2000.
    U32(image, kDllResourceAddress + ((static_cast<uint32_t>(raw.size()) + 0xFFF) & ~0xFFFu));  // size of image
    U32(image, 0x200);                                                                          // size of headers
    U32(image, 0);                                                                              // checksum
    U16(image, 2);  // subsystem: Windows GUI
    U16(image, 0x0140);
    for (int i = 0; i < 4; ++i) {
        if (options.pe32Plus)
            U64(image, 0x100000);
        else
            U32(image, 0x100000);  // stack and heap reserve and commit
    }
    U32(image, 0);   // loader flags
    U32(image, 16);  // data directories
    for (uint32_t i = 0; i < 16; ++i) {
        // Index 2 is the resource table's slot. Its size is the unpadded one, as is the section's
        // virtual size below.
        const bool resourceTable = i == 2 && !options.noResources;
        U32(image, resourceTable ? kDllResourceAddress : 0);
        U32(image, resourceTable ? static_cast<uint32_t>(resources.size()) : 0);
    }
    image.resize(optional + optionalSize, '\0');

    const char name[8] = {'.', 'r', 's', 'r', 'c', 0, 0, 0};
    image.append(name, 8);
    // At least 1, so that the section has a nonzero virtual size even without resources.
    U32(image, static_cast<uint32_t>(std::max<size_t>(resources.size(), 1)));  // virtual size
    U32(image, kDllResourceAddress);
    U32(image, static_cast<uint32_t>(raw.size()));
    U32(image, kDllResourceStart);
    U32(image, 0);
    U32(image, 0);
    U16(image, 0);
    U16(image, 0);
    U32(image, 0x40000040);  // initialized data, readable
    // The headers take at most 64 + 24 + 240 + 40 = 368 bytes, so this pads up to 0x200 and cuts
    // nothing off.
    image.resize(kDllResourceStart, '\0');
    image += raw;
    SetU32(image, 0x3C, kDllPeOffset);
    return image;
}

}  // namespace simtest
