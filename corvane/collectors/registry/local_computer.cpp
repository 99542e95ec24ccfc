/*
 * Reads this computer's own name and compares a server name with it; when the name cannot be read,
 * no server counts as local.
 */
#include "corvane/collectors/registry/local_computer.h"

#include <algorithm>

#include "platform/kernel.h"
#include "platform/wtext.h"

namespace corvane {

namespace {

constexpr DWORD kComputerNameRoom = 200;

}  // namespace

WString LocalComputerName()
{
    WCHAR name[kComputerNameRoom] = {};
    DWORD length = kComputerNameRoom;
    if (!GetComputerNameW(name, &length)) return WString();
    return WString(name, std::min(length, kComputerNameRoom - 1));
}

bool IsThisComputer(const WString& name)
{
    const WString local = LocalComputerName();
    // Without this test an empty `name` would equal a local name that could not be read.
    if (local.empty()) return false;
    const bool prefixed = name.size() >= 2 && name[0] == OLESTR('\\') && name[1] == OLESTR('\\');
    return EqualsNoCase(prefixed ? name.substr(2) : name, local);
}

}  // namespace corvane
