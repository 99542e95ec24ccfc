// SAFEARRAY: automation's self-describing array.  The descriptor is followed
// by one bound per dimension and preceded, as on Windows, by a hidden header
// holding the element type (FADF_HAVEVARTYPE), so SafeArrayGetVartype works
// for every array made here.
//
// Dimensions: dimension d (1-based, the d-th bound given to SafeArrayCreate
// and the d-th index of rgIndices) is stored in rgsabound[cDims - d], as on
// Windows.  The first index varies fastest in memory, so the last dimension
// (rgsabound[0]) varies slowest, and that is the one SafeArrayRedim changes:
// growing or shrinking it only moves the end of the data.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/oleauto.h"
#include "oleaut_internal.h"

namespace {

// Space before the descriptor; the element type sits in its last four bytes.
constexpr size_t kHiddenHeader = 16;
// Memory the caller owns: neither descriptor nor data are ours to free.
constexpr USHORT kNotOwned = FADF_AUTO | FADF_STATIC | FADF_EMBEDDED;
constexpr USHORT kElementKinds = FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH | FADF_VARIANT;

USHORT FeaturesFor(VARTYPE vt)
{
    switch (vt) {
    case VT_BSTR: return FADF_BSTR;
    case VT_UNKNOWN: return FADF_UNKNOWN;
    case VT_DISPATCH: return FADF_DISPATCH;
    case VT_VARIANT: return FADF_VARIANT;
    default: return 0;
    }
}

DWORD* HiddenVartype(SAFEARRAY* psa) { return reinterpret_cast<DWORD*>(psa) - 1; }

char* BlockOf(SAFEARRAY* psa) { return reinterpret_cast<char*>(psa) - kHiddenHeader; }

SAFEARRAY* AllocateDescriptor(UINT cDims)
{
    const size_t bytes = kHiddenHeader + offsetof(SAFEARRAY, rgsabound) + size_t{cDims} * sizeof(SAFEARRAYBOUND);
    auto* block = static_cast<char*>(std::calloc(1, bytes));
    if (block == nullptr) return nullptr;
    return reinterpret_cast<SAFEARRAY*>(block + kHiddenHeader);
}

// Number of elements over all dimensions; false if it cannot be addressed.
bool CountElements(const SAFEARRAYBOUND* bounds, UINT cDims, ULONG cbElements, size_t* count)
{
    size_t total = 1;
    for (UINT i = 0; i < cDims; ++i) {
        const size_t n = bounds[i].cElements;
        if (n != 0 && total > std::numeric_limits<size_t>::max() / n) return false;
        total *= n;
    }
    if (cbElements != 0 && total > std::numeric_limits<size_t>::max() / cbElements) return false;
    *count = total;
    return true;
}

size_t ElementCount(const SAFEARRAY* psa)
{
    size_t total = 1;
    for (UINT i = 0; i < psa->cDims; ++i) total *= psa->rgsabound[i].cElements;
    return total;
}

// Zeroed data for `count` elements; never null for an empty array, so that
// AccessData always yields a usable pointer.
void* AllocateData(size_t count, ULONG cbElements)
{
    const size_t bytes = count * cbElements;
    return std::calloc(bytes != 0 ? bytes : 1, 1);
}

// Address of the element at rgIndices, or null when an index is out of range.
void* ElementAt(SAFEARRAY* psa, const LONG* rgIndices)
{
    size_t offset = 0;
    size_t stride = 1;
    for (UINT d = 1; d <= psa->cDims; ++d) {
        const SAFEARRAYBOUND& bound = psa->rgsabound[psa->cDims - d];
        const int64_t index = int64_t{rgIndices[d - 1]} - bound.lLbound;
        if (index < 0 || index >= int64_t{bound.cElements}) return nullptr;
        offset += static_cast<size_t>(index) * stride;
        stride *= bound.cElements;
    }
    return static_cast<char*>(psa->pvData) + offset * psa->cbElements;
}

// Frees what `count` elements starting at `data` own, leaving them zeroed.
void ClearElements(const SAFEARRAY* psa, void* data, size_t count)
{
    char* p = static_cast<char*>(data);
    for (size_t i = 0; i < count; ++i, p += psa->cbElements) {
        if (psa->fFeatures & FADF_BSTR) {
            SysFreeString(*reinterpret_cast<BSTR*>(p));
        } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
            if (auto* unk = *reinterpret_cast<IUnknown**>(p)) unk->Release();
        } else if (psa->fFeatures & FADF_VARIANT) {
            VariantClear(reinterpret_cast<VARIANT*>(p));
        }
    }
    if (count != 0) std::memset(data, 0, count * psa->cbElements);
}

