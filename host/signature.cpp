/*
 * Formats a member of a type library as one line: dispid, kind, name, parameters and help text.
 * MemberLine builds the line and calls ParamText for each parameter.
 */
#include "signature.h"

#include <cstdio>

namespace host {

std::string ParamText(const ParamInfo& param)
{
    std::string attributes;
    auto add = [&](const std::string& attribute) { attributes += (attributes.empty() ? "" : ", ") + attribute; };
    // IDL leaves [in] implicit; say it, so every parameter shows its direction.
    if ((param.flags & PARAMFLAG_FIN) || !(param.flags & (PARAMFLAG_FOUT | PARAMFLAG_FRETVAL))) add("in");
    if (param.flags & PARAMFLAG_FOUT) add("out");
    if (param.flags & PARAMFLAG_FRETVAL) add("retval");
    if (param.flags & PARAMFLAG_FOPT) add("optional");
    if (param.defaultValue) add("defaultvalue(" + *param.defaultValue + ")");
    return "[" + attributes + "] " + param.typeName + " " + param.name;
}

std::string MemberLine(const MemberInfo& member)
{
    char head[32];
    // The longest dispid, -2147483648, makes 11 + 2 + 10 + 2 characters, which fit with the
    // terminator; a much longer kind name would be cut.
    std::snprintf(head, sizeof head, "%6ld  %-10s  ", static_cast<long>(member.dispid), KindName(member.kind));
    std::string line = head + member.name + "(";
    for (size_t i = 0; i < member.params.size(); ++i) line += (i ? ", " : "") + ParamText(member.params[i]);
    line += ")";
    if (!member.help.empty()) line += "  -- " + member.help;
    return line;
}

}  // namespace host
