// FormatMessageW over the system's table, loaded modules and caller texts.
#include <cstdio>
#include <cstring>
#include <vector>

#include "message_resources.h"
#include "platform/kernel.h"
#include "platform/sim/modules.h"
#include "platform/wtext.h"

namespace {

bool LanguageAvailable(DWORD language)
{
    // The tables hold English texts: any language, the neutral language
    // with a default sub-language, and English (United States) find them.
    return language == 0 || language == MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT) ||
           language == MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT) ||
           language == MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US) || language == LANG_ENGLISH;
}

// The highest insert number a message uses.
unsigned HighestInsert(const WString& text)
{
    unsigned highest = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'%') continue;
        WCHAR next = text[i + 1];
        if (next >= u'1' && next <= u'9') {
            unsigned number = next - u'0';
            if (i + 2 < text.size() && text[i + 2] >= u'0' && text[i + 2] <= u'9')
                number = number * 10 + (text[i + 2] - u'0');
            if (number > highest) highest = number;
        }
        ++i;
    }
    return highest;
}

// The printf form of a number insert as a message gives it (%1!08X!):
// flags, a width and a precision of up to three digits each, a size prefix
// (which changes nothing here: inserts are 32-bit) and the conversion.
// The form comes from the message file, so it is read, never handed to
// printf as it stands: '*' (which would take an argument the insert does
// not have), further directives and anything else make it no form.
bool ParseNumberForm(const std::string& format, std::string& directive, char& conversion)
{
    size_t i = 0;
    directive = "%";
    while (i < format.size() && std::strchr("-+ #0", format[i]) && format[i] != '\0') directive += format[i++];
    auto digits = [&] {
        size_t count = 0;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
            directive += format[i++];
            ++count;
        }
        return count <= 3;
    };
    if (!digits()) return false;
    if (i < format.size() && format[i] == '.') {
        directive += format[i++];
        if (!digits()) return false;
    }
    const std::string rest = format.substr(i);
    if (rest.empty()) return false;
    const std::string prefix = rest.substr(0, rest.size() - 1);
    if (prefix != "" && prefix != "h" && prefix != "l" && prefix != "ll" && prefix != "I" && prefix != "I32" &&
        prefix != "I64" && prefix != "w")
        return false;
    conversion = rest.back();
    if (!std::strchr("diuxXo", conversion) || conversion == '\0') return false;
    directive += "ll";
    directive += conversion;
    return true;
}

// One insert as its printf format asks ("s" when none).
WString FormatInsert(const std::string& format, DWORD_PTR argument)
{
    if (format.empty() || format == "s" || format == "ls" || format == "ws") {
        const auto* text = reinterpret_cast<const WCHAR*>(argument);
        return text ? WString(text) : WString(u"(null)");
    }
    if (format == "S" || format == "hs") {
        const auto* text = reinterpret_cast<const char*>(argument);
        return FromUtf8(text ? text : "(null)");
    }
    if (format.back() == 'c' || format.back() == 'C') return WString(1, static_cast<WCHAR>(argument));
    std::string directive;
    char conversion = 0;
    // What is no form stands in the text as it was written.
    if (!ParseNumberForm(format, directive, conversion)) return FromUtf8("%" + format);
    char out[1100];
    const int length =
        conversion == 'd' || conversion == 'i'
            ? std::snprintf(out, sizeof out, directive.c_str(), static_cast<long long>(static_cast<int32_t>(argument)))
            : std::snprintf(out, sizeof out, directive.c_str(),
                            static_cast<unsigned long long>(static_cast<uint32_t>(argument)));
    if (length < 0) return FromUtf8("%" + format);
    return FromUtf8(out);
}

