// A member written out as typelib lists it:
//     2  method      Name([in] BSTR a, [in, optional, defaultvalue(0)] UI4 b, [out, retval] I4* c)  -- help
#pragma once

#include <string>

#include "members.h"

namespace host {

std::string ParamText(const ParamInfo& param);
std::string MemberLine(const MemberInfo& member);

}  // namespace host
