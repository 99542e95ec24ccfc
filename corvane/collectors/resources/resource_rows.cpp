/*
 * Prepares the values and rows that a walk stores for folders and files. WriteSecurityRows reads
 * one object's parallel permission lists by a shared index, and SameAsParent returns lists of that
 * same shape, so its single row can go through the same writer. No state is kept between calls.
 */
#include "corvane/collectors/resources/resource_rows.h"

#include "platform/wtext.h"
#include "security_text/permission_text.h"

namespace corvane {

namespace {
constexpr size_t kLongestPath = 255;
// 252 characters plus the three dots make exactly kLongestPath, 255.
constexpr size_t kKeptOfLongPath = 252;
}  // namespace

WString ShortenedPath(const WString& path)
{
    if (path.size() <= kLongestPath) return path;
    size_t kept = kKeptOfLongPath;
    // For a 300-character path whose character 251 (from zero) opens a pair, kept drops to 251 and
    // the result has 254 characters.
    const WCHAR last = path[kept - 1];
    if (last >= 0xD800 && last <= 0xDBFF) --kept;  // the first half of a pair
    return path.substr(0, kept) + OLESTR("...");
}

bool OwnerQualifies(const WString& owner) { return !owner.empty() && !EqualsNoCase(owner, OLESTR("error")); }

security_text::ObjectPermissions SameAsParent(const security_text::ObjectPermissions& lists)
{
    security_text::ObjectPermissions same;
    // Must equal the length of the lists below, since WriteSecurityRows indexes them up to count
    // without checking.
    same.count = 1;
    same.accountNames = {OLESTR("Same as parent")};
    same.permissionTexts = {OLESTR("Same as parent")};
    // An object whose access list is empty has no first flags byte: its
    // row then says nothing about inheritance.
    if (lists.flags && !lists.flags->empty()) same.flags.emplace(1, lists.flags->front());
    return same;
}

RowOutcome WriteSecurityRows(WalkTable& table, const WString& dbName, const SecurityColumns& columns,
                             const RowPlace& place, const security_text::ObjectPermissions& lists)
{
    for (DWORD i = 0; i < lists.count; ++i) {
        ReportRow row;
        row.Text(OLESTR("Host Name"), place.host)
            .Text(OLESTR("SecShareName"), place.share)
            .Text(columns.name, place.name)
            .Text(columns.path, place.path)
            .Text(OLESTR("User Name"), lists.accountNames[i])
            .Text(OLESTR("Security"), lists.permissionTexts[i]);
        if (lists.flags) row.Text(OLESTR("Inherited"), security_text::GetInheritedText((*lists.flags)[i]));
        if (lists.applyToTexts) row.Text(OLESTR("Apply To"), (*lists.applyToTexts)[i]);
        const RowOutcome outcome = table.Write(dbName, row);
        // A refused row ends the object too; rows already written stay.
        if (outcome != RowOutcome::Written) return outcome;
    }
    return RowOutcome::Written;
}

}  // namespace corvane
