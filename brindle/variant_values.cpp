/*
 * Moves values between C++ types and automation VARIANTs. The Put functions hand ownership of new
 * strings and arrays to the caller, and those that fill a VARIANT clear its old content first, so
 * it must already be initialised. The Optional functions convert into a local VARIANT and leave
 * the argument as it was.
 */
#include "brindle/variant_values.h"

#include <memory>

namespace brindle {
namespace {

struct ArrayDestroy {
    void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};

bool Missing(const VARIANT& value)
{
    // Automation passes an omitted optional argument as VT_ERROR with DISP_E_PARAMNOTFOUND; other
    // error values do not count as missing.
    return value.vt == VT_EMPTY || value.vt == VT_NULL || (value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND);
}

}  // namespace

void PutNumber(LONG value, VARIANT* out)
{
    if (!out) return;
    VariantClear(out);
    out->vt = VT_I4;
    out->lVal = value;
}

HRESULT PutBstr(const WString& text, BSTR* out)
{
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT PutText(const WString& text, VARIANT* out)
{
    if (!out) return E_POINTER;
    BSTR copy = nullptr;
    // The copy is made before the old content is cleared, so running out of memory leaves `out`
    // unchanged.
    if (FAILED(PutBstr(text, &copy))) return E_OUTOFMEMORY;
    VariantClear(out);
    out->vt = VT_BSTR;
    out->bstrVal = copy;
    return S_OK;
}

HRESULT PutTextArray(const std::vector<std::optional<WString>>& texts, VARIANT* out)
{
    if (!out) return E_POINTER;
    std::unique_ptr<SAFEARRAY, ArrayDestroy> array(
        SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(texts.size())));
    if (!array) return E_OUTOFMEMORY;
    VARIANT* items = nullptr;
    if (FAILED(SafeArrayAccessData(array.get(), reinterpret_cast<void**>(&items)))) return E_OUTOFMEMORY;
    HRESULT hr = S_OK;
    for (size_t i = 0; i < texts.size() && SUCCEEDED(hr); ++i) {
        // A new array's elements are zeroed, which is VT_EMPTY, so skipping one leaves a valid
        // empty element.
        if (!texts[i]) continue;
        items[i].vt = VT_BSTR;
        hr = PutBstr(*texts[i], &items[i].bstrVal);
        if (FAILED(hr)) items[i].vt = VT_EMPTY;
    }
    // A locked array cannot be destroyed, so this must come before the failure return, where the
    // unique_ptr frees the array and the texts already in it.
    SafeArrayUnaccessData(array.get());
    if (FAILED(hr)) return E_OUTOFMEMORY;
    VariantClear(out);
    out->vt = VT_ARRAY | VT_VARIANT;
    out->parray = array.release();
    return S_OK;
}

std::optional<WString> OptionalText(const VARIANT& value)
{
    if (Missing(value)) return std::nullopt;
    VARIANT text;
    VariantInit(&text);
    if (FAILED(VariantChangeType(&text, const_cast<VARIANT*>(&value), 0, VT_BSTR))) return std::nullopt;
    std::optional<WString> result;
    if (text.bstrVal && SysStringLen(text.bstrVal) > 0) result = WString(text.bstrVal, SysStringLen(text.bstrVal));
    VariantClear(&text);
    return result;
}

LONG OptionalNumber(const VARIANT& value, LONG fallback)
{
    if (Missing(value)) return fallback;
    VARIANT number;
    VariantInit(&number);
    if (FAILED(VariantChangeType(&number, const_cast<VARIANT*>(&value), 0, VT_I4))) return fallback;
    // No VariantClear is needed, since a VT_I4 owns nothing. A text such as "60" converts to 60.
    return number.lVal;
}

}  // namespace brindle
