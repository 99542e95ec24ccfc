// The shares of a computer, in one place for every call that meets them
// (NetShareEnum and NetShareGetInfo, WNetAddConnection3W, the paths of the
// file, module and event-log calls) and for the loader: the administrative
// shares every computer has (each drive's "X$", "ADMIN$", "IPC$"), then the
// ones its description lists.  A disk share leads to a folder.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "files/drive_path.h"
#include "model.h"

namespace sim {

struct ShareEntry {
    WString name;
    uint32_t type = STYPE_DISKTREE;  // STYPE_ bits
    WString remark;
    WString path;  // a disk share's folder, "D:\Data"; a printer's name; empty for IPC$
    uint32_t maxUses = SHI_USES_UNLIMITED;
    uint32_t currentUses = 0;
    const std::string* security = nullptr;  // self-relative descriptor; null: none (the administrative shares)
};

// Administrative shares first (each drive's X$ in letter order, ADMIN$,
// IPC$), then the described ones in their order.
std::vector<ShareEntry> SharesOf(const Computer& computer);
// By name, letter case ignored.
std::optional<ShareEntry> FindShare(const Computer& computer, std::u16string_view name);
// The folder a disk share of `computer` leads to (ADMIN$: the Windows
// folder; X$: the drive's root; a described disk share: its path); false
// when it has no share of that name or the share is no disk share.
bool ShareFolder(const Computer& computer, std::u16string_view name, DrivePath& folder);
// "IPC$", "ADMIN$" or a letter with "$": names only the system gives shares.
bool IsAdministrativeShareName(std::u16string_view name);

}  // namespace sim
