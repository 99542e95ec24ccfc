// Looking up folders and drives, the standard security of a drive's root,
// and how an object's access list follows from its folder's.
#include "platform/sim/file_system.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "drive_path.h"
#include "platform/sim/names.h"

namespace sim {

const FileNode* FileNode::Find(std::u16string_view name) const
{
    auto at = std::lower_bound(children.begin(), children.end(), name, [](const FileNode& node, std::u16string_view n) {
        return CompareNames(node.name, n) < 0;
    });
    return at != children.end() && SameName(at->name, name) ? &*at : nullptr;
}

FileNode& FileNode::Child(std::u16string_view name)
{
    auto at = std::lower_bound(children.begin(), children.end(), name, [](const FileNode& node, std::u16string_view n) {
        return CompareNames(node.name, n) < 0;
    });
    if (at != children.end() && SameName(at->name, name)) return *at;
    FileNode child;
    child.name = WString(name);
    return *children.insert(at, std::move(child));
}

const Drive* FileSystem::FindDrive(WCHAR letter) const
{
    const WCHAR upper = letter >= u'a' && letter <= u'z' ? static_cast<WCHAR>(letter - u'a' + u'A') : letter;
    for (const Drive& drive : drives)
        if (drive.letter == upper) return &drive;
    return nullptr;
}

OwnSecurity StandardDriveSecurity()
{
    constexpr uint8_t kBoth = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
    OwnSecurity own;
    own.owner = *Sid::Parse("S-1-5-32-544");
    own.group = *Sid::Parse("S-1-5-18");
    own.inherits = false;
    own.entries = {
        {ACCESS_ALLOWED_ACE_TYPE, kBoth, 0x1F01FF, *Sid::Parse("S-1-5-32-544")},
        {ACCESS_ALLOWED_ACE_TYPE, kBoth, 0x1F01FF, *Sid::Parse("S-1-5-18")},
        {ACCESS_ALLOWED_ACE_TYPE, kBoth | INHERIT_ONLY_ACE, GENERIC_ALL, *Sid::Parse("S-1-3-0")},
        {ACCESS_ALLOWED_ACE_TYPE, kBoth, 0x1200A9, *Sid::Parse("S-1-5-32-545")},
        {ACCESS_ALLOWED_ACE_TYPE, kBoth | INHERIT_ONLY_ACE, 0x1301BF, *Sid::Parse("S-1-5-11")},
    };
    return own;
}

std::shared_ptr<const FileSystem> DefaultFileSystem(const WString& systemRoot)
{
    static std::mutex mutex;
    static std::map<WString, std::shared_ptr<const FileSystem>>* made =
        new std::map<WString, std::shared_ptr<const FileSystem>>;  // lives until exit, like the networks using it
    std::lock_guard lock(mutex);
    std::shared_ptr<const FileSystem>& files = (*made)[ToUpperText(systemRoot)];
    if (!files) {
        auto built = std::make_shared<FileSystem>();
        built->security.push_back(StandardDriveSecurity());
        // The loader took the system root as a drive path below a drive's root.
        DrivePath windows;
        ResolveDrivePath(systemRoot, windows);
        Drive drive;
        drive.letter = windows.drive;
        drive.root.security = 0;
        FileNode* folder = &drive.root;
        for (const WString& component : windows.components) folder = &folder->Child(component);
        built->drives.push_back(std::move(drive));
        files = std::move(built);
    }
    return files;
}

namespace {

// The flags an entry of the folder above has on a child, or nothing when it
// does not reach the child.  Folders take container-inheritable entries
// (still passing them on unless propagation stops) and keep object-only
// ones as inherit-only for the files below; files take object-inheritable
// entries.  Masks and SIDs stay as they are (generic rights are not mapped,
// CREATOR OWNER is not replaced by the owner).
std::optional<uint8_t> InheritedFlags(uint8_t flags, bool folder)
{
    const bool objects = flags & OBJECT_INHERIT_ACE;
    const bool containers = flags & CONTAINER_INHERIT_ACE;
    const bool stops = flags & NO_PROPAGATE_INHERIT_ACE;
    if (!folder) return objects ? std::optional<uint8_t>(INHERITED_ACE) : std::nullopt;
    if (containers)
        return static_cast<uint8_t>(INHERITED_ACE | (stops ? 0 : flags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)));
    if (objects && !stops) return static_cast<uint8_t>(INHERITED_ACE | OBJECT_INHERIT_ACE | INHERIT_ONLY_ACE);
    return std::nullopt;
}

}  // namespace

DescriptorSpec DeriveSecurity(const DescriptorSpec& parent, const OwnSecurity& own, bool folder)
{
    DescriptorSpec out;
    out.owner = own.owner ? own.owner : parent.owner;
    out.group = own.group ? own.group : parent.group;
    if (own.noAccessList) {
        out.daclPresent = false;
        return out;
    }
    out.dacl = own.entries;
    const bool passedOn = own.inherits && parent.daclPresent;
    if (passedOn) {
        for (const AceSpec& entry : parent.dacl) {
            if (auto flags = InheritedFlags(entry.flags, folder)) {
                AceSpec inherited = entry;
                inherited.flags = *flags;
                out.dacl.push_back(inherited);
            }
        }
    }
    // A folder without an access list passes none on: an object below it
    // with no entries of its own has none either.
    out.daclPresent = passedOn || !own.inherits || !own.entries.empty();
    return out;
}

}  // namespace sim
