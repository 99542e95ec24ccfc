/*
 * Tests how the host turns literals into a dispatch call and the answer back into text, all within
 * the test process. The first part uses hand-made parameter lists to check how the index of a bad
 * argument becomes the position the user knows. The second works on a COM test object: PrepareCall
 * and PreparePut check the literals against the object's description, Execute makes the call with
 * a ValueStore behind it, and the results are printed as NAME=VALUE. The object goes before the
 * store, and both before COM is shut down.
 */
#include "invoke.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "errors.h"
#include "print.h"
#include "test_object.h"

namespace host {
namespace {

// Fills in names (p1, p2 and so on) and flags and leaves the rest at its defaults, since these
// tests vary nothing else.
MemberInfo MakeMember(std::initializer_list<USHORT> flags)
{
    MemberInfo member;
    member.name = "M";
    int i = 0;
    for (USHORT f : flags) {
        ParamInfo param;
        param.name = "p" + std::to_string(++i);
        param.flags = f;
        member.params.push_back(param);
    }
    return member;
}

constexpr USHORT kIn = PARAMFLAG_FIN;
constexpr USHORT kOut = PARAMFLAG_FOUT;
constexpr USHORT kRetval = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;

// puArgErr counts from the end of rgvarg; users count their [in] arguments
// from 1 and never see the out parameters the host adds.
TEST(ArgumentPosition, ReversedIndexBecomesTheUsersArgument)
{
    MemberInfo netbios = MakeMember({kIn, kIn, kIn, kIn, kOut, kOut, kOut, kRetval});
    MemberInfo mixed = MakeMember({kIn, kOut, kIn | kOut, kIn});
    MemberInfo optional = MakeMember({kIn, kIn | PARAMFLAG_FOPT, kRetval});
    // The index from the left is argCount - 1 - argErr. For netbios, 7 - 1 - 3 = 3 is the fourth
    // parameter and the user's argument 4, while argErr 2 gives index 4, an out parameter, and so
    // 0 for "none of yours". The return value is not among the 7. For mixed, argErr 0 gives index
    // 3, which is the user's argument 3 because the pure out parameter is skipped.
    const struct {
        const MemberInfo* member;
        UINT argCount;
        UINT argErr;
        size_t expected;
    } cases[] = {
        {&netbios, 7, 6, 1},
        {&netbios, 7, 3, 4},
        {&netbios, 7, 2, 0},  // an out parameter the host supplied
        {&netbios, 7, 7, 0},  // beyond the arguments
        {&netbios, 7, static_cast<UINT>(-1), 0},
        {&mixed, 4, 0, 3},
        {&mixed, 4, 1, 2},    // [in, out] is one of the user's arguments
        {&mixed, 4, 2, 0},
        {&mixed, 4, 3, 1},
        {&optional, 1, 0, 1}, // trailing optional left off
        {&optional, 2, 0, 2},
        {nullptr, 3, 0, 3},   // no type information: positions as passed
        {nullptr, 3, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.member << " argCount " << c.argCount << " argErr " << c.argErr);
        EXPECT_EQ(UserArgumentOf(c.member, c.argCount, c.argErr), c.expected);
    }
}

}  // namespace
}  // namespace host

namespace host {
namespace {

Literal Lit(const char* token) { return ParseLiteral(token); }

class InvokeTestObject : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ComPtr<IDispatch> dispatch = host_test::CreateTestObject();
        ASSERT_TRUE(dispatch);
        object_ = DescribeObject("Test.Thing", std::move(dispatch));
        ASSERT_FALSE(object_->members.empty());
    }
    // Also runs when an ASSERT in SetUp has failed, so object_ may still be null here, which
    // reset() allows.
    void TearDown() override
    {
        object_.reset();  // the object first: it may still point into the store
        store_.Clear();
        CoUninitialize();
    }

    // NAME=VALUE lines of a call.
    std::string Call(const std::string& member, std::vector<Literal> args)
    {
        std::ostringstream out;
        for (const Output& output : Execute(PrepareCall(*object_, member, std::move(args)), store_))
            PrintValue(out, output.name, *output.value->Get());
        return out.str();
    }
    void Put(const std::string& property, const char* value)
    {
        Execute(PreparePut(*object_, property, Lit(value)), store_);
    }
    // Turns the exception into text that can be compared. A call that succeeds gives "(no
    // failure)", which matches none of the expected messages.
    std::string FailureOf(const std::string& member, std::vector<Literal> args)
    {
        try {
            Call(member, std::move(args));
        } catch (const Failure& failure) {
            return failure.what();
        }
        return "(no failure)";
    }

