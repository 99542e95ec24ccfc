// PE image layout (Microsoft's PE/COFF description): the MS-DOS stub with
// the offset of the PE signature at 0x3C, the COFF file header, the optional
// header with its data directories (the resource table is the third), the
// section table; the resource directory is a three-level tree (type, name,
// language) whose leaves are data entries giving an RVA and a size.  A
// message table resource is MESSAGE_RESOURCE_DATA: a block count, blocks of
// (low id, high id, offset of the entries), and per id one entry
// (length, flags, text) with flags 1 for UTF-16 text, 2 for UTF-8, 0 for
// text in the resource's code page.
#include "pe_message_tables.h"

#include <algorithm>
#include <vector>

#include "platform/sim/format_error.h"
#include "platform/wtext.h"

namespace sim {

namespace {

constexpr uint16_t kDosSignature = 0x5A4D;  // "MZ"
constexpr uint32_t kPeSignature = 0x4550;   // "PE\0\0"
constexpr uint16_t kPe32 = 0x10B;
constexpr uint16_t kPe32Plus = 0x20B;
constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr uint32_t kMessageTableType = 11;  // RT_MESSAGETABLE
constexpr uint32_t kHighBit = 0x80000000;
constexpr size_t kMaxSections = 96;  // the loader's own limit
// Directory entries looked at in all, so that a crafted tree whose entries
// all point at one large directory cannot make the walk explode.
constexpr size_t kEntryBudget = 1 << 16;

constexpr uint16_t kUnicodeText = 0x0001;
constexpr uint16_t kUtf8Text = 0x0002;

// Windows-1252 at 0x80..0x9F (0 where the code page has no character).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

struct Section {
    uint32_t address;  // RVA
    uint32_t virtualSize;
    uint32_t rawSize;
    uint32_t rawOffset;
};

class Image {
public:
    explicit Image(std::string_view bytes) : m_bytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) {}

    const ByteSpan& Bytes() const { return m_bytes; }

    void ReadHeaders()
    {
        if (m_bytes.size() < 0x40 || m_bytes.U16(0, "MS-DOS header") != kDosSignature)
            throw FormatError("not a PE image: no \"MZ\" signature at the start");
        const uint32_t peOffset = m_bytes.U32(0x3C, "offset of the PE signature");
        if (m_bytes.U32(peOffset, "PE signature") != kPeSignature)
            throw FormatError("not a PE image: no \"PE\" signature at " + HexNumber(peOffset));
        const uint64_t coff = uint64_t{peOffset} + 4;
        m_bytes.Require(coff, 20, "COFF file header");
        const uint16_t sectionCount = m_bytes.U16(coff + 2, "section count");
        const uint16_t optionalSize = m_bytes.U16(coff + 16, "optional header size");
        const uint64_t optional = coff + 20;
        m_bytes.Require(optional, optionalSize, "optional header");
        if (optionalSize < 2) throw FormatError("the optional header is missing");
        const uint16_t magic = m_bytes.U16(optional, "optional header magic");
        if (magic != kPe32 && magic != kPe32Plus)
            throw FormatError("unknown optional header magic " + HexNumber(magic) + " (neither PE32 nor PE32+)");
        const uint64_t countField = optional + (magic == kPe32 ? 92 : 108);
        const uint64_t directories = countField + 4;
        if (countField + 4 > optional + optionalSize)
            throw FormatError("the optional header is too short for its data directories");
        const uint32_t directoryCount = m_bytes.U32(countField, "data directory count");
        if (directoryCount > kResourceDirectoryIndex &&
            directories + 8 * (kResourceDirectoryIndex + 1) <= optional + optionalSize) {
            m_resourceAddress = m_bytes.U32(directories + 8 * kResourceDirectoryIndex, "resource table");
            m_resourceSize = m_bytes.U32(directories + 8 * kResourceDirectoryIndex + 4, "resource table size");
        }

        if (sectionCount > kMaxSections)
            throw FormatError(std::to_string(sectionCount) + " sections (at most " + std::to_string(kMaxSections) +
                              ")");
        const uint64_t table = optional + optionalSize;
        m_bytes.Require(table, uint64_t{sectionCount} * 40, "section table");
        for (uint16_t i = 0; i < sectionCount; ++i) {
            const uint8_t* at = m_bytes.data() + table + uint64_t{i} * 40;
            Section section{ReadU32(at + 12), ReadU32(at + 8), ReadU32(at + 16), ReadU32(at + 20)};
            if (!m_bytes.Fits(section.rawOffset, section.rawSize))
                throw FormatError("section " + std::to_string(i + 1) + " (raw data at " + HexNumber(section.rawOffset) +
                                  ", " + HexNumber(section.rawSize) + " bytes) runs past the end of the file (" +
                                  HexNumber(m_bytes.size()) + " bytes)");
            m_sections.push_back(section);
        }
    }

