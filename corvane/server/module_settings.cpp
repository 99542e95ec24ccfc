/*
 * Holds the one settings object of the process, built on the first call of Settings(), and applies
 * the yes-or-no rule for reconnecting.
 */
#include "module_settings.h"

#include "platform/wtext.h"

namespace corvane {

ModuleSettings& Settings()
{
    static ModuleSettings settings;
    return settings;
}

bool ModuleSettings::MayReconnect() const { return !EqualsNoCase(interactive.c_str(), OLESTR("N")); }

void StoreInteractive(ModuleSettings& settings, const WCHAR* text)
{
    // Null becomes an empty text, which the next test turns into "N".
    settings.interactive = text ? text : OLESTR("");
    if (!EqualsNoCase(settings.interactive.c_str(), OLESTR("Y"))) settings.interactive = OLESTR("N");
}

}  // namespace corvane