// Copies one element out of (or into) an array as its kind demands.
// `dest` holds no live value: it is uninitialised or already cleared.
HRESULT CopyElement(USHORT features, ULONG cbElements, void* dest, const void* source)
{
    if (features & FADF_BSTR) {
        BSTR text = *static_cast<const BSTR*>(source);
        BSTR copy = nullptr;
        if (text != nullptr) {
            copy = SysAllocStringLen(text, SysStringLen(text));
            if (copy == nullptr) return E_OUTOFMEMORY;
        }
        *static_cast<BSTR*>(dest) = copy;
    } else if (features & (FADF_UNKNOWN | FADF_DISPATCH)) {
        IUnknown* unk = *static_cast<IUnknown* const*>(source);
        if (unk != nullptr) unk->AddRef();
        *static_cast<IUnknown**>(dest) = unk;
    } else if (features & FADF_VARIANT) {
        auto* out = static_cast<VARIANT*>(dest);
        VariantInit(out);
        return VariantCopy(out, static_cast<VARIANT*>(const_cast<void*>(source)));
    } else {
        std::memcpy(dest, source, cbElements);
    }
    return S_OK;
}

// Lock counts change on any thread that holds the array.
std::atomic_ref<ULONG> LockCount(SAFEARRAY* psa) { return std::atomic_ref<ULONG>(psa->cLocks); }

}  // namespace

STDAPI_(SAFEARRAY*) SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound)
{
    const ULONG cbElements = comrt::ValueSize(vt);
    if (cbElements == 0 || cDims == 0 || cDims > std::numeric_limits<USHORT>::max() || rgsabound == nullptr)
        return nullptr;
    size_t count = 0;
    if (!CountElements(rgsabound, cDims, cbElements, &count)) return nullptr;

    SAFEARRAY* psa = AllocateDescriptor(cDims);
    if (psa == nullptr) return nullptr;
    psa->pvData = AllocateData(count, cbElements);
    if (psa->pvData == nullptr) {
        std::free(BlockOf(psa));
        return nullptr;
    }
    psa->cDims = static_cast<USHORT>(cDims);
    psa->fFeatures = FADF_HAVEVARTYPE | FeaturesFor(vt);
    psa->cbElements = cbElements;
    psa->cLocks = 0;
    for (UINT d = 1; d <= cDims; ++d) psa->rgsabound[cDims - d] = rgsabound[d - 1];
    *HiddenVartype(psa) = vt;
    return psa;
}

STDAPI_(SAFEARRAY*) SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements)
{
    SAFEARRAYBOUND bound{cElements, lLbound};
    return SafeArrayCreate(vt, 1, &bound);
}

STDAPI SafeArrayDestroy(SAFEARRAY* psa)
{
    if (psa == nullptr) return S_OK;
    if (LockCount(psa).load() != 0) return DISP_E_ARRAYISLOCKED;
    if (psa->pvData != nullptr) {
        ClearElements(psa, psa->pvData, ElementCount(psa));
        if (!(psa->fFeatures & kNotOwned)) std::free(psa->pvData);
        psa->pvData = nullptr;
    }
    if (!(psa->fFeatures & kNotOwned)) std::free(BlockOf(psa));
    return S_OK;
}

STDAPI_(UINT) SafeArrayGetDim(SAFEARRAY* psa)
{
    return psa != nullptr ? psa->cDims : 0;
}

