/*
 * Reads one option's stored value and words it the way its description key asks. The value is
 * first brought to plain text, from a string or a number, and the display type then picks the
 * wording: a fixed pair, a unit added, or a look-up in a list. A list of texts skips that first
 * step, because its entries are read together further down. The two list helpers use no registry,
 * so their results depend on their arguments alone.
 */
#include "security_option_text.h"

#include "corvane/collectors/registry/remote_reg_key.h"
#include "corvane/framework/decimal_text.h"
#include "platform/registry.h"
#include "platform/wtext.h"

namespace corvane {

namespace {

enum DisplayType : DWORD { kSwitch = 0, kNumber = 1, kText = 2, kChoice = 3, kTextList = 4 };

const WString kLineBreak = OLESTR("\r\n");

// The part of an entry after its first line break; the whole entry without one.
WString AfterFirstLineBreak(const WString& entry)
{
    const size_t lineBreak = entry.find(OLESTR('\n'));
    return lineBreak == WString::npos ? entry : entry.substr(lineBreak + 1);
}

}  // namespace

WString ChoiceText(const std::vector<WString>& choices, const WString& value)
{
    // The value is matched whole: "2" must not pick "1|... NTLMv2 ...".
    for (const WString& choice : choices) {
        const size_t bar = choice.find(OLESTR('|'));
        // With "0|Off" and "1|On", "1" gives "On", while "7" matches nothing and comes back as
        // "7".
        if (bar != WString::npos && choice.compare(0, bar, value) == 0) return choice.substr(bar + 1);
    }
    return value;
}

// A single entry is returned whole, its first line included. An empty `current` is found in each
// entry, so "a\r\nx" and "b\r\ny" give "x\r\ny"; an empty list gives `current` back.
WString MultiStringText(const std::vector<WString>& entries, const WString& current)
{
    if (entries.size() == 1) return entries[0];
    WString text = current;
    for (size_t j = 0; j < entries.size(); ++j) {
        if (entries[j].find(current) == WString::npos) continue;
        if (j == 0)
            text = AfterFirstLineBreak(entries[j]);
        else
            text += kLineBreak + AfterFirstLineBreak(entries[j]);
    }
    return text;
}

WString SecurityOptionText(CRemoteRegKey& option, CRemoteRegKey& description, const WString& valueName,
                           DWORD displayType, WString& scratch)
{
    WString text;
    if (displayType != kTextList) {
        // The stored type decides how the value is read: a switch kept as the string "0" ends up
        // the same as one kept as the number 0.
        if (option.GetValueType(valueName.c_str()) == REG_SZ) {
            option.GetStringValue(valueName.c_str(), text);
        } else if (displayType != kText) {
            DWORD number = 0;
            option.GetDwordValue(valueName.c_str(), number);
            text = DecimalText(static_cast<int>(number));
        }
    }
    switch (displayType) {
        case kSwitch:
            return text == OLESTR("0") ? OLESTR("Disabled") : OLESTR("Enabled");
        case kNumber:
            description.GetStringValue(OLESTR("DisplayUnit"), scratch);
            return text + OLESTR(" ") + scratch;
        case kChoice:
        case kTextList: {
            DWORD valueType = 0;
            description.GetDwordValue(OLESTR("ValueType"), valueType);
            std::vector<WString> entries;
            scratch = text;
            if (valueType == REG_MULTI_SZ) {
                option.GetMultiStringValues(valueName.c_str(), entries);
                return MultiStringText(entries, scratch);
            }
            description.GetMultiStringValues(OLESTR("DisplayChoices"), entries);
            return ChoiceText(entries, scratch);
        }
        default:
            return text;
    }
}

}  // namespace corvane
