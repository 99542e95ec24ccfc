// When an object's access list only repeats its folder's: the comparisons
// behind the "Same as parent" rows, and the object's name in its path.
#include "corvane/collectors/resources/resource_info.h"
#include "platform/wtext.h"

namespace corvane {

namespace {

bool SameEntry(const ObjectPermissions& a, size_t i, const ObjectPermissions& b, size_t j)
{
    return EqualsNoCase(a.accountNames[i], b.accountNames[j]) &&
           EqualsNoCase(a.permissionTexts[i], b.permissionTexts[j]);
}

// Whether entry i of `lists` has an equal among the entries of `other`
// that `takesPart` lets take part.
template <class TakesPart>
bool HasEqual(const ObjectPermissions& lists, size_t i, const ObjectPermissions& other, TakesPart takesPart)
{
    for (size_t j = 0; j < other.count; ++j)
        if (takesPart(j) && SameEntry(lists, i, other, j)) return true;
    return false;
}

}  // namespace

int ResourceInfo::IsSameAsParentFolder(const ObjectPermissions* parent, const ObjectPermissions& lists)
{
    if (!parent || parent->count != lists.count) return 0;
    auto every = [](size_t) { return true; };
    for (size_t i = 0; i < parent->count; ++i)
        if (!HasEqual(*parent, i, lists, every)) return 0;
    for (size_t i = 0; i < lists.count; ++i)
        if (!HasEqual(lists, i, *parent, every)) return 0;
    return 1;
}

int ResourceInfo::IsSameAsParentFile(const ObjectPermissions& folder, const ObjectPermissions& file)
{
    if (!folder.flags || !file.flags) return 0;
    // Only the folder's entries that reach files take part.
    auto reachesFiles = [&](size_t j) { return ((*folder.flags)[j] & OBJECT_INHERIT_ACE) != 0; };
    auto every = [](size_t) { return true; };
    for (size_t i = 0; i < folder.count; ++i)
        if (reachesFiles(i) && !HasEqual(folder, i, file, every)) return 0;
    for (size_t i = 0; i < file.count; ++i)
        if (!HasEqual(file, i, folder, reachesFiles)) return 0;
    return 1;
}

int ResourceInfo::IsAllInherited(const ObjectPermissions& lists)
{
    if (lists.count == 0 || !lists.flags) return 0;
    for (BYTE flags : *lists.flags)
        if (!(flags & INHERITED_ACE)) return 0;
    return 1;
}

WString ResourceInfo::GetObjectName(const WString& path)
{
    const size_t slash = path.find_last_of(OLESTR('\\'));
    return slash == WString::npos ? path : path.substr(slash + 1);
}

}  // namespace corvane
