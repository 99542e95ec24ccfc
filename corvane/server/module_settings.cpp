#include "module_settings.h"

#include "platform/wtext.h"

namespace corvane {

ModuleSettings& Settings()
{
    static ModuleSettings settings;
    return settings;
}

bool ModuleSettings::MayReconnect() const { return !EqualsNoCase(interactive.c_str(), u"N"); }

void StoreInteractive(ModuleSettings& settings, const WCHAR* text)
{
    settings.interactive = text ? text : u"";
    if (!EqualsNoCase(settings.interactive.c_str(), u"Y")) settings.interactive = u"N";
}

}  // namespace corvane
