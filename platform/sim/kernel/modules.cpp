// Modules loaded as data files, for their message tables.
#include "platform/sim/modules.h"
#include "message_tables.h"
#include "platform/kernel.h"
#include "platform/sim/handle_table.h"
#include "platform/sim/installation.h"
#include "platform/sim/names.h"

namespace sim {

std::shared_ptr<const MessageTable> ModuleMessages(HMODULE module)
{
    auto loaded = FindHandle<LoadedModule>(module, HandleKind::Module);
    return loaded ? loaded->messages : nullptr;
}

}  // namespace sim

namespace {

// The folder and the file name of a path ("" and the name for a bare one).
std::pair<std::u16string_view, std::u16string_view> SplitPath(std::u16string_view path)
{
    size_t slash = path.find_last_of(u"\\/");
    if (slash == std::u16string_view::npos) return {{}, path};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

HMODULE WINAPI LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags)
{
    (void)dwFlags;  // only message modules exist, and they load the same either way
    if (!lpLibFileName || hFile) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto network = sim::CurrentNetwork();
    auto [folder, file] = SplitPath(lpLibFileName);
    const WString systemFolder = *network->Local().systemRoot + u"\\system32";
    bool systemModule = folder.empty() || sim::SameName(folder, systemFolder);
    if (systemModule && (sim::SameName(file, u"netmsg.dll") || sim::SameName(file, u"netmsg"))) {
        auto module = std::make_shared<sim::LoadedModule>();
        module->path = systemFolder + u"\\netmsg.dll";
        module->messages = sim::NetworkMessages();
        return sim::AddHandleAs<HMODULE>(sim::HandleKind::Module, std::move(module));
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

BOOL WINAPI FreeLibrary(HMODULE hLibModule)
{
    if (sim::RemoveHandle(reinterpret_cast<uintptr_t>(hLibModule), sim::HandleKind::Module)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
