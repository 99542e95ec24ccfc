// Directory replication: the directories a computer exports (levels 0 to 2)
// and imports (levels 0 and 1), as its description's "replication" gives
// them; a computer without one has none.  Both lists page like the other
// enumerations, through the resume handle.
#include "enumerate.h"

namespace {

using namespace sim;

// Room for a text that may be missing; a null one takes none.
size_t Text(const WString* text) { return text ? TextBytes(*text) : 0; }

// The size of an export entry at a level. Begin has already refused levels above 2, so the last
// choice stands for level 2 alone.
size_t Bytes(DWORD level, const ReplicationExport& dir)
{
    const size_t fixed = level == 0 ? sizeof(REPL_EDIR_INFO_0)
                         : level == 1 ? sizeof(REPL_EDIR_INFO_1)
                                      : sizeof(REPL_EDIR_INFO_2);
    return fixed + Text(dir.directory);
}

// The overload for imports, picked in List by the entry's type. The master's name counts only at
// level 1, because the level 0 record has no field for it.
size_t Bytes(DWORD level, const ReplicationImport& dir)
{
    return (level == 0 ? sizeof(REPL_IDIR_INFO_0) : sizeof(REPL_IDIR_INFO_1)) + Text(dir.directory) +
           (level == 0 ? 0 : Text(dir.master));
}

// Each level repeats the fields of the one below under its own prefix: level 1 adds integrity and
// extent, level 2 the lock count and lock time. The branches are chosen at compile time, since a
// Record has only its own names.
template <typename Record>
void FillExport(Records<Record>& records, size_t i, const ReplicationExport& dir)
{
    Record& record = records[i];
    if constexpr (std::is_same_v<Record, REPL_EDIR_INFO_0>) {
        records.Text(record.rped0_dirname, *dir.directory);
    } else if constexpr (std::is_same_v<Record, REPL_EDIR_INFO_1>) {
        records.Text(record.rped1_dirname, *dir.directory);
        record.rped1_integrity = dir.integrity;
        record.rped1_extent = dir.extent;
    } else {
        records.Text(record.rped2_dirname, *dir.directory);
        record.rped2_integrity = dir.integrity;
        record.rped2_extent = dir.extent;
        record.rped2_lockcount = dir.lockCount;
        record.rped2_locktime = dir.lockTime;
    }
}

// Level 0 gives the directory alone, level 1 the rest as well. The directory is dereferenced and
// must be set.
template <typename Record>
void FillImport(Records<Record>& records, size_t i, const ReplicationImport& dir)
{
    Record& record = records[i];
    if constexpr (std::is_same_v<Record, REPL_IDIR_INFO_0>) {
        records.Text(record.rpid0_dirname, *dir.directory);
    } else {
        records.Text(record.rpid1_dirname, *dir.directory);
        record.rpid1_state = dir.state;
        // A directory may have no master, so the pointer itself is passed and may be null.
        records.OptionalText(record.rpid1_mastername, dir.master);
        record.rpid1_last_update_time = dir.lastUpdate;
        record.rpid1_lockcount = dir.lockCount;
        record.rpid1_locktime = dir.lockTime;
    }
}

// Reaches the computer and hands out its list of `Entry` at `level` as `Record`s.
template <typename Record, typename Entry>
NET_API_STATUS List(const Target& target, DWORD level, const std::vector<Entry>& entries, DWORD prefmaxlen,
                    LPBYTE* bufptr, LPDWORD entriesread, LPDWORD totalentries, LPDWORD resume,
                    void (*fill)(Records<Record>&, size_t, const Entry&))
{
    // The resume handle is a DWORD in both replication calls, unlike the DWORD_PTR of the group
    // lists. The lambda carries the level to the Bytes overload that fits Entry.
    return HandOut<Record, DWORD, Entry>(
        target, entries, prefmaxlen, bufptr, entriesread, totalentries, resume,
        [level](const Entry& entry) { return Bytes(level, entry); }, fill);
}

// The start both calls share: the out values emptied, the level checked
// (up to `highest`), the computer reached; its directories, or none.
NET_API_STATUS Begin(const WCHAR* server, const char* operation, DWORD level, DWORD highest, LPBYTE* bufptr,
                     LPDWORD entriesread, LPDWORD totalentries, Target& target, const Replication*& replication)
{
    // Static because the caller keeps a pointer to it after Begin has returned.
    static const Replication none;
    if (NET_API_STATUS status = StartEnumeration(bufptr, entriesread, totalentries)) return status;
    // The highest level is 2 for exports and 1 for imports, so level 2 passes in the first call
    // and is refused in the second, before the computer is reached.
    if (level > highest) return ERROR_INVALID_LEVEL;
    if (DWORD status = Reach(server, operation, target, true)) return status;
    // On success the pointer is never null, so the callers read their lists without a test. It
    // points into the computer's own data or to the shared empty value; nothing is copied.
    replication = target.computer->replication ? target.computer->replication.get() : &none;
    return NERR_Success;
}

}  // namespace

NET_API_STATUS NetReplExportDirEnum(LPCWSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen,
                                    LPDWORD entriesread, LPDWORD totalentries, LPDWORD resumehandle)
{
    Target target;
    const Replication* replication = nullptr;
    // The status has to be looked at before the list is used: when Begin fails, replication is
    // still null.
    if (NET_API_STATUS status = Begin(servername, "NetReplExportDirEnum", level, 2, bufptr, entriesread, totalentries,
                                      target, replication))
        return status;
    const auto& exports = replication->exports;
    // The record type must be known at compile time, so each level has its own call. The default
    // is level 2, the only one left after the check in Begin.
    switch (level) {
        case 0:
            return List(target, level, exports, prefmaxlen, bufptr, entriesread, totalentries, resumehandle,
                        FillExport<REPL_EDIR_INFO_0>);
        case 1:
            return List(target, level, exports, prefmaxlen, bufptr, entriesread, totalentries, resumehandle,
                        FillExport<REPL_EDIR_INFO_1>);
        default:
            return List(target, level, exports, prefmaxlen, bufptr, entriesread, totalentries, resumehandle,
                        FillExport<REPL_EDIR_INFO_2>);
    }
}

// Runs as NetReplExportDirEnum does, over the imports and with one level fewer.
NET_API_STATUS NetReplImportDirEnum(LPCWSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen,
                                    LPDWORD entriesread, LPDWORD totalentries, LPDWORD resumehandle)
{
    Target target;
    const Replication* replication = nullptr;
    if (NET_API_STATUS status = Begin(servername, "NetReplImportDirEnum", level, 1, bufptr, entriesread, totalentries,
                                      target, replication))
        return status;
    const auto& imports = replication->imports;
    // Begin let only 0 and 1 through, so what follows this branch is level 1.
    if (level == 0)
        return List(target, level, imports, prefmaxlen, bufptr, entriesread, totalentries, resumehandle,
                    FillImport<REPL_IDIR_INFO_0>);
    return List(target, level, imports, prefmaxlen, bufptr, entriesread, totalentries, resumehandle,
                FillImport<REPL_IDIR_INFO_1>);
}