    ValueStore store_;
    std::unique_ptr<DispObject> object_;
};

TEST_F(InvokeTestObject, OutParametersAndRetvalComeBackByName)
{
    // The é takes two bytes in UTF-8, so a length of 5 for six bytes shows that the text was
    // converted and not passed on byte by byte.
    EXPECT_EQ(Call("Echo", {Lit("h\xC3\xA9llo")}), "copy=h\xC3\xA9llo\nlength=5\n");
    EXPECT_EQ(Call("echo", {Lit("")}), "copy=\nlength=0\n");  // names are the server's business
    // One literal has a type prefix and the other has none; both have to arrive as numbers.
    EXPECT_EQ(Call("Add", {Lit("i4:40"), Lit("2")}), "sum=42\n");
    EXPECT_EQ(Call("Twice", {Lit("i4:21")}), "value=42\n");  // [in, out] goes both ways
    // An array is printed as one line for each element, with its index, and the elements may
    // differ in type.
    EXPECT_EQ(Call("List", {}), "items[0]=first\nitems[1]=2\n");
}

TEST_F(InvokeTestObject, EnumerationsTakeTheirMembersNames)
{
    // Names match in any letter case, and a plain number goes through as it is.
    EXPECT_EQ(Call("Pick", {Lit("GREEN")}), "value=2\n");
    EXPECT_EQ(Call("Pick", {Lit("blue")}), "value=4\n");
    EXPECT_EQ(Call("Pick", {Lit("i4:1")}), "value=1\n");
}

// The object keeps our pointer and our variant's BSTR without copying them;
// both must stay valid, at the same address, while more values come and go.
TEST_F(InvokeTestObject, SettingsKeptByTheServerStayAlive)
{
    PreparedInvoke byRef = PreparePut(*object_, "Name", Lit("kept"));
    EXPECT_EQ(byRef.flags, DISPATCH_PROPERTYPUTREF);  // the only setter offered
    Execute(byRef, store_);
    PreparedInvoke byValue = PreparePut(*object_, "tag", Lit("tagged"));
    EXPECT_EQ(byValue.flags, DISPATCH_PROPERTYPUT);
    Execute(byValue, store_);
    // Further calls put more values through the store, so a setting whose memory had been moved or
    // freed would be likely to read back wrong below.
    for (int i = 0; i < 100; ++i) Call("Echo", {Lit("churn the store")});
    EXPECT_EQ(Call("ReadName", {}), "name=kept\n");
    EXPECT_EQ(Call("ReadTag", {}), "tag=tagged\n");
}

TEST_F(InvokeTestObject, FailuresCarryCodeDescriptionAndArgument)
{
    EXPECT_EQ(FailureOf("Fail", {}), "Fail failed: 0x80004005 the test object always fails");
    // The server counts from the end of the reversed array, so with two arguments its index 1 is
    // the user's argument 1, named a.
    EXPECT_THAT(FailureOf("Add", {Lit("one"), Lit("i4:1")}), testing::EndsWith("(argument 1, a)"));
    EXPECT_THAT(FailureOf("Add", {Lit("i4:1"), Lit("two")}), testing::EndsWith("(argument 2, b)"));
    EXPECT_THAT(FailureOf("Add", {Lit("i4:1"), Lit("two")}), testing::StartsWith("Add failed: 0x80020005 "));
    EXPECT_THAT(FailureOf("Nonesuch", {}), testing::StartsWith("Test.Thing has no member 'Nonesuch': 0x80020006"));
}

TEST_F(InvokeTestObject, MisfitsAreFoundBeforeAnythingIsCalled)
{
    const struct {
        bool put;
        const char* member;
        std::vector<const char*> args;
        const char* message;
    } cases[] = {
        {false, "Add", {"1", "2", "3"}, "Add takes 2 arguments (a, b), 3 given"},
        {false, "Twice", {"1", "2"}, "Twice takes 1 argument (value), 2 given"},
        {false, "Fail", {"x"}, "Fail takes no arguments, 1 given"},
        {false, "Name", {}, "Name is a property that can only be set (use --put, or put in a script)"},
        {true, "Add", {"1"}, "Add cannot be set: it is a method"},
        {true, "Tag", {"-"}, "a value for Tag cannot be omitted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<Literal> args;
        for (const char* arg : c.args) args.push_back(Lit(arg));
        try {
            // Neither branch goes on to Execute, so the error has to arise while the call is still
            // being prepared.
            if (c.put)
                PreparePut(*object_, c.member, args.front());
            else
                PrepareCall(*object_, c.member, args);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace host
