// Names to dispids: members and their parameters, in any letter case.
#include <gtest/gtest.h>

#include "dispatch_toy.h"

using namespace toy;

namespace {

TEST(DispGetIDsOfNames, FindsMembersAndParametersInAnyCase)
{
    struct Case {
        std::vector<const char16_t*> names;
        HRESULT hr;
        std::vector<DISPID> ids;
    };
    const Case cases[] = {
        {{u"diff"}, S_OK, {dispid::Diff}},
        {{u"DIFF", u"B", u"a"}, S_OK, {dispid::Diff, 1, 0}},
        {{u"nAmE"}, S_OK, {dispid::Name}},                      // get and put share it
        {{u"Name", u"NEWVAL"}, S_OK, {dispid::Name, 0}},         // the put's parameter
        {{u"count", u"Count"}, S_OK, {dispid::Count, 2}},        // the retval is a parameter too
        {{u"Count", u"flags", u"bogus"}, DISP_E_UNKNOWNNAME, {dispid::Count, 1, DISPID_UNKNOWN}},
        {{u"Diff", u"filter"}, DISP_E_UNKNOWNNAME, {dispid::Diff, DISPID_UNKNOWN}},  // another member's
        {{u"bogus", u"a"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN, DISPID_UNKNOWN}},
        {{u"Diff "}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
    };
    Toy object;
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.names[0]));
        std::vector<LPOLESTR> names;
        for (const char16_t* n : c.names) names.push_back(const_cast<LPOLESTR>(n));
        std::vector<DISPID> ids(names.size(), 12345);
        EXPECT_EQ(object.GetIDsOfNames(IID_NULL, names.data(), static_cast<UINT>(names.size()), 0, ids.data()), c.hr);
        EXPECT_EQ(ids, c.ids);
    }
}

}  // namespace