    bool HasResources() const { return m_resourceAddress != 0 && m_resourceSize != 0; }

    // The bytes of [address, address + size) in the file; they must lie in
    // the raw data of one section.
    ByteSpan At(uint32_t address, uint32_t size, const std::string& what) const
    {
        for (const Section& section : m_sections) {
            if (address < section.address) continue;
            const uint64_t into = uint64_t{address} - section.address;
            if (into >= std::max(section.virtualSize, section.rawSize)) continue;
            if (into + size > section.rawSize)
                throw FormatError(what + " (RVA " + HexNumber(address) + ", " + HexNumber(size) +
                                  " bytes) is not all in the file");
            return ByteSpan(m_bytes.data() + section.rawOffset + into, size);
        }
        throw FormatError(what + " (RVA " + HexNumber(address) + ") lies in no section");
    }

    // The resource directory, as far as its section holds it.
    ByteSpan Resources() const
    {
        for (const Section& section : m_sections) {
            if (m_resourceAddress < section.address) continue;
            const uint64_t into = uint64_t{m_resourceAddress} - section.address;
            if (into >= section.rawSize) continue;
            const uint64_t available = std::min<uint64_t>(m_resourceSize, section.rawSize - into);
            return ByteSpan(m_bytes.data() + section.rawOffset + into, available);
        }
        throw FormatError("the resource table (RVA " + HexNumber(m_resourceAddress) + ") lies in no section");
    }

private:
    ByteSpan m_bytes;
    std::vector<Section> m_sections;
    uint32_t m_resourceAddress = 0;
    uint32_t m_resourceSize = 0;
};

struct DirectoryEntry {
    uint32_t id;  // for entries named by number
    bool named;
    bool directory;
    uint32_t offset;  // from the start of the resource directory
};

std::vector<DirectoryEntry> ReadDirectory(const ByteSpan& resources, uint32_t offset, const std::string& what,
                                          size_t& budget)
{
    resources.Require(offset, 16, what);
    const uint32_t count = uint32_t{resources.U16(offset + 12, what)} + uint32_t{resources.U16(offset + 14, what)};
    resources.Require(uint64_t{offset} + 16, uint64_t{count} * 8, what + " entries");
    if (count > budget) throw FormatError("the resource directory has too many entries");
    budget -= count;
    std::vector<DirectoryEntry> entries;
    entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* at = resources.data() + offset + 16 + uint64_t{i} * 8;
        const uint32_t name = ReadU32(at);
        const uint32_t data = ReadU32(at + 4);
        entries.push_back({name & 0xFFFF, (name & kHighBit) != 0, (data & kHighBit) != 0, data & ~kHighBit});
    }
    return entries;
}

WString DecodeText(const ByteSpan& table, uint64_t at, uint32_t length, uint16_t flags, uint32_t codePage)
{
    const uint8_t* text = table.data() + at;
    WString out;
    if (flags & kUnicodeText) {
        for (uint32_t i = 0; i + 1 < length; i += 2) {
            char16_t c = ReadU16(text + i);
            if (c == 0) break;
            out.push_back(c);
        }
        return out;
    }
    uint32_t end = 0;
    while (end < length && text[end] != 0) ++end;
    if (flags & kUtf8Text || codePage == 65001)
        return FromUtf8(std::string_view(reinterpret_cast<const char*>(text), end));
    // The ANSI code page of English Windows.
    out.reserve(end);
    for (uint32_t i = 0; i < end; ++i) {
        uint8_t c = text[i];
        char16_t wide = c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c;
        out.push_back(wide ? wide : u'\xFFFD');
    }
    return out;
}

// Each message entry takes at least its length and flags.
constexpr uint32_t kMinEntryBytes = 4;

