// typelib: the members of a class's default interface, from the type
// information its object hands out.
#include <algorithm>
#include <cstdio>
#include <iostream>

#include "commands.h"
#include "errors.h"
#include "signature.h"

namespace host {
namespace {

// The order promised here is made by the sort in RunTypelib, and the form of a member's line by
// MemberLine.
const char* const kTypelibHelp =
    "Usage: corvane-host typelib PROGID\n"
    "\n"
    "Creates an object of the class PROGID and lists the members of its\n"
    "default interface, one line each, ordered by dispid and then kind:\n"
    "  DISPID  KIND  NAME(PARAMETERS)  -- HELP\n"
    "KIND is method, propget, propput or propputref.  Each parameter shows its\n"
    "direction ([in], [out], [out, retval]), whether it is optional and its\n"
    "default, its type (BSTR, I4, UI4, VARIANT, an enumeration's name...; a\n"
    "trailing * marks a reference) and its name.\n"
    "\n"
    "Example:\n"
    "  corvane-host typelib Corvane.MirelInfo\n"
    "      2  method      GetComputersInDomain([in] BSTR lptszDomainName, [in] BSTR lptszDbName,\n"
    "                     [in, optional, defaultvalue(0)] UI4 dwFilter, [out, retval] I4* lRecCount)  -- ...\n"
    "  (one line per member)\n";

// Needs a live object, because the type information is asked of the object and not read from a
// file. A class that cannot be created therefore cannot be listed.
int RunTypelib(Session& session, Args args)
{
    if (args.empty()) throw UsageError("missing PROGID");
    if (args.size() > 1) throw UsageError("expected one PROGID, got " + std::to_string(args.size()) + " arguments");
    DispObject& object = session.Object(args[0]);
    if (!object.typeInfo) throw Failure(args[0] + " offers no type information");

    auto [name, help] = ReadInterfaceDoc(object.typeInfo.Get());
    std::cout << "interface " << (name.empty() ? "(unnamed)" : name);
    if (!help.empty()) std::cout << "  -- " << help;
    std::cout << "\n";

    // Pointers are sorted instead of the members, which leaves the object's own list in its order.
    // They stay valid only while that list is unchanged.
    std::vector<const MemberInfo*> members;
    for (const MemberInfo& member : object.members) members.push_back(&member);
    // A dispid is signed, so the reserved negative ones come first. Members sharing a dispid
    // follow the INVOKEKIND values: method 1, propget 2, propput 4, propputref 8. A property's
    // getter thus stands right before its setter, and full ties keep the order of the list.
    std::stable_sort(members.begin(), members.end(), [](const MemberInfo* a, const MemberInfo* b) {
        return a->dispid != b->dispid ? a->dispid < b->dispid : a->kind < b->kind;
    });
    for (const MemberInfo* member : members) std::cout << MemberLine(*member) << "\n";
    return kExitOk;
}

}  // namespace

const Command kTypelibCommand{"typelib", "typelib PROGID", "list the members of a class's interface", kTypelibHelp,
                              RunTypelib};

}  // namespace host
