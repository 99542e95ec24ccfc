#include "shares.h"

#include "names.h"

namespace sim {

namespace {

// One share as the computer's description and file system give it, without
// copying its texts: a path resolves through here on every file call.
struct ShareView {
    std::u16string_view name;
    uint32_t type;
    std::u16string_view remark;
    std::u16string_view path;
    uint32_t maxUses = SHI_USES_UNLIMITED;
    uint32_t currentUses = 0;
    const std::string* security = nullptr;

    ShareEntry Entry() const
    {
        return {WString(name), type, WString(remark), WString(path), maxUses, currentUses, security};
    }
};

// Calls `visit` for each share in SharesOf's order until it answers true;
// whether one did.
template <typename Visit>
bool VisitShares(const Computer& computer, Visit visit)
{
    if (computer.files) {
        for (const Drive& drive : computer.files->drives) {
            const WCHAR name[] = {drive.letter, u'$'};
            const WCHAR root[] = {drive.letter, u':', u'\\'};
            if (visit(ShareView{{name, 2}, STYPE_SPECIAL, u"Default share", {root, 3}})) return true;
        }
    }
    if (visit(ShareView{u"ADMIN$", STYPE_SPECIAL, u"Remote Admin", *computer.systemRoot})) return true;
    if (visit(ShareView{u"IPC$", STYPE_SPECIAL | STYPE_IPC, u"Remote IPC", {}})) return true;
    if (computer.shares)
        for (const Share& share : *computer.shares)
            if (visit(ShareView{*share.name, share.type, *share.remark, *share.path, share.maxUses, share.currentUses,
                                share.security}))
                return true;
    return false;
}

}  // namespace

std::vector<ShareEntry> SharesOf(const Computer& computer)
{
    std::vector<ShareEntry> shares;
    VisitShares(computer, [&](const ShareView& share) {
        shares.push_back(share.Entry());
        return false;
    });
    return shares;
}

std::optional<ShareEntry> FindShare(const Computer& computer, std::u16string_view name)
{
    std::optional<ShareEntry> found;
    VisitShares(computer, [&](const ShareView& share) {
        if (!SameName(share.name, name)) return false;
        found = share.Entry();
        return true;
    });
    return found;
}

bool ShareFolder(const Computer& computer, std::u16string_view name, DrivePath& folder)
{
    bool leads = false;
    VisitShares(computer, [&](const ShareView& share) {
        if (!SameName(share.name, name)) return false;
        // Only disk shares lead to folders (not IPC$, printers or devices).
        leads = (share.type & STYPE_MASK) == STYPE_DISKTREE && ResolveDrivePath(share.path, folder);
        return true;
    });
    return leads;
}

bool IsAdministrativeShareName(std::u16string_view name)
{
    if (SameName(name, u"IPC$") || SameName(name, u"ADMIN$")) return true;
    const bool letter =
        name.size() == 2 && ((name[0] >= u'A' && name[0] <= u'Z') || (name[0] >= u'a' && name[0] <= u'z'));
    return letter && name[1] == u'$';
}

}  // namespace sim
