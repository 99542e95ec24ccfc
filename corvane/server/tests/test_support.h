// In-process helpers for driving MirelInfo late-bound, as a host does.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "corvane/server/mirel_info.h"
#include "platform/com/late_call.h"
#include "platform/wtext.h"

namespace corvane::testing {

// A VARIANT that clears itself.
struct Var : comrt::OwnedVariant {
    using OwnedVariant::OwnedVariant;
    Var() = default;
    explicit Var(LPCOLESTR text) : OwnedVariant(comrt::BstrArg(text)) {}
    explicit Var(LONG value) : OwnedVariant(comrt::I4Arg(value)) {}
};

// The member's DISPID; an unknown name fails the test.
inline DISPID DispidOf(IDispatch* object, LPCOLESTR name)
{
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(comrt::LateDispid(object, name, &id), S_OK) << ToUtf8(name);
    return id;
}

// Calls a member by name with positional arguments given in their natural
// order; the arguments are cleared afterwards.  An unknown name fails the
// test and is still invoked (as DISPID_UNKNOWN), so the call's own answer
// can be checked too.
inline HRESULT CallByName(IDispatch* object, LPCOLESTR name, std::vector<VARIANT> args, VARIANT* result = nullptr,
                          WORD flags = DISPATCH_METHOD)
{
    return comrt::LateCallById(object, DispidOf(object, name), std::move(args), result, flags);
}

// Argument values; CallByName clears them.
inline VARIANT Text(LPCOLESTR text) { return comrt::BstrArg(text); }
inline VARIANT I4(LONG value) { return comrt::I4Arg(value); }
// An [out] BSTR argument: a reference to the caller's BSTR.
inline VARIANT OutBstr(BSTR* target) { return comrt::BstrOutArg(target); }

}  // namespace corvane::testing
