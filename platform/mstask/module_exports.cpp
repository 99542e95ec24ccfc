// The Task Scheduler module: the classes CTaskScheduler and CTask of the
// simulated computers (libwinsim answers them), registered like any
// in-process server so that CoCreateInstance(CLSID_CTaskScheduler) finds
// them, as the system's mstask.dll is found on Windows.
#include "platform/atl.h"
#include "platform/sim/tasks/task_objects.h"

extern const WCHAR* const kMstaskRegistrationScript;

// A part of the system: it stays loaded once loaded.
extern "C" COMRT_EXPORT HRESULT STDAPICALLTYPE DllCanUnloadNow() { return S_FALSE; }

extern "C" COMRT_EXPORT HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    return SimTaskSchedulerClassObject(rclsid, riid, ppv);
}

extern "C" COMRT_EXPORT HRESULT STDAPICALLTYPE DllRegisterServer()
{
    WString module = comrt::ModulePath(reinterpret_cast<const void*>(&DllRegisterServer));
    return comrt::UpdateRegistryFromScript(kMstaskRegistrationScript, true, {{OLESTR("MODULE"), module}});
}

extern "C" COMRT_EXPORT HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    return comrt::UpdateRegistryFromScript(kMstaskRegistrationScript, false, {{OLESTR("MODULE"), OLESTR("")}});
}
