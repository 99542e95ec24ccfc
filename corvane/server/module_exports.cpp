// The four exports of the Corvane module: class objects, the unload check
// and self-registration (registration script plus type library).
#include "corvane/server/corvane_typelib.h"
#include "corvane/server/imirelinfo.h"
#include "corvane/server/mirel_info.h"
#include "corvane/server/registration_script.h"
#include "platform/atl.h"

using corvane::MirelInfo;

extern "C" COMRT_EXPORT HRESULT STDAPICALLTYPE DllCanUnloadNow() { return comrt::ModuleLock::CanUnloadNow(); }

extern "C" COMRT_EXPORT HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    // CLSID_MirelInfo is the class on offer and rclsid the one the caller asks for.
    return comrt::GetClassObject<MirelInfo>(CLSID_MirelInfo, rclsid, riid, ppv);
}

extern "C" COMRT_EXPORT HRESULT STDAPICALLTYPE DllRegisterServer()
{
    // The function's own address identifies the module that contains it, which gives this module's
    // path and not that of the host's executable.
    WString module = comrt::ModulePath(reinterpret_cast<const void*>(&DllRegisterServer));
    HRESULT hr = comrt::UpdateRegistryFromScript(corvane::kRegistrationScript, true, {{OLESTR("MODULE"), module}});
    // A failed script ends the registration before the type library is touched.
    if (FAILED(hr)) return hr;
    return comrt::RegisterTypeLibDesc(corvane::CorvaneTypeLib(), module.c_str());
}

extern "C" COMRT_EXPORT HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    // Both removals run whatever the other returns, so one failure does not leave the other part
    // registered. If both fail, the script's status is the one returned.
    HRESULT typeLib = comrt::UnRegisterTypeLibDesc(corvane::CorvaneTypeLib());
    HRESULT script =
        comrt::UpdateRegistryFromScript(corvane::kRegistrationScript, false, {{OLESTR("MODULE"), OLESTR("")}});
    return FAILED(script) ? script : typeLib;
}
