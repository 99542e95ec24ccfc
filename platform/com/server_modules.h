// Loading in-process server modules outside of activation: the host's
// register and unregister commands call a module's DllRegisterServer or
// DllUnregisterServer, as regsvr32 does on Windows.
#pragma once

#include <string>

#include "../wintypes.h"

namespace comrt {

// Loads the module at `modulePath` (once per process; the same table that
// CoGetClassObject uses) and calls its export `exportName`, a function
// without arguments answering an HRESULT, and answers what it answers.
// Fails, with error information naming the module, with
// HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND) when there is no such file,
// HRESULT_FROM_WIN32(ERROR_BAD_FORMAT) when it cannot be loaded, and
// CO_E_ERRORINDLL when it does not export `exportName`.
HRESULT CallServerExport(const std::string& modulePath, const char* exportName);

}  // namespace comrt
