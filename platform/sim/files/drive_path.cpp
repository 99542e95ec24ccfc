/*
 * Splits text into a drive letter and component names, and joins them back into text.
 * SplitDriveBefore takes off the "X:" prefix for both parsers. The strict one then checks name by
 * name and stops at the first problem, while the lenient one leaves the rest to AddComponents,
 * which skips, pops or appends. No file is looked up here, so a path that parses may still lead
 * nowhere.
 */
#include "drive_path.h"

#include "platform/sim/names.h"

namespace sim {

namespace {

// NTFS keeps names to 255 characters and paths to 32,767.
constexpr size_t kMaxName = 255;
constexpr size_t kMaxPath = 32767;

bool IsSeparator(WCHAR c) { return c == u'\\' || c == u'/'; }

WCHAR UpperLetter(WCHAR c) { return c >= u'a' && c <= u'z' ? static_cast<WCHAR>(c - u'a' + u'A') : c; }

const char* NameProblem(std::u16string_view name)
{
    // Tested first because back() below needs at least one character.
    if (name.empty()) return "an empty name";
    if (name.size() > kMaxName) return "a name longer than 255 characters";
    if (name == u"." || name == u"..") return "\".\" or \"..\" as a name";
    if (name.back() == u' ' || name.back() == u'.') return "a name ending in a blank or a dot";
    for (WCHAR c : name)
        if (c < 0x20 || std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos)
            return "a name holding a control character or one of \\ / : * ? \" < > |";
    return nullptr;
}

// "X:" and what follows, with `separators` the characters that may follow it.
bool SplitDriveBefore(std::u16string_view path, std::u16string_view separators, WCHAR& drive,
                      std::u16string_view& rest)
{
    const bool letter = path.size() >= 2 && ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
    if (!letter || path[1] != u':') return false;
    // The colon must end the path or be followed by one of `separators`: "C:a.txt" is refused, and
    // "C:/a" passes only when "/" is among them.
    if (path.size() > 2 && separators.find(path[2]) == std::u16string_view::npos) return false;
    drive = UpperLetter(path[0]);
    rest = path.substr(2);
    return true;
}

}  // namespace

WString DrivePath::Text() const
{
    WString text{drive, u':'};
    // Backslashes are only put in front of components, so without this the root would come out as
    // "D:".
    if (components.empty()) return text + u"\\";
    for (const WString& component : components) text += u"\\" + component;
    return text;
}

bool DrivePath::Same(const DrivePath& other) const
{
    // The letters are compared as they stand, which works because both parsers store them in upper
    // case.
    if (drive != other.drive || components.size() != other.components.size()) return false;
    for (size_t i = 0; i < components.size(); ++i)
        if (!SameName(components[i], other.components[i])) return false;
    return true;
}

bool SplitDrive(std::u16string_view path, WCHAR& drive, std::u16string_view& rest)
{
    return SplitDriveBefore(path, u"\\", drive, rest);
}

DrivePathProblem ParseDescribedDrivePath(std::u16string_view path, DrivePath& out)
{
    using Kind = DrivePathProblem::Kind;
    WCHAR drive = 0;
    std::u16string_view rest;
    if (!SplitDrive(path, drive, rest)) return {Kind::NotADrivePath};
    if (path.size() > kMaxPath) return {Kind::TooLong};
    // Built apart from `out`, so a refused path leaves the caller's value as it was.
    DrivePath parsed;
    parsed.drive = drive;
    if (!rest.empty()) rest.remove_prefix(1);  // the root's backslash
    while (!rest.empty()) {
        const size_t slash = rest.find(u'\\');
        const std::u16string_view part = rest.substr(0, slash);
        if (const char* problem = NameProblem(part)) return {Kind::BadName, problem};
        parsed.components.emplace_back(part);
        rest = slash == std::u16string_view::npos ? std::u16string_view() : rest.substr(slash + 1);
        // Without this, "X:\a\" would end the loop and pass as "X:\a". A doubled backslash inside,
        // as in "X:\a\\b", is caught by NameProblem instead, as an empty name.
        if (slash != std::u16string_view::npos && rest.empty()) return {Kind::TrailingBackslash};
    }
    out = std::move(parsed);
    return {};
}

void AddComponents(std::u16string_view rest, size_t floor, std::vector<WString>& components)
{
    while (!rest.empty()) {
        size_t end = 0;
        while (end < rest.size() && !IsSeparator(rest[end])) ++end;
        const std::u16string_view part = rest.substr(0, end);
        rest = end < rest.size() ? rest.substr(end + 1) : std::u16string_view();
        if (part.empty() || part == u".") continue;
        if (part == u"..") {
            // At the floor ".." is dropped without an error: with floor 1 and {"Data"}, the rest
            // "..\..\x" gives {"Data", "x"}.
            if (components.size() > floor) components.pop_back();
            continue;
        }
        components.emplace_back(part);
    }
}

bool ResolveDrivePath(std::u16string_view path, DrivePath& out)
{
    WCHAR drive = 0;
    std::u16string_view rest;
    if (!SplitDriveBefore(path, u"\\/", drive, rest)) return false;
    out.drive = drive;
    // AddComponents appends and its ".." can pop what is already there, so names left from an
    // earlier use must go first.
    out.components.clear();
    AddComponents(rest, 0, out.components);
    return true;
}

}  // namespace sim
