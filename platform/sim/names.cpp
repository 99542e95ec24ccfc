/*
 * Compares names without regard to letter case and cuts computer and account names into parts. The
 * cutting functions copy nothing: they return views into their argument, which must outlive the
 * result.
 */
#include "names.h"

#include <algorithm>

namespace sim {

int CompareNames(std::u16string_view a, std::u16string_view b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        WCHAR x = FoldCase(a[i]);
        WCHAR y = FoldCase(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // With equal beginnings the shorter name comes first, "SRV" before "SRV1"; sorted lists
    // searched by this order depend on it.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::u16string_view BareComputerName(std::u16string_view name)
{
    if (name.size() >= 2 && name[0] == u'\\' && name[1] == u'\\') name.remove_prefix(2);
    return name;
}

std::u16string_view BareComputerName(const WCHAR* name) { return BareComputerName(View(name)); }

bool ValidComputerName(std::u16string_view name)
{
    return !name.empty() && name.size() <= 15 && name.find_first_of(u"\\/:*?\"<>| ,") == std::u16string_view::npos;
}

// Splits at the first backslash, so any later one stays in the name.
AccountName SplitAccountName(std::u16string_view account)
{
    size_t slash = account.find(u'\\');
    if (slash == std::u16string_view::npos) return {{}, account};
    return {account.substr(0, slash), account.substr(slash + 1)};
}

}  // namespace sim
