// Generated trees: the names, counts and security of the folders and files
// below a generated folder, worked out from their numbers alone.
#include <charconv>
#include <cstdio>

#include "platform/sim/file_system.h"
#include "platform/sim/names.h"

namespace sim {

namespace {

int Digits(uint64_t number)
{
    int digits = 1;
    while (number >= 10) {
        number /= 10;
        ++digits;
    }
    return digits;
}

// splitmix64 over the tree's `seed` and an object's numbers: the same object always
// gets the same security.
uint64_t Mix(uint64_t seed, uint64_t heap, uint64_t file)
{
    uint64_t z = seed ^ (heap * 0x9E3779B97F4A7C15ull) ^ (file * 0xC2B2AE3D27D4EB4Full);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

WString Numbered(const char16_t* prefix, uint64_t number, int digits, const char16_t* suffix)
{
    char text[32];
    std::snprintf(text, sizeof text, "%0*llu", digits, static_cast<unsigned long long>(number));
    WString name(prefix);
    for (const char* c = text; *c; ++c) name.push_back(static_cast<WCHAR>(*c));
    return name + suffix;
}

// The number in `name` between `prefix` and `suffix` (letter case ignored),
// written with exactly `digits` digits; 0 when the name is not of that form.
uint64_t ParseNumbered(std::u16string_view name, std::u16string_view prefix, std::u16string_view suffix, int digits)
{
    if (name.size() != prefix.size() + static_cast<size_t>(digits) + suffix.size()) return 0;
    if (!SameName(name.substr(0, prefix.size()), prefix) || !SameName(name.substr(name.size() - suffix.size()), suffix))
        return 0;
    uint64_t number = 0;
    for (WCHAR c : name.substr(prefix.size(), static_cast<size_t>(digits))) {
        if (c < u'0' || c > u'9') return 0;
        number = number * 10 + static_cast<uint64_t>(c - u'0');
    }
    return number;
}

}  // namespace

bool GeneratedTree::Prepare()
{
    folders = 0;
    uint64_t level = 1;
    for (uint32_t l = 1; l <= depth; ++l) {
        // The loader keeps objects and breadth small enough for this never to overflow.
        level *= breadth;
        folders += level;
        if (folders > objects) return false;
    }
    const uint64_t files = objects - folders;
    filesPerFolder = files / (folders + 1);
    foldersWithOneMore = files % (folders + 1);
    folderDigits = Digits(breadth);
    fileDigits = Digits(filesPerFolder + (foldersWithOneMore ? 1 : 0));
    return true;
}

uint32_t GeneratedTree::Level(uint64_t heap) const
{
    uint64_t first = 0, count = 1;
    uint32_t level = 0;
    while (heap >= first + count) {
        first += count;
        count *= breadth;
        ++level;
    }
    return level;
}

uint64_t GeneratedTree::FilesIn(uint64_t heap) const { return filesPerFolder + (heap < foldersWithOneMore ? 1 : 0); }

WString GeneratedTree::FolderName(uint32_t child) const { return Numbered(u"Folder", child, folderDigits, u""); }

WString GeneratedTree::FileName(uint64_t file) const { return Numbered(u"File", file, fileDigits, u".txt"); }

uint32_t GeneratedTree::ParseFolderName(std::u16string_view name) const
{
    uint64_t child = ParseNumbered(name, u"Folder", u"", folderDigits);
    return child <= breadth ? static_cast<uint32_t>(child) : 0;
}

uint64_t GeneratedTree::ParseFileName(std::u16string_view name) const
{
    return ParseNumbered(name, u"File", u".txt", fileDigits);
}

OwnSecurity GeneratedTree::SecurityOf(uint64_t heap, uint64_t file, bool folder) const
{
    OwnSecurity own;
    const uint64_t mix = Mix(seed, heap, file);
    if (accounts.empty() || mix % 100 >= differing) return own;  // the folder's entries, inherited

    // Entries that differ from the folder's: protected, three of them,
    // the third for one of the tree's accounts, now and then a denial.
    constexpr uint32_t kMasks[] = {0x1200A9, 0x1301BF, 0x120089};
    const uint8_t flags = folder ? OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE : 0;
    const Sid& account = accounts[(mix >> 8) % accounts.size()];
    const bool denial = (mix >> 20) % 6 == 0;
    own.inherits = false;
    if (denial) own.entries.push_back({ACCESS_DENIED_ACE_TYPE, flags, 0x120116, account});
    static const Sid administrators = *Sid::Parse("S-1-5-32-544");
    static const Sid system = *Sid::Parse("S-1-5-18");
    own.entries.push_back({ACCESS_ALLOWED_ACE_TYPE, flags, 0x1F01FF, administrators});
    own.entries.push_back({ACCESS_ALLOWED_ACE_TYPE, flags, 0x1F01FF, system});
    if (!denial) own.entries.push_back({ACCESS_ALLOWED_ACE_TYPE, flags, kMasks[(mix >> 12) % 3], account});
    return own;
}

}  // namespace sim
