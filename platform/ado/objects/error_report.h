// The surface of every member: the work runs inside Guarded, which turns an
// AdoFailure (or any other exception) into a failed HRESULT with the
// thread's error information set: the object's ProgID as source, the
// interface identifier and the description.
#pragma once

#include <new>

#include "platform/ado/engine/ado_failure.h"
#include "platform/atl.h"

namespace adosql {

struct ErrorSource {
    const char16_t* progId;
    const IID* iid;
};

inline constexpr char16_t kConnectionSource[] = u"ADODB.Connection";
inline constexpr char16_t kRecordsetSource[] = u"ADODB.Recordset";
inline constexpr char16_t kFieldsSource[] = u"ADODB.Fields";
inline constexpr char16_t kFieldSource[] = u"ADODB.Field";
inline constexpr char16_t kCommandSource[] = u"ADODB.Command";
inline constexpr char16_t kParametersSource[] = u"ADODB.Parameters";
inline constexpr char16_t kParameterSource[] = u"ADODB.Parameter";

HRESULT ReportFailure(const ErrorSource& source, const AdoFailure& failure);
HRESULT ReportUnexpected(const ErrorSource& source, HRESULT hr);

template <class Body>
HRESULT Guarded(const ErrorSource& source, Body&& body) noexcept
{
    try {
        body();
        return S_OK;
    } catch (const AdoFailure& failure) {
        return ReportFailure(source, failure);
    } catch (const std::bad_alloc&) {
        return ReportUnexpected(source, E_OUTOFMEMORY);
    } catch (...) {
        return ReportUnexpected(source, E_UNEXPECTED);
    }
}

// An out-pointer the caller must supply.
template <class T>
void RequirePointer(T* pointer)
{
    if (!pointer) Fail(E_POINTER, "A required pointer argument is null.");
}

// A text argument as a wide string (a null BSTR is the empty text).
WString TextOf(BSTR text);
// A new BSTR of `text`; throws AdoFailure(E_OUTOFMEMORY).
BSTR NewText(const WString& text);

// The VARIANT automation passes for an omitted optional argument.
bool IsMissing(const VARIANT& value);

}  // namespace adosql
