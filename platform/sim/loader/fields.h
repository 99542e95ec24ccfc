// Reading one JSON object of a description: each member looked up by name,
// checked for its type and range, and every member the object holds but
// the reader never asked for refused as an unknown field (a typo).
// Failures throw LoadError "<source>: <path>: <what>".
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "json_stream.h"
#include "platform/wintypes.h"

namespace sim::loader {

class Context {
public:
    explicit Context(std::string source) : m_source(std::move(source)) {}
    const std::string& Source() const { return m_source; }
    [[noreturn]] void Fail(const std::string& path, const std::string& what) const;

private:
    std::string m_source;
};

// A value with the path it was found at.
struct Node {
    const Context& context;
    const Json& json;
    std::string path;

    [[noreturn]] void Fail(const std::string& what) const { context.Fail(path, what); }
    Node Element(size_t index) const { return {context, json[index], path + "/" + std::to_string(index)}; }

    WString Text() const;
    std::string Utf8() const;
    bool Bool() const;
    // A number, or a text "0x..." / decimal, within [low, high].
    uint64_t Number(uint64_t low, uint64_t high) const;
    // A list of texts.
    std::vector<WString> Texts() const;
    void ExpectArray() const;
    void ExpectObject() const;
};

// Members of one object, in the order they are asked for.
class Fields {
public:
    // Refuses a non-object; `allowed` lists every member name the object may have.
    Fields(const Node& node, std::initializer_list<const char*> allowed);

    const std::string& Path() const { return m_node.path; }
    const Node& Self() const { return m_node; }
    bool Has(const char* name) const;
    std::optional<Node> Get(const char* name) const;
    Node Required(const char* name) const;

    WString Text(const char* name, const WString& fallback = WString()) const;
    WString RequiredText(const char* name) const;
    bool Bool(const char* name, bool fallback) const;
    uint64_t Number(const char* name, uint64_t fallback, uint64_t low, uint64_t high) const;

private:
    Node m_node;
};

}  // namespace sim::loader
