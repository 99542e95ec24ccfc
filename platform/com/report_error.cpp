// Setting the thread's error information in one call, through the error
// objects of whichever COM the module runs on (this runtime's, or the
// system's on Windows).
#include "platform/atl.h"

namespace comrt {

HRESULT ReportError(LPCOLESTR source, REFIID iid, LPCOLESTR description, HRESULT hr)
{
    ICreateErrorInfo* create = nullptr;
    if (FAILED(CreateErrorInfo(&create)) || !create) return hr;
    create->SetGUID(iid);
    create->SetSource(const_cast<LPOLESTR>(source));
    create->SetDescription(const_cast<LPOLESTR>(description));
    IErrorInfo* info = nullptr;
    if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info))) && info) {
        SetErrorInfo(0, info);
        info->Release();
    }
    create->Release();
    return hr;
}

}  // namespace comrt
