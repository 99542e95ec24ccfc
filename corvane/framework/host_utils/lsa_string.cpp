/*
 * Builds the counted strings the security authority takes, either as an owned heap copy or as a
 * view of the caller's text. Both count bytes rather than characters and refuse a text that would
 * overflow the 16-bit counts.
 */
#include <algorithm>
#include <new>
#include <utility>

#include "corvane/framework/host_utils.h"
#include "platform/wtext.h"
#include "utility_exception.h"

namespace corvane {

namespace {
// The byte counts are 16-bit: the text's bytes and its terminator must fit.
constexpr size_t kMaxCharacters = (0xFFFF - 2) / 2;
}  // namespace

// The source's string is reset as well, so it does not keep pointing at text the new object now
// owns.
LsaString::LsaString(LsaString&& other) noexcept
    : m_copy(std::move(other.m_copy)), m_string(std::exchange(other.m_string, LSA_UNICODE_STRING{}))
{
}

LsaString& LsaString::operator=(LsaString&& other) noexcept
{
    if (this != &other) {
        m_copy = std::move(other.m_copy);
        m_string = std::exchange(other.m_string, LSA_UNICODE_STRING{});
    }
    return *this;
}

bool ToLsaString(LPCWSTR text, LsaString& out)
{
    try {
        out = LsaString();
        size_t characters = WideLength(text);
        // The limit is (65535 - 2) / 2 = 32766 characters, which gives a Length of 65532 and a
        // MaximumLength of 65534.
        if (characters > kMaxCharacters) return false;
        std::unique_ptr<WCHAR[]> copy;
        try {
            copy = std::make_unique<WCHAR[]>(characters + 1);
        } catch (const std::bad_alloc&) {
            return false;
        }
        std::copy(text, text + characters, copy.get());
        copy[characters] = 0;
        // For "abc" Length is 6 and MaximumLength 8, the extra two bytes being the terminator.
        out.m_string.Length = static_cast<USHORT>(2 * characters);
        out.m_string.MaximumLength = static_cast<USHORT>(2 * characters + 2);
        // Moving the unique_ptr afterwards does not move the array, so this address stays good.
        out.m_string.Buffer = copy.get();
        out.m_copy = std::move(copy);
        return true;
    } catch (...) {
        host_utils::LogCaughtException(OLESTR("ToLsaString"));
        return false;
    }
}

LSA_UNICODE_STRING ToLsaStringView(LPCWSTR text)
{
    LSA_UNICODE_STRING view{};
    size_t characters = WideLength(text);
    if (!text || characters > kMaxCharacters) return view;
    view.Length = static_cast<USHORT>(2 * characters);
    view.MaximumLength = static_cast<USHORT>(2 * characters + 2);
    // The structure has no const form; the view only borrows the text and frees nothing.
    view.Buffer = const_cast<PWSTR>(text);
    return view;
}

}  // namespace corvane
