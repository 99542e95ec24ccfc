// The values a VARIANT argument lists: the elements of a one-dimensional
// array, or the one value it holds.  Each is an owned copy.
#pragma once

#include <vector>

#include "platform/oleauto.h"

namespace adosql {

class OwnedVariant {
public:
    OwnedVariant() { VariantInit(&m_value); }
    OwnedVariant(const OwnedVariant&) = delete;
    OwnedVariant& operator=(const OwnedVariant&) = delete;
    OwnedVariant(OwnedVariant&& other) noexcept : m_value(other.m_value) { VariantInit(&other.m_value); }
    OwnedVariant& operator=(OwnedVariant&& other) noexcept
    {
        if (this != &other) {
            VariantClear(&m_value);
            m_value = other.m_value;
            VariantInit(&other.m_value);
        }
        return *this;
    }
    ~OwnedVariant() { VariantClear(&m_value); }
    VARIANT* Put() { return &m_value; }
    const VARIANT& Get() const { return m_value; }

private:
    VARIANT m_value;
};

// An owned copy of the value `given` holds (by reference or not); the
// missing-argument marker becomes VT_EMPTY.  Throws
// AdoFailure(adErrInvalidArgument) when the value cannot be copied.
OwnedVariant CopyOfValue(const VARIANT& given);

// Throws AdoFailure(adErrInvalidArgument) for an array that is not a
// one-dimensional array of VARIANTs.
std::vector<OwnedVariant> ListedValues(const VARIANT& given);

}  // namespace adosql
