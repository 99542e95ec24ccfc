// The texts of the policy reports in-process: whole days of a password age,
// the lockout duration, a choice and a multi-string setting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/collectors/policies/policy_cls.h"
#include "corvane/collectors/policies/security_option_text.h"
#include "platform/wtext.h"

namespace {

using corvane::CPolicyCls;

// The DWORD is read as a signed count and divided by 86400 with the fraction dropped. 86399 gives
// 0 and 86400 gives 1, while 0xFFFFFFFF is -1 second and also gives 0. 0xFFFEAE80 is -86400, so
// one day below zero, and 0x80000000 gives -24855, not a large positive age.
TEST(PolicyTexts, PasswordAgesInWholeDaysTowardZero)
{
    struct Case {
        DWORD seconds;
        LONG days;
    };
    for (const Case& c : {Case{0, 0}, Case{86399, 0}, Case{86400, 1}, Case{42 * 86400, 42}, Case{0xFFFFFFFF, 0},
                          Case{0x7FFFFFFF, 24855}, Case{0x80000000, -24855}, Case{0xFFFEAE80, -1}})
        EXPECT_EQ(CPolicyCls::PasswordAgeDays(c.seconds), c.days) << c.seconds;
}

// Only 0xFFFFFFFF means no end. Other values become whole minutes, rounded down: 59 gives 0 and 90
// gives 1. The count stays unsigned here, unlike the password age: 0xFFFFFFFE / 60 is 71582788.
TEST(PolicyTexts, LockoutDurations)
{
    struct Case {
        DWORD seconds;
        const char* text;
    };
    for (const Case& c : {Case{0xFFFFFFFF, "Forever (until admin unlocks)"}, Case{1800, "30"}, Case{0, "0"},
                          Case{59, "0"}, Case{90, "1"}, Case{0xFFFFFFFE, "71582788"}})
        EXPECT_EQ(ToUtf8(CPolicyCls::LockoutDurationText(c.seconds)), c.text) << c.seconds;
}

std::vector<WString> Texts(const std::vector<std::string>& texts)
{
    std::vector<WString> wide;
    for (const std::string& text : texts) wide.push_back(FromUtf8(text));
    return wide;
}

// The part before the bar must equal the value, so "1" does not pick "10|Ten". A value without a
// match, such as "7", comes back as it is.
TEST(PolicyTexts, AChoiceIsTheOneWhoseValueMatchesWhole)
{
    const auto choices = Texts({"0|Send LM & NTLM responses", "1|Send LM & NTLM - use NTLMv2 session security",
                                "2|Send NTLM response only", "10|Ten", "no bar"});
    struct Case {
        const char* value;
        const char* text;
    };
    for (const Case& c : {Case{"0", "Send LM & NTLM responses"}, Case{"2", "Send NTLM response only"},
                          Case{"1", "Send LM & NTLM - use NTLMv2 session security"}, Case{"10", "Ten"},
                          Case{"7", "7"}, Case{"", ""}, Case{"no bar", "no bar"}})
        EXPECT_EQ(ToUtf8(corvane::ChoiceText(choices, FromUtf8(c.value))), c.text) << c.value;
    EXPECT_EQ(ToUtf8(corvane::ChoiceText({}, u"1")), "1");
}

TEST(PolicyTexts, AMultiStringSettingOneEntryPerLine)
{
    // Entries are joined with CR LF and none follows the last. A single entry keeps its own line
    // break, while among several entries the text up to the first break is dropped.
    EXPECT_EQ(ToUtf8(corvane::MultiStringText(Texts({"a", "b", "c"}), u"")), "a\r\nb\r\nc");
    EXPECT_EQ(ToUtf8(corvane::MultiStringText(Texts({"only\nentry"}), u"")), "only\nentry");
    EXPECT_EQ(ToUtf8(corvane::MultiStringText({}, u"")), "");
    // Each entry from its first line break on.
    EXPECT_EQ(ToUtf8(corvane::MultiStringText(Texts({"head\ntail", "x\r\ny"}), u"")), "tail\r\ny");
    // Only the entries holding the text looked for.
    EXPECT_EQ(ToUtf8(corvane::MultiStringText(Texts({"1a", "2b", "1c"}), u"1")), "1a\r\n1c");
    EXPECT_EQ(ToUtf8(corvane::MultiStringText(Texts({"2b", "1c"}), u"1")), "1\r\n1c");
}

}  // namespace