STDAPI_(UINT) SafeArrayGetElemsize(SAFEARRAY* psa)
{
    return psa != nullptr ? psa->cbElements : 0;
}

STDAPI SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt)
{
    if (psa == nullptr || pvt == nullptr) return E_INVALIDARG;
    if (psa->fFeatures & FADF_HAVEVARTYPE) {
        *pvt = static_cast<VARTYPE>(*HiddenVartype(psa));
    } else if (psa->fFeatures & FADF_BSTR) {
        *pvt = VT_BSTR;
    } else if (psa->fFeatures & FADF_DISPATCH) {
        *pvt = VT_DISPATCH;
    } else if (psa->fFeatures & FADF_UNKNOWN) {
        *pvt = VT_UNKNOWN;
    } else if (psa->fFeatures & FADF_VARIANT) {
        *pvt = VT_VARIANT;
    } else {
        return E_INVALIDARG;
    }
    return S_OK;
}

STDAPI SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound)
{
    if (psa == nullptr || plLbound == nullptr) return E_INVALIDARG;
    if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
    *plLbound = psa->rgsabound[psa->cDims - nDim].lLbound;
    return S_OK;
}

STDAPI SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound)
{
    if (psa == nullptr || plUbound == nullptr) return E_INVALIDARG;
    if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
    const SAFEARRAYBOUND& bound = psa->rgsabound[psa->cDims - nDim];
    // An empty dimension answers lLbound - 1, as on Windows.
    *plUbound = static_cast<LONG>(int64_t{bound.lLbound} + int64_t{bound.cElements} - 1);
    return S_OK;
}

STDAPI SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv)
{
    if (psa == nullptr || rgIndices == nullptr || pv == nullptr) return E_INVALIDARG;
    void* element = ElementAt(psa, rgIndices);
    if (element == nullptr) return DISP_E_BADINDEX;
    SafeArrayLock(psa);
    const HRESULT hr = CopyElement(psa->fFeatures, psa->cbElements, pv, element);
    SafeArrayUnlock(psa);
    return hr;
}

// BSTR, IUnknown and IDispatch elements are passed as the pointer itself,
// every other kind by the address of the value.
STDAPI SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv)
{
    if (psa == nullptr || rgIndices == nullptr) return E_INVALIDARG;
    void* element = ElementAt(psa, rgIndices);
    if (element == nullptr) return DISP_E_BADINDEX;

    const bool passedByValue = (psa->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH)) != 0;
    if (!passedByValue && pv == nullptr) return E_INVALIDARG;
    const void* source = passedByValue ? static_cast<const void*>(&pv) : pv;

    SafeArrayLock(psa);
    HRESULT hr = S_OK;
    if (psa->fFeatures & FADF_VARIANT) {
        hr = VariantCopy(static_cast<VARIANT*>(element), static_cast<VARIANT*>(const_cast<void*>(source)));
    } else if (psa->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH)) {
        // Copy first, so a failed copy leaves the old element in place and a
        // value that is put over itself survives.
        void* copy = nullptr;
        hr = CopyElement(psa->fFeatures, psa->cbElements, &copy, source);
        if (SUCCEEDED(hr)) {
            ClearElements(psa, element, 1);
            std::memcpy(element, &copy, sizeof copy);
        }
    } else {
        std::memmove(element, source, psa->cbElements);
    }
    SafeArrayUnlock(psa);
    return hr;
}

STDAPI SafeArrayAccessData(SAFEARRAY* psa, void** ppvData)
{
    if (psa == nullptr || ppvData == nullptr) return E_INVALIDARG;
    const HRESULT hr = SafeArrayLock(psa);
    if (FAILED(hr)) return hr;
    *ppvData = psa->pvData;
    return S_OK;
}

STDAPI SafeArrayUnaccessData(SAFEARRAY* psa)
{
    return SafeArrayUnlock(psa);
}

