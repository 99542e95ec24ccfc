/*
 * Converts parsed JSON values to typed C++ values and stops with a located error at the first one
 * that does not fit. A Node pairs a value with its path; Fields wraps an object's Node and refuses
 * unlisted members in its constructor, before a getter can run. The typed getters look the member
 * up with Get, which extends the path, and leave the conversion to that child Node, so a failure
 * reaches Context::Fail naming the exact place. Nodes refer to the context and the JSON without
 * owning them, so both must outlive them.
 */
#include "fields.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/sim/network.h"
#include "platform/wtext.h"

namespace sim::loader {

// The root has an empty path and is shown as "/": source "a.json" with a non-object root gives
// "a.json: /: expected an object, found 3".
void Context::Fail(const std::string& path, const std::string& what) const
{
    throw LoadError(m_source + ": " + (path.empty() ? std::string("/") : path) + ": " + what);
}

namespace {

std::string Shown(const Json& json)
{
    std::string text = json.dump();
    // 57 bytes plus the three dots make 60 again, so a shortened text is never longer than one
    // that is shown whole.
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

}  // namespace

WString Node::Text() const { return FromUtf8(Utf8()); }

std::string Node::Utf8() const
{
    if (!json.is_string()) Fail("expected a text, found " + Shown(json));
    return json.get<std::string>();
}

bool Node::Bool() const
{
    if (!json.is_boolean()) Fail("expected true or false, found " + Shown(json));
    return json.get<bool>();
}

uint64_t Node::Number(uint64_t low, uint64_t high) const
{
    uint64_t value = 0;
    if (json.is_number_unsigned()) {
        value = json.get<uint64_t>();
    } else if (json.is_number_integer()) {
        // The parser stores non-negative integers as unsigned, so a parsed integer that gets here
        // is negative and below any possible low.
        Fail("out of range: " + Shown(json) + " (" + std::to_string(low) + " to " + std::to_string(high) + ")");
    } else if (json.is_string()) {
        const std::string text = json.get<std::string>();
        const char* begin = text.c_str();
        int base = 10;
        // The base is picked here instead of by strtoull, which would read a leading zero as
        // octal: "010" is ten and "0x10" is sixteen.
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            begin += 2;
            base = 16;
        }
        char* end = nullptr;
        // strtoull sets errno on overflow but does not reset it on success, so an old ERANGE would
        // refuse a good number.
        errno = 0;
        value = std::strtoull(begin, &end, base);
        // strtoull would wrap "-1" to the largest value, hence the sign test; "12ab" stops at 'a',
        // so *end is not the terminator.
        if (*begin == '\0' || *begin == '-' || *begin == '+' || *end != '\0' || errno == ERANGE)
            Fail("expected a number, found " + Shown(json));
    } else {
        Fail("expected a number, found " + Shown(json));
    }
    if (value < low || value > high)
        Fail("out of range: " + Shown(json) + " (" + std::to_string(low) + " to " + std::to_string(high) + ")");
    return value;
}

std::vector<WString> Node::Texts() const
{
    ExpectArray();
    std::vector<WString> texts;
    texts.reserve(json.size());
    for (size_t i = 0; i < json.size(); ++i) texts.push_back(Element(i).Text());
    return texts;
}

void Node::ExpectArray() const
{
    if (!json.is_array()) Fail("expected a list, found " + Shown(json));
}

void Node::ExpectObject() const
{
    if (!json.is_object()) Fail("expected an object, found " + Shown(json));
}

Fields::Fields(const Node& node, std::initializer_list<const char*> allowed) : m_node(node)
{
    node.ExpectObject();
    for (const auto& member : node.json.items()) {
        bool known = false;
        for (const char* name : allowed)
            if (member.key() == name) known = true;
        if (!known) node.context.Fail(node.path + "/" + member.key(), "unknown field \"" + member.key() + "\"");
    }
}

bool Fields::Has(const char* name) const { return m_node.json.contains(name); }

// Only an absent member gives nullopt. One written as null still yields a Node, so the typed
// getters fail on it instead of using their fallback.
std::optional<Node> Fields::Get(const char* name) const
{
    auto found = m_node.json.find(name);
    if (found == m_node.json.end()) return std::nullopt;
    return Node{m_node.context, *found, m_node.path + "/" + name};
}

Node Fields::Required(const char* name) const
{
    auto node = Get(name);
    if (!node) m_node.Fail(std::string("missing field \"") + name + "\"");
    return *node;
}

WString Fields::Text(const char* name, const WString& fallback) const
{
    auto node = Get(name);
    return node ? node->Text() : fallback;
}

WString Fields::RequiredText(const char* name) const { return Required(name).Text(); }

bool Fields::Bool(const char* name, bool fallback) const
{
    auto node = Get(name);
    return node ? node->Bool() : fallback;
}

// The fallback is returned without a range check, so a caller may pass one outside [low, high].
uint64_t Fields::Number(const char* name, uint64_t fallback, uint64_t low, uint64_t high) const
{
    auto node = Get(name);
    return node ? node->Number(low, high) : fallback;
}

}  // namespace sim::loader
