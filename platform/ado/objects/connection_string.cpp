/*
 * Decides whether a connection string is a list of keys or a plain file path, and extracts the
 * file and provider. The choice is all or nothing: one segment without '=' or with an unknown key
 * makes the whole text a path.
 */
#include "platform/ado/objects/connection_string.h"

#include <vector>

#include "platform/wtext.h"

namespace adosql {

namespace {

WString Trimmed(const WString& text)
{
    const size_t first = text.find_first_not_of(u" \t");
    if (first == WString::npos) return WString();
    const size_t last = text.find_last_not_of(u" \t");
    return text.substr(first, last - first + 1);
}

bool StartsWithNoCase(const WString& text, const char16_t* prefix)
{
    const WString start(prefix);
    return text.size() >= start.size() && EqualsNoCase(text.substr(0, start.size()), start);
}

bool IsKnownKey(const WString& key)
{
    static const char16_t* const kKeys[] = {u"Provider",
                                            u"Data Source",
                                            u"User ID",
                                            u"Password",
                                            u"Mode",
                                            u"Persist Security Info",
                                            u"Extended Properties",
                                            u"Locale Identifier"};
    for (const char16_t* known : kKeys)
        if (EqualsNoCase(key.c_str(), known)) return true;
    // Accepts any key with this prefix, so such options do not turn the string into a path; their
    // values are dropped.
    return StartsWithNoCase(key, u"Jet OLEDB:");
}

// The text split at semicolons outside quotes.
std::vector<WString> Segments(const WString& text)
{
    // Starts with one empty segment so that back() is valid from the first character.
    std::vector<WString> segments(1);
    char16_t quote = 0;
    for (char16_t c : text) {
        if (quote) {
            // Only the character that opened the quote closes it, so an apostrophe inside double
            // quotes is plain text. An unclosed quote runs to the end and takes later semicolons
            // with it.
            if (c == quote) quote = 0;
            segments.back() += c;
        } else if (c == u';') {
            segments.emplace_back();
        } else {
            if (c == u'"' || c == u'\'') quote = c;
            segments.back() += c;
        }
    }
    return segments;
}

WString Unquoted(const WString& value)
{
    // The length test keeps a lone quote character from counting as both opening and closing
    // quote.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

ConnectionTarget ParseConnectionString(const WString& text)
{
    ConnectionTarget pairs;
    bool allPairs = text.find(u'=') != WString::npos;
    for (const WString& segment : Segments(text)) {
        if (!allPairs) break;
        // Skips the empty piece that a trailing semicolon leaves.
        if (Trimmed(segment).empty()) continue;
        // Splits at the first '=', so a value may contain more of them. For C:\a=b.mdb the key
        // would be C:\a, which is unknown, and the text stays a path.
        const size_t equals = segment.find(u'=');
        if (equals == WString::npos) {
            allPairs = false;
            break;
        }
        const WString key = Trimmed(segment.substr(0, equals));
        const WString value = Unquoted(Trimmed(segment.substr(equals + 1)));
        if (!IsKnownKey(key)) {
            allPairs = false;
            break;
        }
        if (EqualsNoCase(key.c_str(), u"Provider")) pairs.provider = value;
        if (EqualsNoCase(key.c_str(), u"Data Source")) pairs.dataSource = value;
    }
    if (allPairs) return pairs;
    // A fresh target discards any provider picked up before the list was rejected. The path is the
    // text as given, untrimmed.
    ConnectionTarget path;
    path.dataSource = text;
    return path;
}

bool IsServedProvider(const WString& provider)
{
    const WString name = Trimmed(provider);
    return name.empty() || EqualsNoCase(name.c_str(), kJetProvider);
}

}  // namespace adosql
