// The automation interface of Pellmoor, IScanProfileHelper, with the
// identifiers of its class and type library PellmoorLib.  The vtable order
// after the IDispatch slots is the interface's member order.
#pragma once

#include "platform/oleauto.h"

extern "C" const CLSID CLSID_ScanProfileHelper;  // {285609CB-B8E9-4426-87D1-A66EAA75C9BF}
extern "C" const IID IID_IScanProfileHelper;     // {64CAED93-86E2-4616-B72B-C2B05D048D50}
extern "C" const GUID LIBID_PellmoorLib;         // {59A988D9-583F-43FF-9046-C3DC37E10930}

struct IScanProfileHelper : IDispatch {
    STDMETHOD(get_ErrorLogFileName)(BSTR* pVal) = 0;
    STDMETHOD(put_ErrorLogFileName)(BSTR newVal) = 0;
    STDMETHOD(GetComputerList)
    (BSTR bstrDomainName, VARIANT* pvarEntriesRead, VARIANT* pvarComputers, ULONG dwOSType,
     VARIANT_BOOL* pbSuccess) = 0;
    STDMETHOD(GetDomainList)(VARIANT* pvarDomains, VARIANT* pvarEntriesRead, VARIANT_BOOL* pbSuccess) = 0;
};
