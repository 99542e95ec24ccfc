// The four exports of the Brindle module: the class object of JobScheduler
// (Job and Schedule are made only by the objects that hand them out), the
// unload check and self-registration (registration script plus type library).
#include "brindle/brindle_typelib.h"
#include "brindle/ibrindle.h"
#include "brindle/job_scheduler.h"
#include "brindle/registration_script.h"
#include "platform/atl.h"

using brindle::JobScheduler;

extern "C" COMRT_EXPORT HRESULT STDAPICALLTYPE DllCanUnloadNow() { return comrt::ModuleLock::CanUnloadNow(); }

extern "C" COMRT_EXPORT HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    return comrt::GetClassObject<JobScheduler>(CLSID_JobScheduler, rclsid, riid, ppv);
}

extern "C" COMRT_EXPORT HRESULT STDAPICALLTYPE DllRegisterServer()
{
    WString module = comrt::ModulePath(reinterpret_cast<const void*>(&DllRegisterServer));
    HRESULT hr = comrt::UpdateRegistryFromScript(brindle::kRegistrationScript, true, {{OLESTR("MODULE"), module}});
    if (FAILED(hr)) return hr;
    return comrt::RegisterTypeLibDesc(brindle::BrindleTypeLib(), module.c_str());
}

extern "C" COMRT_EXPORT HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    HRESULT typeLib = comrt::UnRegisterTypeLibDesc(brindle::BrindleTypeLib());
    HRESULT script =
        comrt::UpdateRegistryFromScript(brindle::kRegistrationScript, false, {{OLESTR("MODULE"), OLESTR("")}});
    return FAILED(script) ? script : typeLib;
}
