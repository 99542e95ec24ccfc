// The interface identifiers every module shares, and GUID texts in the braced
// registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#include "platform/oleauto.h"

extern "C" const GUID GUID_NULL = {0x00000000, 0x0000, 0x0000, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
extern "C" const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
extern "C" const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
extern "C" const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
extern "C" const IID IID_ITypeInfo = {0x00020401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
extern "C" const IID IID_ITypeLib = {0x00020402, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
extern "C" const IID IID_IErrorInfo = {0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
extern "C" const IID IID_ICreateErrorInfo = {0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
extern "C" const IID IID_ISupportErrorInfo = {0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
extern "C" const CLSID CLSID_PSOAInterface = {0x00020424, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

constexpr int kGuidTextLength = 38;  // without the terminating NUL

void PutHex(OLECHAR* out, uint32_t value, int digits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = static_cast<OLECHAR>(kDigits[value & 0xF]);
        value >>= 4;
    }
}

int HexValue(OLECHAR c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Reads `digits` hex digits at text[pos]; false if any is not a hex digit.
bool ReadHex(LPCOLESTR text, int pos, int digits, uint32_t* value)
{
    uint32_t result = 0;
    for (int i = 0; i < digits; ++i) {
        int v = HexValue(text[pos + i]);
        if (v < 0) return false;
        result = (result << 4) | static_cast<uint32_t>(v);
    }
    *value = result;
    return true;
}

// Parses exactly the braced form; anything longer, shorter or differently
// punctuated is rejected so that a typo in a registry key never aliases
// another class.
bool ParseGuid(LPCOLESTR text, GUID* guid)
{
    // Stop at the first NUL so a short text is never read past its end.
    for (int i = 0; i < kGuidTextLength; ++i)
        if (text[i] == 0) return false;
    if (text[kGuidTextLength] != 0) return false;
    if (text[0] != u'{' || text[9] != u'-' || text[14] != u'-' || text[19] != u'-' || text[24] != u'-' ||
        text[37] != u'}')
        return false;

    GUID result{};
    uint32_t v = 0;
    if (!ReadHex(text, 1, 8, &v)) return false;
    result.Data1 = v;
    if (!ReadHex(text, 10, 4, &v)) return false;
    result.Data2 = static_cast<uint16_t>(v);
    if (!ReadHex(text, 15, 4, &v)) return false;
    result.Data3 = static_cast<uint16_t>(v);
    static const int kBytePositions[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(text, kBytePositions[i], 2, &v)) return false;
        result.Data4[i] = static_cast<uint8_t>(v);
    }
    *guid = result;
    return true;
}

}  // namespace

STDAPI_(int) StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax)
{
    if (lpsz == nullptr || cchMax < kGuidTextLength + 1) return 0;
    lpsz[0] = u'{';
    PutHex(lpsz + 1, rguid.Data1, 8);
    lpsz[9] = u'-';
    PutHex(lpsz + 10, rguid.Data2, 4);
    lpsz[14] = u'-';
    PutHex(lpsz + 15, rguid.Data3, 4);
    lpsz[19] = u'-';
    PutHex(lpsz + 20, rguid.Data4[0], 2);
    PutHex(lpsz + 22, rguid.Data4[1], 2);
    lpsz[24] = u'-';
    for (int i = 2; i < 8; ++i) PutHex(lpsz + 25 + 2 * (i - 2), rguid.Data4[i], 2);
    lpsz[37] = u'}';
    lpsz[38] = 0;
    return kGuidTextLength + 1;
}

STDAPI StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz)
{
    if (lplpsz == nullptr) return E_INVALIDARG;
    *lplpsz = nullptr;
    auto* text = static_cast<LPOLESTR>(CoTaskMemAlloc((kGuidTextLength + 1) * sizeof(OLECHAR)));
    if (text == nullptr) return E_OUTOFMEMORY;
    StringFromGUID2(rclsid, text, kGuidTextLength + 1);
    *lplpsz = text;
    return S_OK;
}

// A null text stands for the null GUID, as on Windows.  On failure the
// result is the null GUID rather than whatever the caller had there.
STDAPI CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid)
{
    if (pclsid == nullptr) return E_INVALIDARG;
    if (lpsz == nullptr) {
        *pclsid = GUID_NULL;
        return S_OK;
    }
    if (ParseGuid(lpsz, pclsid)) return S_OK;
    *pclsid = GUID_NULL;
    return CO_E_CLASSSTRING;
}

STDAPI IIDFromString(LPCOLESTR lpsz, LPIID lpiid)
{
    if (lpiid == nullptr) return E_INVALIDARG;
    if (lpsz == nullptr) {
        *lpiid = GUID_NULL;
        return S_OK;
    }
    if (ParseGuid(lpsz, lpiid)) return S_OK;
    *lpiid = GUID_NULL;
    return E_INVALIDARG;
}
