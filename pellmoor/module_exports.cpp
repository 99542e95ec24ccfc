// The four exports of the Pellmoor module: class objects, the unload check
// and self-registration (registration script plus type library).
#include "pellmoor/iscan_profile_helper.h"
#include "pellmoor/pellmoor_typelib.h"
#include "pellmoor/registration_script.h"
#include "pellmoor/scan_profile_helper.h"
#include "platform/atl.h"

using pellmoor::ScanProfileHelper;

extern "C" COMRT_EXPORT HRESULT STDAPICALLTYPE DllCanUnloadNow() { return comrt::ModuleLock::CanUnloadNow(); }

extern "C" COMRT_EXPORT HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    return comrt::GetClassObject<ScanProfileHelper>(CLSID_ScanProfileHelper, rclsid, riid, ppv);
}

extern "C" COMRT_EXPORT HRESULT STDAPICALLTYPE DllRegisterServer()
{
    // The function's own address identifies the module that contains it, so this is the path of
    // the Pellmoor module and not of the program that loaded it.
    WString module = comrt::ModulePath(reinterpret_cast<const void*>(&DllRegisterServer));
    // The path takes the place of MODULE in the script. If the script fails, the type library is
    // not registered.
    HRESULT hr = comrt::UpdateRegistryFromScript(pellmoor::kRegistrationScript, true, {{OLESTR("MODULE"), module}});
    if (FAILED(hr)) return hr;
    return comrt::RegisterTypeLibDesc(pellmoor::PellmoorTypeLib(), module.c_str());
}

extern "C" COMRT_EXPORT HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    // Both removals run even when the first one fails. If both fail, the script's error is the one
    // returned.
    HRESULT typeLib = comrt::UnRegisterTypeLibDesc(pellmoor::PellmoorTypeLib());
    HRESULT script =
        comrt::UpdateRegistryFromScript(pellmoor::kRegistrationScript, false, {{OLESTR("MODULE"), OLESTR("")}});
    return FAILED(script) ? script : typeLib;
}
