/*
 * Turns a registry key into indented text by walking it recursively: the default value first, then
 * the named values, then each subkey with its contents one level deeper. Strings are quoted with
 * escapes, numbers written as hexadecimal dwords.
 */
#include "regdump.h"

#include <cstdio>

#include "platform/wtext.h"

namespace host {
namespace {

std::string Quoted(const WString& text)
{
    std::string quoted = "\"";
    for (char c : ToUtf8(text)) {
        // The text a"b\c comes out as "a\"b\\c".
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::string ValueText(const comrt::RegistryValue& value)
{
    if (value.type == comrt::RegistryValue::Type::String) return Quoted(value.text);
    char text[24];
    // The number 10 gives dword:0x0000000a; 16 characters and the terminator fit the 24 bytes.
    std::snprintf(text, sizeof text, "dword:0x%08x", static_cast<unsigned>(value.number));
    return text;
}

void AppendContents(std::string& out, const comrt::RegistryKey& key, size_t depth)
{
    std::string indent(depth * 2, ' ');
    if (key.defaultValue) out += indent + "@ = " + ValueText(*key.defaultValue) + "\n";
    for (const auto& [name, value] : key.values) out += indent + ToUtf8(name) + " = " + ValueText(value) + "\n";
    for (const auto& subkey : key.subkeys) {
        out += indent + ToUtf8(subkey->name) + "\n";
        AppendContents(out, *subkey, depth + 1);
    }
}

}  // namespace

std::string FormatRegistryTree(const comrt::RegistryKey& key, const std::string& title)
{
    std::string out;
    if (title.empty()) {
        AppendContents(out, key, 0);
    } else {
        out += title + "\n";
        // Depth 1 indents the contents by two blanks under the heading.
        AppendContents(out, key, 1);
    }
    return out;
}

}  // namespace host
