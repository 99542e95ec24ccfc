/*
 * Fills the thread's error information for failed members and converts between BSTR and WString.
 */
#include "platform/ado/objects/error_report.h"

namespace adosql {

HRESULT ReportFailure(const ErrorSource& source, const AdoFailure& failure)
{
    return comrt::ReportError(source.progId, *source.iid, failure.Description().c_str(), failure.Code());
}

HRESULT ReportUnexpected(const ErrorSource& source, HRESULT hr)
{
    const char16_t* text = hr == E_OUTOFMEMORY ? u"Out of memory." : u"Unexpected failure.";
    return comrt::ReportError(source.progId, *source.iid, text, hr);
}

// Taking the length from SysStringLen keeps text after an embedded null character.
WString TextOf(BSTR text) { return text ? WString(text, SysStringLen(text)) : WString(); }

BSTR NewText(const WString& text)
{
    BSTR copy = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!copy) Fail(E_OUTOFMEMORY, "Out of memory.");
    return copy;
}

bool IsMissing(const VARIANT& value)
{
    // Follows one reference level, since a caller may pass the missing marker inside a referenced
    // VARIANT.
    const VARIANT* v = value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal ? value.pvarVal : &value;
    return v->vt == VT_ERROR && v->scode == DISP_E_PARAMNOTFOUND;
}

}  // namespace adosql
