/*
 * Puts two backslashes before a computer name unless its first character already is one: "SRV1"
 * becomes "\\SRV1", and a null name becomes the two backslashes alone.
 */
#include "corvane/framework/host_utils.h"
#include "utility_exception.h"

namespace corvane {

void EnsureLeadingSlash(LPCWSTR name, WString& text)
{
    try {
        if (name && name[0] == OLESTR('\\'))
            text = name;
        else
            text = OLESTR("\\\\") + WString(name ? name : OLESTR(""));
    } catch (...) {
        host_utils::LogCaughtException(OLESTR("EnsureLeadingSlash"));
    }
}

}  // namespace corvane
