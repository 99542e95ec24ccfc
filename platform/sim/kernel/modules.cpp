// Modules loaded as data files, for their message tables: netmsg.dll, which
// every computer has, and the message files the computers' descriptions
// hold, reached by a local path of this computer or through a computer's
// administrative share.
#include "platform/sim/modules.h"
#include "message_files.h"
#include "platform/kernel.h"
#include "platform/sim/handle_table.h"
#include "platform/sim/names.h"
#include "platform/sim/windows_paths.h"

namespace sim {

std::shared_ptr<const MessageResources> ModuleMessages(HMODULE module)
{
    auto loaded = FindHandle<LoadedModule>(module, HandleKind::Module);
    return loaded ? loaded->resources : nullptr;
}

}  // namespace sim

namespace {

// A file name without an extension names a DLL, as LoadLibrary reads it.
WString WithDefaultExtension(WString path)
{
    const size_t name = path.find_last_of(u'\\');
    const size_t dot = path.find_last_of(u'.');
    if (dot == WString::npos || (name != WString::npos && dot < name)) path += u".dll";
    return path;
}

std::shared_ptr<const sim::MessageResources> FindMessages(const sim::Computer& computer, const WString& path)
{
    if (computer.messageFiles)
        if (const sim::MessageFile* file = computer.messageFiles->Find(path)) return file->resources;
    if (sim::SameName(path, *computer.systemRoot + u"\\System32\\netmsg.dll")) return sim::NetworkMessageResources();
    return nullptr;
}

}  // namespace

HMODULE WINAPI LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags)
{
    (void)dwFlags;  // only message modules exist, and they load the same either way
    if (!lpLibFileName || hFile) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    sim::FileLocation location;
    if (DWORD status = sim::LocateFile(lpLibFileName, "LoadLibraryExW", location)) {
        SetLastError(status == ERROR_FILE_NOT_FOUND ? ERROR_MOD_NOT_FOUND : status);
        return nullptr;
    }
    const WString path = WithDefaultExtension(location.localPath);
    auto resources = FindMessages(*location.target.computer, path);
    if (!resources) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    auto module = std::make_shared<sim::LoadedModule>();
    module->path = path;
    module->resources = std::move(resources);
    return sim::AddHandleAs<HMODULE>(sim::HandleKind::Module, std::move(module));
}

BOOL WINAPI FreeLibrary(HMODULE hLibModule)
{
    if (sim::RemoveHandle(reinterpret_cast<uintptr_t>(hLibModule), sim::HandleKind::Module)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
