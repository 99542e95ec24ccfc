// ScanProfileHelper, Pellmoor's one creatable class: lists the domains of
// the network and the computers of a domain, filtered by OS type, as arrays
// of names for a host building scan profiles.  Every call works on the
// caller's thread and answers an HRESULT with error information on failure.
#pragma once

#include "pellmoor/iscan_profile_helper.h"
#include "pellmoor/pellmoor_typelib.h"
#include "platform/atl.h"

namespace pellmoor {

class ScanProfileHelper : public comrt::DispatchImpl<IScanProfileHelper, &PellmoorTypeLib, &ScanProfileHelperInterface>,
                          public comrt::SupportErrorInfoImpl<&IID_IScanProfileHelper> {
public:
    void* InternalQueryInterface(REFIID riid);

    STDMETHOD(get_ErrorLogFileName)(BSTR* pVal) override;
    STDMETHOD(put_ErrorLogFileName)(BSTR newVal) override;
    STDMETHOD(GetComputerList)
    (BSTR bstrDomainName, VARIANT* pvarEntriesRead, VARIANT* pvarComputers, ULONG dwOSType,
     VARIANT_BOOL* pbSuccess) override;
    STDMETHOD(GetDomainList)(VARIANT* pvarDomains, VARIANT* pvarEntriesRead, VARIANT_BOOL* pbSuccess) override;

private:
    // Kept for the host to read back; nothing in Pellmoor writes a log.
    WString m_strErrorLogFileName;
};

}  // namespace pellmoor
