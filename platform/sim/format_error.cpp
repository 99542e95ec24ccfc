/*
 * Writes a number as unpadded lowercase hexadecimal, so 255 becomes "0xff".
 */
#include "format_error.h"

#include <cstdio>

namespace sim {

std::string HexNumber(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace sim
