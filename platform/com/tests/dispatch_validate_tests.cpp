// ValidateTypeLib: a sound description passes; each kind of fault is named
// with the interface and member it is in.
#include <gtest/gtest.h>

#include <functional>

#include "dispatch_toy.h"

using namespace toy;
using comrt::In;
using comrt::Method;
using comrt::OptionalI4;
using comrt::Out;
using comrt::RetVal;

namespace {

// Every IBroken description in the fault table uses this IID; a library built there lists just one
// of them, so the IIDs never meet.
const GUID kBrokenIid = {0x6A1F3C20, 0x1D2B, 0x4E5F, {0x90, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x10}};

// A description in good order in itself; the Paint case points a parameter at it to get the fault
// about an enumeration. It is static because the parameter keeps only its address.
const comrt::EnumDesc& UnlistedEnum()
{
    static const comrt::EnumDesc desc{u"Unlisted", {{u"One", 1}}, {}};
    return desc;
}

// An empty report means no fault. The tests below start from a copy of the same library, so a
// fault here would show up in their reports too.
TEST(ValidateTypeLib, SoundDescriptionHasNoFaults)
{
    EXPECT_EQ(ToUtf8(comrt::ValidateTypeLib(ToyLib())), "");
}

// The builders record each member's C++ vtable slot: IToy's members follow
// IUnknown's three and IDispatch's four, in declaration order.
TEST(ValidateTypeLib, BuildersRecordTheVtableSlots)
{
    const auto& members = ToyInterface().members;
    // The loop takes its bound from the list, so an empty list would pass it without one
    // comparison; the fixed count rules that out.
    ASSERT_EQ(members.size(), 10u);
    // The first member must have slot 7 and the tenth slot 16.
    for (size_t i = 0; i < members.size(); ++i) EXPECT_EQ(members[i].vtableSlot, static_cast<int>(7 + i)) << i;
}

// Each case puts one interface with a flaw into a copy of the toy library and looks for the fault
// as a part of the report. Other faults may stand beside it: a case that lists Reset first, for
// instance, also has it out of its slot.
TEST(ValidateTypeLib, NamesEachFault)
{
    struct Case {
        const char* fault;  // expected in the report
        // Called once, when the case runs; being a function, it can alter a member after building
        // it, as the 'flags' case does.
        std::function<std::vector<comrt::MemberDesc>()> members;
    };
    const Case cases[] = {
        {"IBroken.Diff (method): has no invoker",
         [] { return std::vector{Method<&IToy::Diff>(1, u"Diff", u"", {In(u"a"), RetVal(u"r")})}; }},
        {"IBroken.Count (method): repeats dispid 1 of Diff",
         [] {
             return std::vector{Method<&IToy::Diff>(1, u"Diff", u"", {In(u"a"), In(u"b"), RetVal(u"r")}),
                                Method<&IToy::Count>(1, u"Count", u"", {In(u"f"), In(u"g"), RetVal(u"r")})};
         }},
        {"IBroken.Name (propget): shares dispid 1 between a method and a property",
         [] {
             // A getter and a setter of one property may share a dispid; a method and a getter may
             // not, even under one name.
             return std::vector{Method<&IToy::Reset>(1, u"Name", u"", {}),
                                comrt::PropGet<&IToy::get_Name>(1, u"Name", u"", {RetVal(u"v")})};
         }},
        {"IBroken.diff (method): has the name of Diff but a different dispid",
         [] {
             // Names match without regard to letter case, so Diff and diff are one name and need
             // one dispid.
             return std::vector{Method<&IToy::Reset>(1, u"Diff", u"", {}), Method<&IToy::Reset>(2, u"diff", u"", {})};
         }},
        {"IBroken.Diff (method) parameter 2 'r': is the retval but not the last parameter",
         [] { return std::vector{Method<&IToy::Diff>(1, u"Diff", u"", {In(u"a"), RetVal(u"r"), In(u"c")})}; }},
        {"IBroken.Diff (method) parameter 2 'b': is [out] but its type is not a pointer",
         [] { return std::vector{Method<&IToy::Diff>(1, u"Diff", u"", {In(u"a"), Out(u"b"), RetVal(u"r")})}; }},
        {"IBroken.Diff (method) parameter 2 'b': is required but follows an optional parameter",
         [] {
             return std::vector{Method<&IToy::Diff>(1, u"Diff", u"", {OptionalI4(u"a", 0), In(u"b"), RetVal(u"r")})};
         }},
        {"IBroken.Name (propput): has a value parameter that is not a required [in] parameter",
         [] { return std::vector{comrt::PropPut<&IToy::get_Name>(1, u"Name", u"", {RetVal(u"v")})}; }},
        {"IBroken.Count (method) parameter 2 'flags': has a default value but is not optional",
         [] {
             auto m = Method<&IToy::Count>(1, u"Count", u"", {In(u"filter"), OptionalI4(u"flags", 0), RetVal(u"r")});
             // Assigning the flags drops the optional bit that OptionalI4 set but keeps the
             // default. Index 1 here is parameter 2 in the report, which counts from 1.
             m.params[1].flags = PARAMFLAG_FIN | PARAMFLAG_FHASDEFAULT;
             return std::vector{m};
         }},
        {"IBroken.Paint (method) parameter 1 'color': refers to enumeration 'Unlisted'",
         [] {
             return std::vector{
                 Method<&IToy::Paint>(1, u"Paint", u"", {In(u"color", &UnlistedEnum()), comrt::Optional(u"x")})};
         }},
        {"IBroken.(unnamed) (method): member has no name",
         [] { return std::vector{Method<&IToy::Reset>(1, u"", u"", {})}; }},
        // IToy declares Diff, Count, Split, ... in this order.
        {"IBroken.Count (method): is in C++ vtable slot 8 but listed as member 1, whose slot is 7",
         [] {
             // Diff has slot 7 and Count slot 8, whatever order they are listed in; only the
             // position in the list is wrong.
             return std::vector{Method<&IToy::Count>(1, u"Count", u"", {In(u"f"), In(u"g"), RetVal(u"r")}),
                                Method<&IToy::Diff>(2, u"Diff", u"", {In(u"a"), In(u"b"), RetVal(u"r")})};
         }},
        {"IBroken.Split (method): is in C++ vtable slot 9 but listed as member 2, whose slot is 8",
         [] {
             // Leaving out Count makes Split, in slot 9, the second member, where slot 8 is due.
             return std::vector{Method<&IToy::Diff>(1, u"Diff", u"", {In(u"a"), In(u"b"), RetVal(u"r")}),
                                Method<&IToy::Split>(2, u"Split", u"", {In(u"t"), Out(u"h"), Out(u"t2"), RetVal(u"p")})};
         }},
        {"IBroken.Again (method): is in C++ vtable slot 7 but listed as member 2, whose slot is 8",
         [] {
             // Names and dispids differ, but both entries record Diff's slot 7, so the second
             // cannot be in slot 8.
             return std::vector{Method<&IToy::Diff>(1, u"Diff", u"", {In(u"a"), In(u"b"), RetVal(u"r")}),
                                Method<&IToy::Diff>(2, u"Again", u"", {In(u"a"), In(u"b"), RetVal(u"r")})};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // The library holds only a pointer to this description, so it has to live until the report
        // is made.
        const comrt::InterfaceDesc iface{kBrokenIid, u"IBroken", u"", TYPEFLAG_FDUAL, c.members()};
        comrt::TypeLibDesc lib = ToyLib();
        lib.interfaces = {&iface};
        // The toy class has IToy as its default interface, which is no longer listed; keeping the
        // class would add a fault of its own, the one the last test looks for.
        lib.coclasses = {};
        const std::string report = ToUtf8(comrt::ValidateTypeLib(lib));
        EXPECT_NE(report.find(c.fault), std::string::npos) << report;
    }
}

TEST(ValidateTypeLib, ClassNeedsAListedDefaultInterface)
{
    comrt::TypeLibDesc lib = ToyLib();
    // Only the interface list is emptied; the class stays and still points at IToy.
    lib.interfaces = {};
    const std::string report = ToUtf8(comrt::ValidateTypeLib(lib));
    EXPECT_NE(report.find("Toy: class's default interface IToy is not listed"), std::string::npos) << report;
}

}  // namespace
