// The decimal text of a number, as every report writes one.
#include <gtest/gtest.h>

#include <climits>
#include <utility>

#include "corvane/framework/decimal_text.h"
#include "platform/wtext.h"

namespace {

TEST(DecimalText, DigitsWithASignForNegativeNumbersOnly)
{
    const std::pair<long long, const char*> cases[] = {
        {0, "0"},
        {7, "7"},
        {10, "10"},
        {1800, "1800"},
        {-1, "-1"},
        {-90, "-90"},
        {2147483647, "2147483647"},
        {-2147483648LL, "-2147483648"},
        {4294967295LL, "4294967295"},  // an unsigned 32-bit number passed whole
        {LLONG_MAX, "9223372036854775807"},
        {LLONG_MIN, "-9223372036854775808"},
    };
    for (const auto& [number, expected] : cases) EXPECT_EQ(ToUtf8(corvane::DecimalText(number)), expected) << number;
}

}  // namespace