// The entries of one table are read into `messages`.  Blocks may overlap
// (the first text of an id wins), but what they read is bounded by the
// image: `budget` is the bytes of entries every table of the image may
// still read together, so that blocks reusing the same entries over and over
// cannot make a small file cost time and memory out of all proportion.
void ReadMessageTable(const ByteSpan& table, uint32_t codePage, const std::string& what, uint64_t& budget,
                      std::vector<std::pair<DWORD, WString>>& messages)
{
    const uint32_t blocks = table.U32(0, what + " block count");
    table.Require(4, uint64_t{blocks} * 12, what + " blocks");
    for (uint32_t b = 0; b < blocks; ++b) {
        const uint8_t* block = table.data() + 4 + uint64_t{b} * 12;
        const uint32_t low = ReadU32(block);
        const uint32_t high = ReadU32(block + 4);
        uint64_t at = ReadU32(block + 8);
        const std::string blockName = what + " block " + std::to_string(b + 1);
        if (high < low)
            throw FormatError(blockName + ": its last id " + HexNumber(high) + " is below its first " + HexNumber(low));
        const uint64_t ids = uint64_t{high} - low + 1;
        if (at > table.size() || ids > (table.size() - at) / kMinEntryBytes)
            throw FormatError(blockName + ": " + std::to_string(ids) + " messages from " + HexNumber(at) +
                              " cannot fit in the table (" + HexNumber(table.size()) + " bytes)");
        for (uint64_t id = low; id <= high; ++id) {
            // The entry's name is only built for a refusal.
            auto entry = [&] { return blockName + " message " + HexNumber(id); };
            if (!table.Fits(at, kMinEntryBytes)) table.Require(at, kMinEntryBytes, entry());
            const uint16_t length = ReadU16(table.data() + at);
            const uint16_t flags = ReadU16(table.data() + at + 2);
            if (length < kMinEntryBytes)
                throw FormatError(entry() + ": entry length " + std::to_string(length) + " (at least 4)");
            if (flags & ~(kUnicodeText | kUtf8Text)) throw FormatError(entry() + ": unknown text flags " + HexNumber(flags));
            if (!table.Fits(at, length)) table.Require(at, length, entry());
            if (length > budget)
                throw FormatError(entry() +
                                  ": the message tables read more entry bytes than the image holds (their blocks "
                                  "reuse the same entries)");
            budget -= length;
            messages.emplace_back(static_cast<DWORD>(id), DecodeText(table, at + 4, length - 4u, flags, codePage));
            at += length;
        }
    }
}

}  // namespace

std::shared_ptr<const MessageResources> ReadPeMessageTables(std::string_view bytes)
{
    Image image(bytes);
    image.ReadHeaders();
    auto resources = std::make_shared<MessageResources>();
    if (!image.HasResources()) return resources;

    const ByteSpan directory = image.Resources();
    size_t entryBudget = kEntryBudget;
    uint64_t byteBudget = bytes.size();
    // Tables of one language (under several names) are gathered first and
    // handed over once: FormatMessageW sees them as one table.
    std::vector<std::pair<uint16_t, std::vector<std::pair<DWORD, WString>>>> languages;
    for (const DirectoryEntry& type : ReadDirectory(directory, 0, "resource directory", entryBudget)) {
        if (type.named || type.id != kMessageTableType) continue;
        if (!type.directory) throw FormatError("the message table type entry is not a directory");
        for (const DirectoryEntry& name : ReadDirectory(directory, type.offset, "message table names", entryBudget)) {
            if (!name.directory) throw FormatError("a message table name entry is not a directory");
            for (const DirectoryEntry& language :
                 ReadDirectory(directory, name.offset, "message table languages", entryBudget)) {
                if (language.directory || language.named)
                    throw FormatError("a message table language entry is not a language's data");
                const std::string what = "message table (language " + std::to_string(language.id) + ")";
                directory.Require(language.offset, 16, what + " data entry");
                const uint8_t* entry = directory.data() + language.offset;
                const ByteSpan table = image.At(ReadU32(entry), ReadU32(entry + 4), what);
                const auto id = static_cast<uint16_t>(language.id);
                auto held = std::find_if(languages.begin(), languages.end(),
                                         [id](const auto& gathered) { return gathered.first == id; });
                if (held == languages.end()) held = languages.insert(languages.end(), {id, {}});
                ReadMessageTable(table, ReadU32(entry + 8), what, byteBudget, held->second);
            }
        }
    }
    for (auto& [language, messages] : languages) resources->Add(language, std::move(messages));
    return resources;
}

}  // namespace sim
