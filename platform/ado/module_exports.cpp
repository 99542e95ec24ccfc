// The four exports of the adosql module: class objects of Connection,
// Recordset and Command, the unload check and self-registration
// (registration script plus type library).
#include "platform/ado.h"
#include "platform/ado/objects/ado_typelib.h"
#include "platform/ado/objects/command_object.h"
#include "platform/ado/objects/connection_object.h"
#include "platform/ado/objects/recordset_object.h"
#include "platform/ado/registration_script.h"
#include "platform/atl.h"

// Idle database files stay open for a while after their last connection
// closes; when the module unloads, they are closed (see database_pool.h).
extern "C" COMRT_EXPORT HRESULT STDAPICALLTYPE DllCanUnloadNow() { return comrt::ModuleLock::CanUnloadNow(); }

extern "C" COMRT_EXPORT HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    if (rclsid == CLSID_Connection)
        return comrt::GetClassObject<adosql::ConnectionObject>(CLSID_Connection, rclsid, riid, ppv);
    if (rclsid == CLSID_Recordset)
        return comrt::GetClassObject<adosql::RecordsetObject>(CLSID_Recordset, rclsid, riid, ppv);
    return comrt::GetClassObject<adosql::CommandObject>(CLSID_Command, rclsid, riid, ppv);
}

extern "C" COMRT_EXPORT HRESULT STDAPICALLTYPE DllRegisterServer()
{
    WString module = comrt::ModulePath(reinterpret_cast<const void*>(&DllRegisterServer));
    HRESULT hr = comrt::UpdateRegistryFromScript(adosql::kRegistrationScript, true, {{OLESTR("MODULE"), module}});
    if (FAILED(hr)) return hr;
    return comrt::RegisterTypeLibDesc(adosql::AdoTypeLib(), module.c_str());
}

extern "C" COMRT_EXPORT HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    HRESULT typeLib = comrt::UnRegisterTypeLibDesc(adosql::AdoTypeLib());
    HRESULT script =
        comrt::UpdateRegistryFromScript(adosql::kRegistrationScript, false, {{OLESTR("MODULE"), OLESTR("")}});
    return FAILED(script) ? script : typeLib;
}
