// The CorvaneLib description: sound as a whole, and laid out the way hosts
// that were written against it expect.
#include <gtest/gtest.h>

#include <set>

#include "corvane/server/corvane_typelib.h"
#include "platform/wtext.h"

using corvane::CorvaneTypeLib;
using corvane::MirelInfoInterface;

// Compares the validator's text itself instead of a yes or no, so a failing run prints what the
// validator said.
TEST(CorvaneTypeLib, DescriptionIsSound) { EXPECT_EQ(ToUtf8(comrt::ValidateTypeLib(CorvaneTypeLib())), ""); }

TEST(CorvaneTypeLib, MembersHaveTheirDispidsAndHelpStrings)
{
    const auto& members = MirelInfoInterface().members;
    // ASSERT rather than EXPECT: it ends the test here, so the set below is never empty when its
    // first and last elements are read.
    ASSERT_EQ(members.size(), 36u);
    std::set<DISPID> dispids;
    for (const auto& m : members) {
        dispids.insert(m.dispid);
        std::string name = ToUtf8(m.name);
        // Every kind but INVOKE_FUNC counts as a property, so a put of IsMDB must read "property
        // IsMDB". Servername is the one member whose help string is spelled differently from its
        // name.
        std::string expected = (m.kind == INVOKE_FUNC ? "method " : "property ") +
                               (name == "Servername" ? std::string("ServerName") : name);
        EXPECT_EQ(ToUtf8(m.helpString), expected) << name;
    }
    // 1 to 37 without 4: each member has a dispid of its own.
    EXPECT_EQ(dispids.size(), 36u);
    EXPECT_EQ(dispids.count(4), 0u);
    // Together with the count of 36 and the missing 4, the lowest and highest values pin the set
    // exactly: 37 numbers less one.
    EXPECT_EQ(*dispids.begin(), 1);
    EXPECT_EQ(*dispids.rbegin(), 37);
}

TEST(CorvaneTypeLib, PropertyKindsFollowTheInterface)
{
    struct Case {
        const char* name;
        INVOKEKIND kind;
        VARTYPE vt;
    };
    const Case cases[] = {
        {"ErrorLogFileName", INVOKE_PROPERTYPUT, VT_BSTR},
        {"IsMDB", INVOKE_PROPERTYPUT, VT_I4},
        {"WindowHWND", INVOKE_PROPERTYPUT, VT_I4},
        {"rsStatus", INVOKE_PROPERTYPUTREF, VT_VARIANT},
        {"Servername", INVOKE_PROPERTYPUTREF, VT_BSTR | VT_BYREF},
        {"varServers", INVOKE_PROPERTYPUTREF, VT_VARIANT | VT_BYREF},
    };
    for (const auto& c : cases) {
        const comrt::MemberDesc* found = nullptr;
        for (const auto& m : MirelInfoInterface().members)
            if (ToUtf8(m.name) == c.name) found = &m;
        // Stops the test on a missing member, since found is dereferenced next; the size check
        // below guards params[0] in the same way.
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_EQ(found->kind, c.kind) << c.name;
        ASSERT_EQ(found->params.size(), 1u) << c.name;
        EXPECT_EQ(found->params[0].vt, c.vt) << c.name;
    }
}
