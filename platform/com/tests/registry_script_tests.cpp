// Registration scripts: registering writes what the script says,
// unregistering takes exactly that away again, and a faulty script is
// refused with its position and writes nothing.
#include "platform/atl.h"
#include "platform/com/tests/registry_fixture.h"

namespace {

using comrt::RegistryKey;
using comrt_test::Sz;

// Runs registration scripts against a private registry file and compares the outcome with what the
// script says. The fixture's TempRegistry redirects the registry to a temporary directory, and
// RunScript hands a script to comrt::UpdateRegistryFromScript for registering or unregistering.
// Tests seed foreign or stale keys with Edit, then compare the key tree from Dump or, where
// nothing may be written, the bytes from FileText. Refused scripts leave their message in the
// thread's error information, which is taken after the run.
class RegistrationScript : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each one begins with a registry
    // file that does not exist yet.
    comrt_test::TempRegistry registry;
};

// The module path is full of what the script syntax reserves: a
// replacement must go in verbatim and never change the script's structure.
const char16_t* const kModule = u"/tmp/it's {odd}/m%.so";

// Modifiers appear in mixed case on purpose, and quoting 'Delete' turns it into a plain key name.
// Inside quoted text, '' stands for one apostrophe and %% for one percent sign.
const char16_t* const kScript = uR"(
HKCR
{
	Test.Widget.1 = s 'Widget ''One'''
	{
		CLSID = s '{11111111-2222-3333-4444-555555555555}'
	}
	'Test.Widget' = s 'Widget'
	{
		CLSID = s '{11111111-2222-3333-4444-555555555555}'
		CurVer = s 'Test.Widget.1'
	}
	Delete Obsolete.Widget
	noremove CLSID
	{
		FORCEREMOVE {11111111-2222-3333-4444-555555555555} = s 'Widget Class'
		{
			ProgID = s 'Test.Widget.1'
			'Quoted Key' = s '100%% sure'
			'Delete' = s 'a key, not a modifier'
			InprocServer32 = s '%module%'
			{
				val ThreadingModel = s 'Both'
				val 'Flag Value' = d '0x1F'
				val Plain = d 42
			}
			Programmable
		}
	}
}
)";

// Keys are listed in the order they were created, not sorted, so Test.Widget.1 comes before
// Test.Widget. The number 0x1F is printed as 31, and Obsolete.Widget is absent because the script
// deletes it.
const char* const kRegistered =
    "Test.Widget.1 = 'Widget 'One''\n"
    "Test.Widget.1\\CLSID = '{11111111-2222-3333-4444-555555555555}'\n"
    "Test.Widget = 'Widget'\n"
    "Test.Widget\\CLSID = '{11111111-2222-3333-4444-555555555555}'\n"
    "Test.Widget\\CurVer = 'Test.Widget.1'\n"
    "CLSID\n"
    "CLSID\\{11111111-2222-3333-4444-555555555555} = 'Widget Class'\n"
    "CLSID\\{11111111-2222-3333-4444-555555555555}\\ProgID = 'Test.Widget.1'\n"
    "CLSID\\{11111111-2222-3333-4444-555555555555}\\Quoted Key = '100% sure'\n"
    "CLSID\\{11111111-2222-3333-4444-555555555555}\\Delete = 'a key, not a modifier'\n"
    "CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32 = '/tmp/it's {odd}/m%.so' "
    "ThreadingModel='Both' Flag Value=31 Plain=42\n"
    "CLSID\\{11111111-2222-3333-4444-555555555555}\\Programmable\n";

HRESULT RunScript(const char16_t* script, bool doRegister)
{
    // The replacement is named in capitals while the script writes %module%, so names must match
    // regardless of case.
    return comrt::UpdateRegistryFromScript(script, doRegister, {{u"MODULE", kModule}});
}

TEST_F(RegistrationScript, RegisterThenUnregisterLeavesOnlyTheSharedKey)
{
    // Gives the script's Delete line something to remove. Without this key the comparison below
    // would pass even if Delete did nothing.
    registry.Edit([](RegistryKey& root) { root.CreateSubkey(u"Obsolete.Widget").SetValue(u"", Sz(u"old")); });
    ASSERT_EQ(RunScript(kScript, true), S_OK) << comrt_test::TakeErrorInfo().description;
    EXPECT_EQ(registry.Dump(), kRegistered);

    // Registering again over a stale entry: ForceRemove starts the class key afresh.
    registry.Edit([](RegistryKey& root) {
        // The path was created by the run above, so FindPath has a key to return. The second run
        // must drop "Stale", or the dump would show an extra line.
        root.FindPath(u"CLSID\\{11111111-2222-3333-4444-555555555555}")->CreateSubkey(u"Stale");
    });
    ASSERT_EQ(RunScript(kScript, true), S_OK);
    EXPECT_EQ(registry.Dump(), kRegistered);

    ASSERT_EQ(RunScript(kScript, false), S_OK);
    // The NoRemove key stays although it is empty. The keys that the script created without that
    // modifier are gone.
    EXPECT_EQ(registry.Dump(), "CLSID\n");
}

