// Security descriptors written as owner, group and an access list of
// allow/deny entries.
#include "platform/sim/descriptor.h"
#include "sections.h"

namespace sim::loader {

// Keeps the entries in the order written, since Windows evaluates an access list from first to
// last. "sid" and "mask" are required; without "type" the entry keeps the default of AceSpec.
std::vector<AceSpec> ReadAccessEntries(const Node& dacl)
{
    dacl.ExpectArray();
    if (dacl.json.size() > 1000) dacl.Fail("too many entries (at most 1000)");
    std::vector<AceSpec> entries;
    for (size_t i = 0; i < dacl.json.size(); ++i) {
        Fields entry(dacl.Element(i), {"type", "sid", "mask", "flags"});
        AceSpec ace;
        if (auto type = entry.Get("type")) {
            if (type->json.is_string()) {
                std::string name = type->Utf8();
                if (name == "allow")
                    ace.type = ACCESS_ALLOWED_ACE_TYPE;
                else if (name == "deny")
                    ace.type = ACCESS_DENIED_ACE_TYPE;
                else
                    type->Fail("expected \"allow\", \"deny\" or a number, found \"" + name + "\"");
            } else {
                // A number allows entry types other than allow and deny, within the one byte the
                // type has.
                ace.type = static_cast<uint8_t>(type->Number(0, 255));
            }
        }
        ace.sid = ReadSid(entry.Required("sid"));
        ace.mask = static_cast<uint32_t>(entry.Required("mask").Number(0, 0xFFFFFFFF));
        ace.flags = static_cast<uint8_t>(entry.Number("flags", 0, 0, 255));
        entries.push_back(ace);
    }
    return entries;
}

std::string ReadSecurity(const Node& node)
{
    Fields fields(node, {"owner", "group", "dacl"});
    DescriptorSpec layout;
    if (auto owner = fields.Get("owner")) layout.owner = ReadSid(*owner);
    if (auto group = fields.Get("group")) layout.group = ReadSid(*group);
    auto dacl = fields.Get("dacl");
    // A missing "dacl" and a null one both mean no access list, which in Windows grants everyone
    // access. An empty array is different: the list is present and grants nothing.
    layout.daclPresent = dacl && !dacl->json.is_null();
    if (layout.daclPresent) layout.dacl = ReadAccessEntries(*dacl);
    return BuildSelfRelative(layout);
}

// Returns false and leaves `own` untouched if none of the four fields is given; otherwise `own` is
// reset first, so nothing of its former content remains.
bool ReadOwnSecurity(const Fields& fields, OwnSecurity& own)
{
    if (!fields.Has("owner") && !fields.Has("group") && !fields.Has("dacl") && !fields.Has("inherits")) return false;
    own = OwnSecurity();
    if (auto owner = fields.Get("owner")) own.owner = ReadSid(*owner);
    if (auto group = fields.Get("group")) own.group = ReadSid(*group);
    if (auto dacl = fields.Get("dacl")) {
        // Unlike in ReadSecurity, null and missing differ here: only an explicit null sets
        // noAccessList.
        own.noAccessList = dacl->json.is_null();
        if (!own.noAccessList) own.entries = ReadAccessEntries(*dacl);
    }
    own.inherits = fields.Bool("inherits", true);
    // Tests for the field's presence, so even "inherits": false is refused beside a null "dacl".
    if (own.noAccessList && fields.Has("inherits"))
        fields.Required("inherits").Fail("an object without an access list inherits nothing");
    return true;
}

std::string DefaultKeyDescriptor() { return BuildSelfRelative(StandardKeySecurity()); }

}  // namespace sim::loader
