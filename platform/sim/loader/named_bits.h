// A bit set a description gives either as a number or as a list of names
// ("status": ["paused", "paperOut"]), each name one bit of a table.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "fields.h"

namespace sim::loader {

struct BitName {
    const char* name;
    uint32_t bit;
};

// Refuses a name the table does not hold, naming the ones it does.
inline uint32_t ReadNamedBits(const Node& node, std::initializer_list<BitName> table)
{
    if (!node.json.is_array()) return static_cast<uint32_t>(node.Number(0, 0xFFFFFFFF));
    uint32_t bits = 0;
    for (size_t i = 0; i < node.json.size(); ++i) {
        const Node item = node.Element(i);
        const std::string name = item.Utf8();
        const BitName* found = nullptr;
        for (const BitName& entry : table)
            if (name == entry.name) found = &entry;
        if (!found) {
            std::string known;
            for (const BitName& entry : table) known += (known.empty() ? "" : ", ") + std::string(entry.name);
            item.Fail("unknown name \"" + name + "\" (expected one of " + known + ")");
        }
        bits |= found->bit;
    }
    return bits;
}

}  // namespace sim::loader