STDAPI SafeArrayLock(SAFEARRAY* psa)
{
    if (psa == nullptr) return E_INVALIDARG;
    auto locks = LockCount(psa);
    ULONG current = locks.load();
    do {
        // Windows keeps the count in 16 bits; the same limit catches runaway locking.
        if (current >= 0xFFFF) return E_UNEXPECTED;
    } while (!locks.compare_exchange_weak(current, current + 1));
    return S_OK;
}

STDAPI SafeArrayUnlock(SAFEARRAY* psa)
{
    if (psa == nullptr) return E_INVALIDARG;
    auto locks = LockCount(psa);
    ULONG current = locks.load();
    do {
        if (current == 0) return E_UNEXPECTED;
    } while (!locks.compare_exchange_weak(current, current - 1));
    return S_OK;
}

STDAPI SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut)
{
    if (ppsaOut == nullptr) return E_INVALIDARG;
    *ppsaOut = nullptr;
    if (psa == nullptr) return S_OK;

    const size_t count = ElementCount(psa);
    SAFEARRAY* copy = AllocateDescriptor(psa->cDims);
    if (copy == nullptr) return E_OUTOFMEMORY;
    copy->cDims = psa->cDims;
    // The copy is always ours, wherever the original lives.
    copy->fFeatures = psa->fFeatures & ~kNotOwned;
    copy->cbElements = psa->cbElements;
    copy->cLocks = 0;
    std::memcpy(copy->rgsabound, psa->rgsabound, psa->cDims * sizeof(SAFEARRAYBOUND));
    if (psa->fFeatures & FADF_HAVEVARTYPE) *HiddenVartype(copy) = *HiddenVartype(psa);
    copy->pvData = AllocateData(count, psa->cbElements);
    if (copy->pvData == nullptr) {
        std::free(BlockOf(copy));
        return E_OUTOFMEMORY;
    }

    const char* from = static_cast<const char*>(psa->pvData);
    char* to = static_cast<char*>(copy->pvData);
    for (size_t i = 0; i < count; ++i) {
        const size_t at = i * psa->cbElements;
        const HRESULT hr = CopyElement(psa->fFeatures & kElementKinds, psa->cbElements, to + at, from + at);
        if (FAILED(hr)) {
            SafeArrayDestroy(copy);
            return hr;
        }
    }
    *ppsaOut = copy;
    return S_OK;
}

STDAPI SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew)
{
    if (psa == nullptr || psaboundNew == nullptr || psa->cDims == 0) return E_INVALIDARG;
    if (LockCount(psa).load() != 0 || (psa->fFeatures & FADF_FIXEDSIZE)) return DISP_E_ARRAYISLOCKED;
    if (psa->fFeatures & kNotOwned) return E_INVALIDARG;  // memory we may not reallocate

    // Elements in one step of the last dimension: the product of the others.
    size_t innerSlice = 1;
    for (UINT i = 1; i < psa->cDims; ++i) innerSlice *= psa->rgsabound[i].cElements;
    const size_t oldCount = ElementCount(psa);
    const size_t newLast = psaboundNew->cElements;
    if (newLast != 0 && innerSlice > std::numeric_limits<size_t>::max() / newLast) return E_OUTOFMEMORY;
    const size_t newCount = innerSlice * newLast;
    if (psa->cbElements != 0 && newCount > std::numeric_limits<size_t>::max() / psa->cbElements)
        return E_OUTOFMEMORY;

    char* data = static_cast<char*>(psa->pvData);
    if (newCount < oldCount) {
        // Releases what the dropped elements own before the memory goes.
        ClearElements(psa, data + newCount * psa->cbElements, oldCount - newCount);
    }
    const size_t newBytes = newCount * psa->cbElements;
    void* resized = std::realloc(data, newBytes != 0 ? newBytes : 1);
    if (resized == nullptr) {
        // Shrinking already cleared the tail, which stays valid (zeroed) data.
        return E_OUTOFMEMORY;
    }
    if (newCount > oldCount)
        std::memset(static_cast<char*>(resized) + oldCount * psa->cbElements, 0,
                    (newCount - oldCount) * psa->cbElements);
    psa->pvData = resized;
    psa->rgsabound[0] = *psaboundNew;
    return S_OK;
}