TEST_F(RegistrationScript, UnregisterRemovesOnlyWhatTheScriptWrote)
{
    ASSERT_EQ(RunScript(kScript, false), S_OK);
    EXPECT_EQ(registry.FileText(), "<none>");  // nothing to remove, nothing written

    ASSERT_EQ(RunScript(kScript, true), S_OK);
    registry.Edit([](RegistryKey& root) {
        // CreateSubkey returns the existing key when there is one, so these edits add to what the
        // script wrote.
        RegistryKey& progId = root.CreateSubkey(u"Test.Widget");
        progId.SetValue(u"Foreign", Sz(u"x"));
        progId.CreateSubkey(u"Extra");
        root.CreateSubkey(u"CLSID").CreateSubkey(u"{22222222-2222-3333-4444-555555555555}").SetValue(u"", Sz(u"Other"));
        // Inside a ForceRemove key: goes with it.
        root.FindPath(u"CLSID\\{11111111-2222-3333-4444-555555555555}")->CreateSubkey(u"Foreign");
    });
    ASSERT_EQ(RunScript(kScript, false), S_OK);
    // Test.Widget stays because it still holds a foreign value and subkey, but its default text
    // and the script's CLSID and CurVer subkeys are gone. The other class under CLSID is
    // untouched.
    EXPECT_EQ(registry.Dump(),
              "Test.Widget Foreign='x'\n"
              "Test.Widget\\Extra\n"
              "CLSID\n"
              "CLSID\\{22222222-2222-3333-4444-555555555555} = 'Other'\n");
}

// Line and column count from 1 and give the expected error position. The last field is a fragment
// the message must contain, not the whole message.
struct MalformedScript {
    const char16_t* script;
    int line;
    int column;
    const char* what;
};

TEST_F(RegistrationScript, MalformedScriptsAreRefusedWithTheirPositionAndWriteNothing)
{
    const MalformedScript cases[] = {
        {u"HKCR\n{\n  Foo = s 'abc\n}\n", 3, 11, "unterminated quoted text"},
        {u"HKCR\n{\n  Foo\n", 4, 1, "missing '}' to close the '{' at line 2, column 1"},
        {u"HKCR\n{\n\tFoo = s 'a'\n\t{\n\t\tBar = s 'b'\n\t\n}\n", 8, 1, "missing '}' to close the '{' at line 2, column 1"},
        {u"HKCR {\n  NoRemoved CLSID { }\n}", 2, 3, "unknown modifier 'NoRemoved'"},
        {u"HKCR { NoRemove ForceRemove Foo }", 1, 17, "only one of"},
        {u"HKLM { Foo }", 1, 1, "unknown root key 'HKLM'"},
        {u"HKCR { } }", 1, 10, "expected a root key"},
        {u"HKCR { Foo = x 'y' }", 1, 14, "unknown value type 'x'"},
        {u"HKCR { Foo = }", 1, 14, "missing value after '='"},
        {u"HKCR { Foo = s bar }", 1, 16, "expected quoted text after 's'"},
        {u"HKCR { Foo = d '4294967296' }", 1, 16, "invalid number '4294967296'"},
        {u"HKCR { Foo = d 0x }", 1, 16, "invalid number '0x'"},
        {u"HKCR { Foo { val Bar s 'x' } }", 1, 22, "expected '=' after the value name 'Bar'"},
        {u"HKCR { val X = s 'y' }", 1, 8, "named values cannot be set on the root key"},
        {u"HKCR { Foo = s '%NOPE%' }", 1, 17, "unknown replacement %NOPE%"},
        {u"HKCR { Foo = s '50% off' }", 1, 19, "'%' without a closing '%'"},
        {u"HKCR { {1234 }", 1, 8, "unterminated braced name"},
        {u"HKCR { '' }", 1, 8, "empty key name"},
        {u"HKCR { Delete Foo { } }", 1, 8, "a Delete key takes neither a value nor a block"},
        // The first root alone would be fine; nothing of it may be written.
        {u"HKCR { Good = s 'x' }\nHKCR { Bad = b '01' }", 2, 14, "value type 'b' is not supported"},
    };
    // Makes the registry file exist, so the comparison covers real bytes and would also notice a
    // rewrite.
    registry.Edit([](RegistryKey& root) { root.CreateSubkey(u"Existing"); });
    const std::string before = registry.FileText();
    for (const MalformedScript& c : cases) {
        SCOPED_TRACE(ToUtf8(c.script));
        // Unregistering parses the script too and must refuse it with the same message.
        for (bool doRegister : {true, false}) {
            EXPECT_EQ(RunScript(c.script, doRegister), DISP_E_EXCEPTION);
            comrt_test::ErrorText error = comrt_test::TakeErrorInfo();
            EXPECT_EQ(error.source, "comrt registrar");
            const std::string where = "line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ": ";
            // Searching backwards from position 0 can only match at the very start, so this tests
            // that the message begins with the position.
            EXPECT_EQ(error.description.rfind(where, 0), 0u) << error.description;
            EXPECT_NE(error.description.find(c.what), std::string::npos) << error.description;
            EXPECT_EQ(registry.FileText(), before);
        }
    }
}

}  // namespace

namespace {

// A script of keys within keys, each level "a { ", as deep as `levels`.
WString NestedScript(size_t levels)
{
    // The opening takes 7 characters and each level 4 more, which fixes the columns that the depth
    // test expects.
    WString script = u"HKCR { ";
    for (size_t i = 0; i < levels; ++i) script += u"a { ";
    for (size_t i = 0; i < levels; ++i) script += u"} ";
    return script + u"}";
}

TEST_F(RegistrationScript, KeysNestedDeeperThanTheRegistryGoesAreRefused)
{
    const std::string before = registry.FileText();
    // 100000 levels once overflowed the parser's stack.
    for (size_t levels : {513, 100000}) {
        EXPECT_EQ(RunScript(NestedScript(levels).c_str(), true), DISP_E_EXCEPTION);
        comrt_test::ErrorText error = comrt_test::TakeErrorInfo();
        // The 513th key's '{'.
        EXPECT_EQ(error.description, "line 1, column 2058: keys nested more than 512 levels deep") << levels;
        // No script has been registered in this test, so the file must still not exist.
        EXPECT_EQ(registry.FileText(), before);
    }
}

}  // namespace
