#include "decimal_text.h"

namespace corvane {

WString DecimalText(long long number)
{
    // Built from the last digit on: no locale, no narrow text in between.
    // The digits of a negative number are taken one by one as negative
    // remainders, so the most negative number needs no special case.
    WCHAR digits[24];
    size_t start = sizeof digits / sizeof digits[0];
    long long rest = number;
    do {
        const long long digit = rest % 10;
        digits[--start] = static_cast<WCHAR>(OLESTR('0') + (digit < 0 ? -digit : digit));
        rest /= 10;
    } while (rest != 0);
    if (number < 0) digits[--start] = OLESTR('-');
    return WString(digits + start, digits + sizeof digits / sizeof digits[0]);
}

}  // namespace corvane
