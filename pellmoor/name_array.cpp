#include "pellmoor/name_array.h"

#include <memory>

namespace pellmoor {
namespace {

struct ArrayDestroy {
    void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using ArrayOwner = std::unique_ptr<SAFEARRAY, ArrayDestroy>;

// Fills the elements while the array is locked for access.
HRESULT FillNames(SAFEARRAY* array, const std::vector<const WCHAR*>& names)
{
    VARIANT* items = nullptr;
    HRESULT hr = SafeArrayAccessData(array, reinterpret_cast<void**>(&items));
    if (FAILED(hr)) return hr;
    for (size_t i = 0; i < names.size() && SUCCEEDED(hr); ++i) {
        items[i].vt = VT_BSTR;
        items[i].bstrVal = SysAllocString(names[i]);
        // The null BSTR is the empty text; only a name that was there can fail.
        if (names[i] && !items[i].bstrVal) hr = E_OUTOFMEMORY;
    }
    SafeArrayUnaccessData(array);
    return hr;
}

}  // namespace

HRESULT PutNameArray(const std::vector<const WCHAR*>& names, VARIANT* out)
{
    ArrayOwner array(SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(names.size())));
    if (!array) return E_OUTOFMEMORY;
    // Destroying the array also frees the texts made before a failure.
    if (FAILED(FillNames(array.get(), names))) return E_OUTOFMEMORY;
    VariantClear(out);
    out->vt = VT_ARRAY | VT_VARIANT;
    out->parray = array.release();
    return S_OK;
}

void PutCount(LONG count, VARIANT* out)
{
    VariantClear(out);
    out->vt = VT_I4;
    out->lVal = count;
}

}  // namespace pellmoor
