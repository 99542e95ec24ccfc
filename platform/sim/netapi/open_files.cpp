// Open files: the files a computer's clients hold open (its "openFiles"),
// at levels 2 and 3, batch by batch through the resume handle.  The base
// path keeps the files whose path begins with it, the user name those of
// one user (letter case ignored).
#include "enumerate.h"
#include "platform/sim/names.h"

namespace {

using namespace sim;

// A level 2 record is just an id and has no texts, so its size is fixed. Level 3 adds path and
// user, the two texts Fill writes.
size_t Bytes(DWORD level, const OpenFile& file)
{
    if (level == 2) return sizeof(FILE_INFO_2);
    return sizeof(FILE_INFO_3) + TextBytes(*file.path) + TextBytes(*file.user);
}

template <typename Record>
void Fill(Records<Record>& records, size_t i, const OpenFile& file)
{
    Record& record = records[i];
    if constexpr (std::is_same_v<Record, FILE_INFO_2>) {
        record.fi2_id = file.id;
    } else {
        record.fi3_id = file.id;
        record.fi3_permissions = file.permissions;
        record.fi3_num_locks = file.locks;
        records.Text(record.fi3_pathname, *file.path);
        records.Text(record.fi3_username, *file.user);
    }
}

// A plain text prefix, not a match of whole folders: the base C:\Data keeps C:\Data\a.txt and also
// C:\Database\b.txt, since only the first 7 characters are compared. A path shorter than the base
// never matches.
bool BeginsWith(std::u16string_view path, std::u16string_view base)
{
    return path.size() >= base.size() && SameName(path.substr(0, base.size()), base);
}

}  // namespace

NET_API_STATUS NetFileEnum(LMSTR servername, LMSTR basepath, LMSTR username, DWORD level, LPBYTE* bufptr,
                           DWORD prefmaxlen, LPDWORD entriesread, LPDWORD totalentries, PDWORD_PTR resume_handle)
{
    if (NET_API_STATUS status = StartEnumeration(bufptr, entriesread, totalentries)) return status;
    if (level != 2 && level != 3) return ERROR_INVALID_LEVEL;
    Target target;
    if (DWORD status = Reach(servername, "NetFileEnum", target, true)) return status;
    std::vector<OpenFile> files;
    // A computer without a list of open files is no error; it goes on with an empty one.
    if (target.computer->openFiles)
        for (const OpenFile& file : *target.computer->openFiles) {
            // A null or empty filter keeps each file, and a file has to pass both filters. HandOut
            // sees only what is left, so positions count filtered files and a resumed call needs
            // the same filters as the one before.
            if (basepath && *basepath && !BeginsWith(*file.path, View(basepath))) continue;
            if (username && *username && !SameName(*file.user, View(username))) continue;
            files.push_back(file);
        }
    // Captures the level so that the measured size belongs to the record type chosen below.
    auto bytes = [level](const OpenFile& file) { return Bytes(level, file); };
    if (level == 2)
        return HandOut<FILE_INFO_2, DWORD_PTR, OpenFile>(target, files, prefmaxlen, bufptr, entriesread, totalentries,
                                                         resume_handle, bytes, Fill<FILE_INFO_2>);
    return HandOut<FILE_INFO_3, DWORD_PTR, OpenFile>(target, files, prefmaxlen, bufptr, entriesread, totalentries,
                                                     resume_handle, bytes, Fill<FILE_INFO_3>);
}
