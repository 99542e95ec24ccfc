// Column positions by name, compared without regard to letter case the way
// Windows compares names.  Names are folded once when the index is built; a
// lookup folds the name as it hashes and compares it, so it allocates
// nothing (Item is called once per value written).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/wintypes.h"

namespace adosql {

class FoldedNameIndex {
public:
    FoldedNameIndex() = default;
    explicit FoldedNameIndex(const std::vector<WString>& names);

    // The position of `name`, or -1.  The first of two equal names wins.
    int Find(std::u16string_view name) const;

private:
    struct Slot {
        uint32_t hash = 0;
        int position = -1;  // -1: empty
    };
    std::vector<WString> m_folded;  // by position
    std::vector<Slot> m_slots;      // open addressing, a power of two in size
};

WString FoldedText(std::u16string_view text);

}  // namespace adosql
