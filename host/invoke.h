// Late-bound calls: a member looked up by name, its arguments laid out from
// the type information (the user's [in] values, host-owned storage for
// [out] parameters, the retval through pVarResult) and IDispatch::Invoke.
//
// Preparing and executing are separate so that a command can find every
// mistake in its command line before it changes anything in the server.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "arguments.h"
#include "session.h"

namespace host {

struct PreparedInvoke {
    DispObject* object = nullptr;
    std::string name;                    // the member's own spelling when described
    DISPID dispid = DISPID_UNKNOWN;
    WORD flags = DISPATCH_METHOD;
    const MemberInfo* member = nullptr;  // null when the type information does not describe it
    std::vector<Literal> args;           // [in] values in declaration order (one for a put)
};

// Throws Failure for an unknown name (the server's answer) and UsageError
// when the arguments cannot fit the member.
PreparedInvoke PrepareCall(DispObject& object, const std::string& member, std::vector<Literal> args);
PreparedInvoke PreparePut(DispObject& object, const std::string& property, Literal value);

struct Output {
    std::string name;
    std::unique_ptr<Variant> value;
};

// Makes the call; the values passed in go to `store` and stay alive there.
// Answers the retval and out parameters in declaration order, or throws
// Failure with the code, its description and the argument it concerns.
std::vector<Output> Execute(const PreparedInvoke& call, ValueStore& store);

// The user's 1-based argument for a puArgErr (an index into the reversed
// rgvarg of `argCount` entries); 0 when it names no [in] argument.
size_t UserArgumentOf(const MemberInfo* member, UINT argCount, UINT argErr);

}  // namespace host
