// The registry places the security reports read, described in the terms of
// the security configuration editor and IP security rather than as keys:
// a computer's "securityOptions" (each a "Reg Values" description with the
// option's own value) and its "ipsecPolicies" (the IP security objects
// stored locally).  Each becomes a layer of keys in the form of "registry",
// laid over the standard keys and under the description's own "registry"
// keys, which can still change, deny or remove any of them.
#include <cstdio>
#include <set>

#include "platform/registry.h"
#include "platform/sim/names.h"
#include "platform/wtext.h"
#include "sections.h"

namespace sim::loader {

namespace {

// Builds registry layers from two friendlier descriptions, security options and IP security
// objects. ReadPolicyKeys walks both arrays and makes one layer per entry, options first, each
// layer carrying the path of the entry it came from. Because every entry has a layer of its own,
// two options under the same key do not overwrite each other's JSON. Duplicates are found through
// sets of upper-cased names, as registry names ignore case.
const std::string kRegValues = "HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\SeCEdit\\Reg Values";
const std::string kIpsecLocal = "HKLM\\SOFTWARE\\Policies\\Microsoft\\Windows\\IPSec\\Policy\\Local";

struct DisplayTypeName {
    const char* name;
    uint32_t type;
};
constexpr DisplayTypeName kDisplayTypes[] = {
    {"boolean", 0}, {"number", 1}, {"text", 2}, {"choice", 3}, {"multiText", 4},
};

// Accepts a JSON number, a string starting with a digit or one of the known words, so 3, "3" and
// "choice" all give 3. Numbers outside the table are let through up to 32 bits.
uint32_t ReadDisplayType(const Node& node)
{
    if (!node.json.is_string()) return static_cast<uint32_t>(node.Number(0, 0xFFFFFFFF));
    const std::string name = node.Utf8();
    if (!name.empty() && name[0] >= '0' && name[0] <= '9') return static_cast<uint32_t>(node.Number(0, 0xFFFFFFFF));
    for (const DisplayTypeName& known : kDisplayTypes)
        if (name == known.name) return known.type;
    node.Fail("expected \"boolean\", \"number\", \"text\", \"choice\", \"multiText\" or a number, found \"" + name +
              "\"");
}

// The registry type a value in the form of "registry" is stored with.
uint32_t TypeOfValue(const Json& value)
{
    // A plain string is REG_SZ. An object with a numeric "type" uses that number, and an object
    // with a single member goes by the member's name, so {"multi_sz": [...]} gives REG_MULTI_SZ.
    // Whatever matches none of these, a plain number included, counts as REG_DWORD.
    if (value.is_string()) return REG_SZ;
    if (value.is_object() && value.contains("type") && value["type"].is_number_unsigned())
        return value["type"].get<uint32_t>();
    if (value.is_object() && value.size() == 1) {
        const std::string kind = value.begin().key();
        const std::pair<const char*, uint32_t> kinds[] = {
            {"sz", REG_SZ},       {"expand_sz", REG_EXPAND_SZ},       {"binary", REG_BINARY},
            {"dword", REG_DWORD}, {"dword_be", REG_DWORD_BIG_ENDIAN}, {"link", REG_LINK},
            {"multi_sz", REG_MULTI_SZ}, {"qword", REG_QWORD},         {"none", REG_NONE},
        };
        for (const auto& [name, type] : kinds)
            if (kind == name) return type;
    }
    return REG_DWORD;
}

// "MACHINE/System/CurrentControlSet/Control/Lsa/AuditBaseObjects": the
// root, the key path and the value name, split at forward slashes.
struct Place {
    std::string keyPath;  // with backslashes
    std::string valueName;
};

// The example above gives the key path "System\CurrentControlSet\Control\Lsa" and the value name
// "AuditBaseObjects"; the root is checked and then dropped.
Place ReadPlace(const Node& node)
{
    const std::string place = node.Utf8();
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t slash = place.find('/', start);
        parts.push_back(place.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    bool empty = false;
    // An empty part comes from a leading, trailing or doubled slash.
    for (const std::string& part : parts) empty = empty || part.empty();
    // Three parts are the least that leave a key between root and value name. A backslash is
    // refused because the whole place becomes a single key name, which a backslash would split in
    // two.
    if (parts.size() < 3 || empty || place.find('\\') != std::string::npos)
        node.Fail("expected \"MACHINE/key/path/ValueName\" (forward slashes), found \"" + place + "\"");
    if (!SameName(FromUtf8(parts[0]), u"MACHINE"))
        node.Fail("the security configuration editor's places here begin with MACHINE, found \"" + place + "\"");
    // Measured after conversion from UTF-8, so the limit counts UTF-16 units and not bytes.
    if (FromUtf8(place).size() > 255) node.Fail("a place names a key: at most 255 characters");
    Place split;
    for (size_t i = 1; i + 1 < parts.size(); ++i) split.keyPath += (i > 1 ? "\\" : "") + parts[i];
    split.valueName = parts.back();
    return split;
}

// Yields a layer with two keys: the option's description under "Reg Values", and the key the
// option itself lives in, with its value if one is given.
RegistryLayer ReadSecurityOption(const Node& node)
{
    Fields fields(node, {"place", "displayName", "displayType", "unit", "valueType", "choices", "value"});
    const Node placeNode = fields.Required("place");
    const Place place = ReadPlace(placeNode);

    Json description = Json::object();
    description["DisplayName"] = fields.Required("displayName").Utf8();
    description["DisplayType"] = ReadDisplayType(fields.Required("displayType"));
    if (auto unit = fields.Get("unit")) description["DisplayUnit"] = unit->Utf8();
    auto value = fields.Get("value");
    // An explicit null counts as no value, the same as leaving the field out.
    const bool hasValue = value && !value->json.is_null();
    description["ValueType"] = fields.Has("valueType")
                                   ? static_cast<uint32_t>(fields.Number("valueType", 0, 0, 0xFFFFFFFF))
                                   : (hasValue ? TypeOfValue(value->json) : REG_DWORD);
    if (auto choices = fields.Get("choices")) {
        Json entries = Json::array();
        choices->ExpectArray();
        for (size_t i = 0; i < choices->json.size(); ++i) {
            const Node choice = choices->Element(i);
            const std::string entry = choice.Utf8();
            if (entry.find('|') == std::string::npos)
                choice.Fail("expected a choice \"value|text\", found \"" + entry + "\"");
            entries.push_back(entry);
        }
        description["DisplayChoices"] = {{"multi_sz", entries}};
    }

    RegistryLayer layer{Json::object(), node.path};
    // The place keeps its forward slashes here, so it is one key directly below "Reg Values" and
    // not a path of keys.
    layer.keys[kRegValues + "\\" + placeNode.Utf8()] = {{"values", description}};
    // Without a value the option's key is there and its value is not.
    Json own = Json::object();
    if (hasValue) own["values"] = {{place.valueName, value->json}};
    layer.keys["HKLM\\" + place.keyPath] = own;
    return layer;
}

// A GUID text of the object's own, the same on every run.
std::string DerivedId(const std::string& text)
{
    // Two running 64-bit hashes over the same bytes supply the 128 bits of the id: the first fills
    // the first three groups, the second the last two. Unsigned overflow simply wraps. Changing a
    // constant changes the derived ids and the key names built from them.
    uint64_t hash = 0xcbf29ce484222325ull;
    uint64_t second = 0x84222325cbf29ce4ull;
    for (unsigned char c : text) {
        hash = (hash ^ c) * 0x100000001b3ull;
        second = (second ^ c) * 0x100000001b3ull + 0x9e37;
    }
    // The text is 38 characters and a terminating zero, 39 bytes in all.
    char id[40];
    std::snprintf(id, sizeof id, "{%08X-%04X-%04X-%04X-%012llX}", static_cast<unsigned>(hash >> 32),
                  static_cast<unsigned>((hash >> 16) & 0xFFFF), static_cast<unsigned>(hash & 0xFFFF),
                  static_cast<unsigned>(second >> 48), static_cast<unsigned long long>(second & 0xFFFFFFFFFFFFull));
    return id;
}

bool IsGuidText(const std::string& text)
{
    if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
    for (size_t i = 1; i < 37; ++i) {
        // After the opening brace come 8 digits, so the first dash is at 9; groups of 4 put the
        // others at 14, 19 and 24, and the last 12 digits end at 36.
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        const char c = text[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (dash ? c != '-' : !hex) return false;
    }
    return true;
}

// The key name is the class followed by the id. The caller passes the same set for every object,
// which is how repeats are noticed across calls.
RegistryLayer ReadIpsecObject(const Node& node, std::set<WString>& keys)
{
    Fields fields(node, {"name", "description", "class", "id"});
    const std::string name = fields.Required("name").Utf8();
    std::string className = "ipsecPolicy";
    if (auto given = fields.Get("class")) {
        className = given->Utf8();
        // At most 200 bytes of class plus a 38-character id stay below the 255 characters a key
        // name may have.
        if (className.empty() || className.size() > 200 || className.find('\\') != std::string::npos)
            given->Fail("invalid IP security class \"" + className + "\"");
    }
    // Two objects of the same class and name derive the same id and fail as duplicates below
    // unless one is given an id of its own.
    std::string id = DerivedId(className + "|" + name);
    if (auto given = fields.Get("id")) {
        id = given->Utf8();
        if (!IsGuidText(id)) given->Fail("expected an id \"{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}\", found \"" + id + "\"");
    }
    const std::string keyName = className + id;
    if (!keys.insert(ToUpperText(FromUtf8(keyName))).second)
        node.Fail("IP security object \"" + keyName + "\" described twice");

    Json values = {{"ClassName", className}, {"name", keyName}, {"ipsecID", id}, {"ipsecName", name}};
    if (auto description = fields.Get("description")) values["description"] = description->Utf8();
    RegistryLayer layer{Json::object(), node.path};
    layer.keys[kIpsecLocal + "\\" + keyName] = {{"values", values}};
    return layer;
}

}  // namespace

std::vector<RegistryLayer> ReadPolicyKeys(const Fields& fields)
{
    std::vector<RegistryLayer> layers;
    if (auto options = fields.Get("securityOptions")) {
        options->ExpectArray();
        std::set<WString> places;
        for (size_t i = 0; i < options->json.size(); ++i) {
            const Node option = options->Element(i);
            layers.push_back(ReadSecurityOption(option));
            // ReadSecurityOption has already required "place", so at() finds it.
            const Node place{option.context, option.json.at("place"), option.path + "/place"};
            if (!places.insert(ToUpperText(place.Text())).second)
                place.Fail("security option \"" + place.Utf8() + "\" described twice");
        }
    }
    if (auto objects = fields.Get("ipsecPolicies")) {
        objects->ExpectArray();
        std::set<WString> keys;
        for (size_t i = 0; i < objects->json.size(); ++i) layers.push_back(ReadIpsecObject(objects->Element(i), keys));
    }
    return layers;
}

}  // namespace sim::loader
