/*
 * Builds a single line of version text from three values of a key that the caller has already
 * opened.
 */
#include "corvane/collectors/registry/windows_version.h"

namespace corvane {

const WCHAR kWindowsVersionKey[] = OLESTR("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");

WString WindowsVersionText(CRemoteRegKey& currentVersion)
{
    // Read once, since it appears twice in the text.
    const WString build = currentVersion.StringValue(OLESTR("CurrentBuildNumber"));
    return currentVersion.StringValue(OLESTR("CurrentVersion")) + OLESTR(".") + build + OLESTR(" ") +
           currentVersion.StringValue(OLESTR("CSDVersion")) + OLESTR(" Build ") + build;
}

}  // namespace corvane
