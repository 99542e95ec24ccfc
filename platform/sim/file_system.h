// The file system of a computer as the file calls read it: its drives, and
// on each a tree of folders and files with attributes, times, owners and
// access lists.  An object's access list is worked out the way NTFS keeps
// it: the entries of its own, then (unless it is protected) the entries the
// folder above passes on, marked as inherited.
//
// A folder can also hold a generated tree instead of described entries: a
// rule that names every folder and file below it and gives each its
// security, so a tree of millions of objects costs a few bytes (the walk
// benchmark runs on one).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "descriptor.h"
#include "platform/files.h"
#include "time_math.h"

namespace sim {

// What an object says about its own security.
struct OwnSecurity {
    std::optional<Sid> owner;  // none: the owner of the folder above
    std::optional<Sid> group;
    bool noAccessList = false;     // "dacl": null
    bool inherits = true;          // the entries the folder above passes on follow its own
    std::vector<AceSpec> entries;  // its own, as written
};

// Folders below a generated folder: `breadth` sub-folders in each folder
// down to `depth` levels, and `objects` folders and files in all, the files
// spread evenly over the folders (the generated folder itself included).
// Folders are numbered as in a heap (the generated folder is 0, the
// children of folder h are h*breadth+1 ... h*breadth+breadth).  `differing`
// percent of the objects have three entries of their own (protected); the
// others inherit.
struct GeneratedTree {
    uint64_t objects = 0;
    uint32_t breadth = 1;
    uint32_t depth = 1;
    uint32_t differing = 0;
    uint64_t seed = 1;
    std::vector<Sid> accounts;  // whom the differing entries name

    // Derived: folders below the generated folder, and how files spread.
    uint64_t folders = 0;
    uint64_t filesPerFolder = 0;
    uint64_t foldersWithOneMore = 0;  // heap indexes below this hold one file more
    int folderDigits = 1;             // of the sub-folder numbers in names
    int fileDigits = 1;

    // Works out the derived counts; false when `objects` is below the folder count.
    bool Prepare();
    uint32_t Level(uint64_t heap) const;
    uint64_t FilesIn(uint64_t heap) const;
    uint32_t SubfoldersIn(uint64_t heap) const { return Level(heap) < depth ? breadth : 0; }
    WString FolderName(uint32_t child) const;  // "Folder07", child from 1
    WString FileName(uint64_t file) const;     // "File0012.txt", file from 1
    // The child number of a folder name or the file number of a file name; 0 when it is neither.
    uint32_t ParseFolderName(std::u16string_view name) const;
    uint64_t ParseFileName(std::u16string_view name) const;
    // The own security of a generated object (file 0: the folder itself).
    OwnSecurity SecurityOf(uint64_t heap, uint64_t file, bool folder) const;
};

// Folders and files the description does not date were last written here.
constexpr uint64_t kDefaultFileTime =
    static_cast<uint64_t>(DaysFromCivil(2011, 6, 1) * kTicksPerDay + kUnixEpochTicks + 8 * 3600 * kTicksPerSecond);

struct FileNode {
    WString name;
    uint32_t attributes = FILE_ATTRIBUTE_DIRECTORY;
    uint64_t written = kDefaultFileTime;  // FILETIME units
    uint64_t size = 0;
    int32_t security = -1;           // index in FileSystem::security; -1: nothing of its own (it inherits)
    bool listDenied = false;         // FindFirstFileW answers ERROR_ACCESS_DENIED
    bool securityDenied = false;     // GetNamedSecurityInfoW answers ERROR_ACCESS_DENIED
    std::vector<FileNode> children;  // name order, letter case ignored
    std::shared_ptr<const GeneratedTree> generated;

    bool IsFolder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    const FileNode* Find(std::u16string_view name) const;
    // The entry of that name, added (a folder) in name order when missing.
    FileNode& Child(std::u16string_view name);
};

struct Drive {
    WCHAR letter = u'C';  // upper case
    FileNode root;
};

struct FileSystem {
    std::vector<Drive> drives;  // in letter order
    std::vector<OwnSecurity> security;

    const Drive* FindDrive(WCHAR letter) const;
};

// The security of a drive's root when the description gives none:
// Administrators and SYSTEM full control, CREATOR OWNER full control of
// what is created below, Users read and execute, Authenticated Users modify
// below the root; all passed on to folders and files.
OwnSecurity StandardDriveSecurity();

// The file system of a computer without described files: its system drive
// holding the Windows folder (`systemRoot`, "C:\\WINDOWS"), one shared by
// every computer of that system root.
std::shared_ptr<const FileSystem> DefaultFileSystem(const WString& systemRoot);

// The descriptor of an object whose folder above has `parent`.
DescriptorSpec DeriveSecurity(const DescriptorSpec& parent, const OwnSecurity& own, bool folder);

}  // namespace sim
