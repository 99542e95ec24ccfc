// A minimal in-process server: one creatable class with one interface, and
// self-registration through a registration script, as a real server does it.
#include "platform/atl.h"
#include "platform/com/tests/test_server/test_server.h"

using comrt_test::CLSID_TestServer;
using comrt_test::IID_ITestAnswer;
using comrt_test::ITestAnswer;

namespace {

// Provides the smallest loadable server: DllGetClassObject hands out class objects for TestObject
// under one class id, DllCanUnloadNow reports the module lock, and the two registration exports
// run one script in opposite directions. TestObject leaves IUnknown's own methods unimplemented,
// so it cannot be created by itself and needs a derived class to supply them.
class TestObject : public ITestAnswer {
public:
    void* InternalQueryInterface(REFIID riid)
    {
        // Both ids give the same pointer, and no reference is added here.
        if (riid == IID_IUnknown || riid == IID_ITestAnswer) return static_cast<ITestAnswer*>(this);
        return nullptr;
    }

    STDMETHOD(Answer)(LONG* value) override
    {
        if (!value) return E_POINTER;
        *value = comrt_test::kTheAnswer;
        return S_OK;
    }
};

// NoRemove keeps the CLSID key, which other servers share, when the script is run to unregister.
// ForceRemove clears the class's own key before it is written anew.
const WCHAR* const kScript = uR"(
HKCR
{
	Comrt.TestServer.1 = s 'Test Server'
	{
		CLSID = s '{6B1F4A52-0C3E-4D2B-9A77-3E5D21C8F0A1}'
	}
	Comrt.TestServer = s 'Test Server'
	{
		CLSID = s '{6B1F4A52-0C3E-4D2B-9A77-3E5D21C8F0A1}'
		CurVer = s 'Comrt.TestServer.1'
	}
	NoRemove CLSID
	{
		ForceRemove {6B1F4A52-0C3E-4D2B-9A77-3E5D21C8F0A1} = s 'Test Server'
		{
			ProgID = s 'Comrt.TestServer.1'
			VersionIndependentProgID = s 'Comrt.TestServer'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Apartment'
			}
		}
	}
}
)";

}  // namespace

extern "C" COMRT_EXPORT HRESULT STDAPICALLTYPE DllCanUnloadNow() { return comrt::ModuleLock::CanUnloadNow(); }

extern "C" COMRT_EXPORT HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    return comrt::GetClassObject<TestObject>(CLSID_TestServer, rclsid, riid, ppv);
}

extern "C" COMRT_EXPORT HRESULT STDAPICALLTYPE DllRegisterServer()
{
    // The address of a function in this module tells ModulePath which loaded file to name.
    WString module = comrt::ModulePath(reinterpret_cast<const void*>(&DllRegisterServer));
    return comrt::UpdateRegistryFromScript(kScript, true, {{u"MODULE", module}});
}

extern "C" COMRT_EXPORT HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    return comrt::UpdateRegistryFromScript(kScript, false, {{u"MODULE", u""}});
}
