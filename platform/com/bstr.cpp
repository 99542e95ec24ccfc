// BSTR: the text type of automation.  Laid out as on Windows, because callers
// rely on it: a 32-bit byte count just before the first character, the
// characters (embedded NULs allowed), then a two-byte NUL.  The BSTR points
// at the first character, so it also reads as an ordinary wide C string.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/oleauto.h"

namespace {

constexpr size_t kPrefixBytes = sizeof(uint32_t);
constexpr size_t kTerminatorBytes = sizeof(OLECHAR);
// The byte count must fit the prefix together with the bookkeeping around it.
constexpr size_t kMaxBytes = std::numeric_limits<uint32_t>::max() - kPrefixBytes - kTerminatorBytes - 1;

uint32_t* PrefixOf(BSTR text) { return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(text) - kPrefixBytes); }

// A zeroed block for `bytes` bytes of text; one spare byte keeps an odd byte
// length (SysAllocStringByteLen) terminated by a whole NUL character.
BSTR AllocateBytes(size_t bytes)
{
    if (bytes > kMaxBytes) return nullptr;
    auto* block = static_cast<char*>(std::calloc(1, kPrefixBytes + bytes + kTerminatorBytes + 1));
    if (block == nullptr) return nullptr;
    const auto count = static_cast<uint32_t>(bytes);
    std::memcpy(block, &count, sizeof count);
    return reinterpret_cast<BSTR>(block + kPrefixBytes);
}

BSTR AllocateChars(const OLECHAR* source, size_t chars)
{
    if (chars > kMaxBytes / sizeof(OLECHAR)) return nullptr;
    BSTR text = AllocateBytes(chars * sizeof(OLECHAR));
    if (text != nullptr && source != nullptr && chars != 0) std::memcpy(text, source, chars * sizeof(OLECHAR));
    return text;
}

size_t WideLengthOf(const OLECHAR* text)
{
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

}  // namespace

STDAPI_(BSTR) SysAllocString(const OLECHAR* psz)
{
    if (psz == nullptr) return nullptr;
    return AllocateChars(psz, WideLengthOf(psz));
}

STDAPI_(BSTR) SysAllocStringLen(const OLECHAR* strIn, UINT ui)
{
    return AllocateChars(strIn, ui);
}

STDAPI_(BSTR) SysAllocStringByteLen(LPCSTR psz, UINT len)
{
    BSTR text = AllocateBytes(len);
    if (text != nullptr && psz != nullptr && len != 0) std::memcpy(text, psz, len);
    return text;
}

// The source may lie inside the string being replaced, so the new string is
// made before the old one goes.
STDAPI_(INT) SysReAllocString(BSTR* pbstr, const OLECHAR* psz)
{
    if (pbstr == nullptr) return FALSE;
    BSTR replacement = nullptr;
    if (psz != nullptr) {
        replacement = SysAllocString(psz);
        if (replacement == nullptr) return FALSE;
    }
    SysFreeString(*pbstr);
    *pbstr = replacement;
    return TRUE;
}

// Without a source the old characters are kept, as far as they reach.
STDAPI_(INT) SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len)
{
    if (pbstr == nullptr) return FALSE;
    BSTR replacement = AllocateChars(psz, len);
    if (replacement == nullptr) return FALSE;
    if (psz == nullptr && *pbstr != nullptr) {
        const size_t keep = std::min<size_t>(len, SysStringLen(*pbstr));
        std::memcpy(replacement, *pbstr, keep * sizeof(OLECHAR));
    }
    SysFreeString(*pbstr);
    *pbstr = replacement;
    return TRUE;
}

STDAPI_(void) SysFreeString(BSTR bstrString)
{
    if (bstrString == nullptr) return;
    std::free(PrefixOf(bstrString));
}

STDAPI_(UINT) SysStringLen(BSTR pbstr)
{
    return SysStringByteLen(pbstr) / sizeof(OLECHAR);
}

STDAPI_(UINT) SysStringByteLen(BSTR bstr)
{
    if (bstr == nullptr) return 0;
    uint32_t count = 0;
    std::memcpy(&count, PrefixOf(bstr), sizeof count);
    return count;
}