// Expands inserts and escapes.  False when an insert has no argument.
bool Expand(const WString& text, DWORD flags, const std::vector<DWORD_PTR>* arguments, WString& out)
{
    const bool ignoreInserts = flags & FORMAT_MESSAGE_IGNORE_INSERTS;
    const bool joinLines = (flags & FORMAT_MESSAGE_MAX_WIDTH_MASK) == FORMAT_MESSAGE_MAX_WIDTH_MASK;
    for (size_t i = 0; i < text.size(); ++i) {
        WCHAR c = text[i];
        if (c == u'\r' && joinLines) {
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out += u' ';
            continue;
        }
        if (c == u'\n' && joinLines) {
            out += u' ';
            continue;
        }
        if (c != u'%' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        WCHAR next = text[++i];
        if (next == u'0') return true;  // ends the message, without a line break
        if (next >= u'1' && next <= u'9') {
            size_t start = i - 1;
            unsigned number = next - u'0';
            if (i + 1 < text.size() && text[i + 1] >= u'0' && text[i + 1] <= u'9')
                number = number * 10 + (text[++i] - u'0');
            std::string format;
            if (i + 1 < text.size() && text[i + 1] == u'!') {
                size_t close = text.find(u'!', i + 2);
                if (close != WString::npos) {
                    format = ToUtf8(text.substr(i + 2, close - i - 2));
                    i = close;
                }
            }
            if (ignoreInserts) {
                out += text.substr(start, i + 1 - start);
                continue;
            }
            if (!arguments || number > arguments->size()) return false;
            out += FormatInsert(format, (*arguments)[number - 1]);
            continue;
        }
        switch (next) {
            case u'n':
                out += u"\r\n";
                break;
            case u'r':
                out += u'\r';
                break;
            case u't':
                out += u'\t';
                break;
            case u'b':
                out += u' ';
                break;
            default:
                out += next;
                break;  // %% %. %! %space and any other character stand for themselves
        }
    }
    return true;
}

}  // namespace

DWORD WINAPI FormatMessageW(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId, LPWSTR lpBuffer,
                            DWORD nSize, va_list* Arguments)
{
    WString message;
    std::shared_ptr<const sim::MessageResources> moduleMessages;
    if (dwFlags & FORMAT_MESSAGE_FROM_STRING) {
        if (!lpSource) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        message = static_cast<const WCHAR*>(lpSource);
    } else {
        if (!(dwFlags & (FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        const WString* found = nullptr;
        DWORD failure = ERROR_MR_MID_NOT_FOUND;
        if (dwFlags & FORMAT_MESSAGE_FROM_HMODULE) {
            // A null module is the program itself, which carries no messages.
            moduleMessages =
                lpSource ? sim::ModuleMessages(static_cast<HMODULE>(const_cast<void*>(lpSource))) : nullptr;
            if (moduleMessages) {
                // The module's table in the language asked for, then its message.
                if (const sim::MessageTable* table = moduleMessages->ForLanguage(dwLanguageId, failure)) {
                    found = table->Find(dwMessageId);
                    failure = ERROR_MR_MID_NOT_FOUND;
                }
            } else {
                failure = lpSource ? ERROR_INVALID_HANDLE : ERROR_RESOURCE_TYPE_NOT_FOUND;
            }
        }
        if (!found && (dwFlags & FORMAT_MESSAGE_FROM_SYSTEM)) {
            found = sim::SystemMessages().Find(dwMessageId);
            // A system status wrapped as an HRESULT (FACILITY_WIN32) reads as the status.
            if (!found && (dwMessageId & 0xFFFF0000u) == 0x80070000u)
                found = sim::SystemMessages().Find(dwMessageId & 0xFFFFu);
            failure = ERROR_MR_MID_NOT_FOUND;
            if (found && !LanguageAvailable(dwLanguageId)) {
                SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
                return 0;
            }
        }
        if (!found) {
            SetLastError(failure);
            return 0;
        }
        message = *found;
    }

    std::vector<DWORD_PTR> arguments;
    const bool haveArguments = Arguments && !(dwFlags & FORMAT_MESSAGE_IGNORE_INSERTS);
    if (haveArguments) {
        unsigned count = HighestInsert(message);
        if (dwFlags & FORMAT_MESSAGE_ARGUMENT_ARRAY) {
            const auto* array = reinterpret_cast<const DWORD_PTR*>(Arguments);
            arguments.assign(array, array + count);
        } else {
            for (unsigned i = 0; i < count; ++i) arguments.push_back(va_arg(*Arguments, DWORD_PTR));
        }
    }
    WString text;
    if (!Expand(message, dwFlags, haveArguments ? &arguments : nullptr, text)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }

    const size_t needed = text.size() + 1;
    if (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        if (!lpBuffer) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        size_t room = needed > nSize ? needed : nSize;
        auto* block = static_cast<WCHAR*>(LocalAlloc(LPTR, room * sizeof(WCHAR)));
        if (!block) return 0;
        std::memcpy(block, text.c_str(), needed * sizeof(WCHAR));
        *reinterpret_cast<WCHAR**>(lpBuffer) = block;
        return static_cast<DWORD>(text.size());
    }
    if (!lpBuffer || nSize < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpBuffer, text.c_str(), needed * sizeof(WCHAR));
    return static_cast<DWORD>(text.size());
}
