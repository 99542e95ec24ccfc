// The built corvane-host against the Corvane module, each test in a class
// registry of its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "host_process.h"
#include "platform/com/hresult_text.h"
#include "platform/oleauto.h"
#include "platform/wtext.h"

namespace host_test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

// Each Host call is a new process, so only the registry file carries anything from one command to
// the next. The fixture merely names that file and does not create it.
class HostEndToEnd : public testing::Test {
protected:
    HostRun Host(const std::vector<std::string>& args, const std::string& input = "")
    {
        return RunHost(args, registry_, input);
    }
    // A failed ASSERT returns from this helper and not from the test that called it, so the test
    // goes on and its later checks fail as well.
    void Register()
    {
        HostRun run = Host({"register", CORVANE_MODULE});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    // A newline at the very end adds no empty line: "a\nb\n" gives two entries, which the tests
    // that count lines rely on.
    std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    TempDir dir_;
    // Has to be declared after dir_, whose path it is built from.
    std::string registry_ = dir_.File("class-registry.json");
};

TEST_F(HostEndToEnd, RegisterRegdumpUnregister)
{
    Register();
    HostRun all = Host({"regdump"});
    ASSERT_EQ(all.status, 0) << all.err;
    // A pattern that begins with a newline matches only at the start of a line. The dump is
    // searched with a newline put in front, so that its first line can match too.
    for (const char* expected : {"\nCorvane.MirelInfo\n", "Corvane.MirelInfo.1\n", "  CurVer\n    @ = \"Corvane.MirelInfo.1\"\n",
                                 "\nCLSID\n  {9CF85D87-4B34-41D3-9756-BC3717E69891}\n", "      ThreadingModel = \"Apartment\"\n",
                                 "InprocServer32\n      @ = \"" CORVANE_MODULE "\"\n"})
        EXPECT_THAT("\n" + all.out, HasSubstr(expected));

    // A key path below the root, in any letter case; the heading keeps the stored names.
    HostRun key = Host({"regdump", "corvane.mirelinfo\\curver"});
    ASSERT_EQ(key.status, 0) << key.err;
    EXPECT_EQ(key.out, "Corvane.MirelInfo\\CurVer\n  @ = \"Corvane.MirelInfo.1\"\n");

    // A key that is not there is a failure at run time, status 1, and not a usage error, status 2.
    // The message quotes the key as it was typed.
    HostRun missing = Host({"regdump", "CLSID\\{00000000-0000-0000-0000-000000000000}"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.err, HasSubstr("has no key 'CLSID\\{00000000-0000-0000-0000-000000000000}'"));

    HostRun unregister = Host({"unregister", CORVANE_MODULE});
    ASSERT_EQ(unregister.status, 0) << unregister.err;
    HostRun after = Host({"regdump"});
    ASSERT_EQ(after.status, 0) << after.err;
    // Unregistering takes away the class and both ProgIDs but leaves the bare CLSID key, so the
    // dump does not go back to being empty.
    EXPECT_EQ(after.out, "CLSID\n");
}

TEST_F(HostEndToEnd, RegistryOptionChoosesTheRegistryForOneRun)
{
    std::string other = dir_.File("other-registry.json");
    // The option stands before the command and wins over COMRT_CLASS_REGISTRY, which Host sets for
    // each run. It is tried in both spellings, with the file as an argument of its own here and
    // after '=' below.
    ASSERT_EQ(Host({"--registry", other, "register", CORVANE_MODULE}).status, 0);
    EXPECT_EQ(Host({"regdump"}).out, "");  // this test's own registry stayed empty
    EXPECT_THAT(Host({"--registry=" + other, "regdump", "CLSID"}).out, HasSubstr("InprocServer32"));
}

TEST_F(HostEndToEnd, RegisterOfAMissingModuleFails)
{
    HostRun run = Host({"register", dir_.File("no-such-module.so")});
    EXPECT_EQ(run.status, 1);
    // The check stops at "0x", so it holds whatever code the failed load gives.
    EXPECT_THAT(run.err, HasSubstr("DllRegisterServer of " + dir_.File("no-such-module.so") + " failed: 0x"));
    // A failed registration must leave no entry behind.
    EXPECT_EQ(Host({"regdump"}).out, "");
}

TEST_F(HostEndToEnd, CallWorksThroughBothProgIds)
{
    Register();
    // The same call has to work by the name with a version and by the one without. The result is
    // printed as NAME=VALUE under the parameter's name, here lptszOSName, which the user does not
    // pass.
    for (const char* progId : {"Corvane.MirelInfo", "Corvane.MirelInfo.1"}) {
        HostRun run = Host({"call", progId, "GetOS", "SERVER01"});
        EXPECT_EQ(run.status, 0) << progId << ": " << run.err;
        EXPECT_EQ(run.out, "lptszOSName=Unknown\n") << progId;
    }
}

TEST_F(HostEndToEnd, UnregisteredClassFails)
{
    // Register() is left out on purpose: with no class to be found, the run ends before the member
    // or its argument can matter.
    HostRun run = Host({"call", "Corvane.MirelInfo", "GetOS", "x"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("no class is registered as 'Corvane.MirelInfo': 0x"));
}

TEST_F(HostEndToEnd, TypelibListsMembersByDispid)
{
    Register();
    HostRun run = Host({"typelib", "Corvane.MirelInfo"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_GT(lines.size(), 30u);
    EXPECT_THAT(lines[0], StartsWith("interface IMirelInfo"));
    EXPECT_THAT(lines[1], StartsWith("     1  method      GetDomainList([in] BSTR lptszDbName)"));
    // This line is compared whole, to pin down how flags, a default value, the return value and
    // the help text after "--" are written.
    EXPECT_EQ(lines[2],
              "     2  method      GetComputersInDomain([in] BSTR lptszDomainName, [in] BSTR lptszDbName, "
              "[in, optional, defaultvalue(0)] UI4 dwFilter, [out, retval] I4* lRecCount)  -- method GetComputersInDomain");
    EXPECT_THAT(run.out, HasSubstr("[in] enumSCANOPTION ScanOption"));
    EXPECT_THAT(run.out, HasSubstr("[out] BSTR* bstrNetbiosComputerName"));
    // Type information names no value parameter of a setter, as on Windows.
    EXPECT_THAT(run.out, HasSubstr("\n    35  propputref  Servername([in] BSTR* value)"));
    EXPECT_THAT(run.out, HasSubstr("\n    36  propputref  varServers([in] VARIANT* value)"));
    EXPECT_THAT(run.out, HasSubstr("\n    29  propputref  rsSQLConnct([in] VARIANT value)"));
    EXPECT_THAT(run.out, HasSubstr("\n    19  propput     WindowHWND([in] I4 value)"));
    long previous = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        // stol skips the leading blanks and stops after the number, so "    35  propputref  ..."
        // gives 35. Equal neighbours are allowed because the accessors of one property share a
        // dispid. Starting from 0 also rules out negative ones.
        long dispid = std::stol(lines[i]);
        EXPECT_LE(previous, dispid) << lines[i];
        previous = dispid;
    }
}

TEST_F(HostEndToEnd, OmittedOptionalAndOutParameters)
{
    Register();
    // Two arguments are enough: dwFilter is optional with a default of 0, and lRecCount is the
    // return value, which the host prints. Only the name is checked, not the count.
    HostRun computers = Host({"call", "Corvane.MirelInfo", "GetComputersInDomain", "DOM", dir_.File("db.mdb")});
    EXPECT_EQ(computers.status, 0) << computers.err;
    EXPECT_THAT(computers.out, StartsWith("lRecCount="));

    // The user gives the four inputs alone, and the four results come back one to a line in a
    // fixed order. The prefix in "i4:0" sets the type of the literal.
    HostRun netbios = Host({"call", "Corvane.MirelInfo", "GetNETBIOSName", "SERVER01", "user", "secret", "i4:0"});
    EXPECT_EQ(netbios.status, 0) << netbios.err;
    std::vector<std::string> lines = Lines(netbios.out);
    const char* names[] = {"bstrNetbiosComputerName=", "bstrNetbiosDomainName=", "bstrErrorDescription=", "lErrorCode="};
    ASSERT_EQ(lines.size(), 4u) << netbios.out;
    for (size_t i = 0; i < 4; ++i) EXPECT_THAT(lines[i], StartsWith(names[i]));
}

TEST_F(HostEndToEnd, PutThenCall)
{
    Register();
    // Covers both spellings of the option. In "--put=IsMDB=i4:1" the first '=' ends the option and
    // the next one ends the property's name, which leaves i4:1 as the value.
    HostRun run = Host({"call", "Corvane.MirelInfo", "--put", "bstrInteractive=n", "--put=IsMDB=i4:1", "GetOS", "SERVER01"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "lptszOSName=Unknown\n");
}

TEST_F(HostEndToEnd, UnknownMemberFailsWithTheServersAnswer)
{
    Register();
    HostRun run = Host({"call", "Corvane.MirelInfo", "Frobnicate"});
    EXPECT_EQ(run.status, 1);
    // 0x80020006 is DISP_E_UNKNOWNNAME. The text after it is taken from HResultText, so the
    // wording is not repeated here.
    EXPECT_THAT(run.err, HasSubstr("has no member 'Frobnicate': 0x80020006 " + ToUtf8(comrt::HResultText(DISP_E_UNKNOWNNAME))));
}

TEST_F(HostEndToEnd, UsageErrorsSayWhatIsWrong)
{
    // Needed because the counts and names of arguments in the messages come from the object's own
    // description, which takes a registered class.
    Register();
    // The counts cover what the user may pass: GetComputersInDomain takes 3, with the optional
    // dwFilter included and the return value lRecCount left out. The member typed as "getos" is
    // reported as GetOS, in the spelling of the type information.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"call", "Corvane.MirelInfo", "GetOS", "i4:abc"}, "bad literal 'i4:abc': expected a decimal or 0x hex number"},
        {{"call", "Corvane.MirelInfo", "GetComputersInDomain", "D", "db", "ui4:-1"}, "bad literal 'ui4:-1': an unsigned integer cannot be negative"},
        {{"call", "Corvane.MirelInfo", "GetOS", "a", "b"}, "GetOS takes 1 argument (lptszComputerName), 2 given"},
        {{"call", "Corvane.MirelInfo", "getos", "a", "b", "c"}, "GetOS takes 1 argument (lptszComputerName), 3 given"},
        {{"call", "Corvane.MirelInfo", "GetComputersInDomain", "a", "b", "ui4:0", "d"},
         "GetComputersInDomain takes 3 arguments (lptszDomainName, lptszDbName, dwFilter), 4 given"},
        {{"call", "Corvane.MirelInfo", "ErrorLogFileName", "x"}, "ErrorLogFileName is a property that can only be set"},
        {{"call", "Corvane.MirelInfo", "--put", "GetOS=x", "GetOS", "x"}, "GetOS cannot be set: it is a method"},
        {{"call", "Corvane.MirelInfo", "--put", "IsMDB", "GetOS", "x"}, "--put needs NAME=VALUE, got 'IsMDB'"},
        {{"call", "Corvane.MirelInfo", "--put"}, "--put needs NAME=VALUE"},
        {{"call", "Corvane.MirelInfo", "--bogus", "GetOS"}, "unknown option '--bogus'"},
        {{"call", "Corvane.MirelInfo"}, "missing MEMBER"},
        {{"call"}, "missing PROGID"},
        {{"typelib"}, "missing PROGID"},
        {{"register"}, "missing MODULE"},
        {{"regdump", "A", "B"}, "expected at most one KEY, got 2 arguments"},
        {{"run"}, "missing SCRIPT"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"--registry"}, "--registry needs a FILE"},
        {{}, "missing COMMAND"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        HostRun run = Host(c.args);
        // Whatever the mistake, the status is 2, the message ends by pointing to a --help, and
        // nothing reaches standard output, where a script would take it for a result.
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.err, HasSubstr(c.message));
        EXPECT_THAT(run.err, HasSubstr("--help'."));
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(HostEndToEnd, HelpForEveryCommand)
{
    HostRun global = Host({"--help"});
    EXPECT_EQ(global.status, 0);
    for (const char* command : {"register", "unregister", "regdump", "typelib", "call", "run"}) {
        SCOPED_TRACE(command);
        // The newline and two blanks tie the match to the start of an entry in the list. Without
        // them "register " would also be found inside "unregister ".
        EXPECT_THAT(global.out, HasSubstr(std::string("\n  ") + command + " "));
        HostRun help = Host({command, "--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_THAT(help.out, StartsWith(std::string("Usage: corvane-host ") + command));
    }
}

TEST_F(HostEndToEnd, ScriptKeepsOneObjectPerProgId)
{
    Register();
    // Quotes let a value contain a blank, as in "SERVER 02", and the lone "-" leaves out the
    // optional dwFilter. The script changes to a second ProgID and then returns to the first, so a
    // later "use" of a known name has to work as well.
    std::string script = dir_.Write("report.txt",
                                    "# a report run\n"
                                    "use Corvane.MirelInfo\n"
                                    "put ErrorLogFileName \"" + dir_.File("errors log.txt") + "\"\n"
                                    "put bstrInteractive n\n"
                                    "put Servername SERVER01\n"
                                    "put varServers SERVER02\n"
                                    "put rsSQLConnct \"Provider=none\"\n"
                                    "\n"
                                    "call GetOS SERVER01\n"
                                    "use Corvane.MirelInfo.1\n"
                                    "call GetComputersInDomain DOM db.mdb -\n"
                                    "use Corvane.MirelInfo\n"
                                    "call GetOS \"SERVER 02\"\n");
    HostRun run = Host({"run", script});
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines = Lines(run.out);
    // The puts print nothing, so the three calls give exactly three lines, in the order of the
    // script.
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_EQ(lines[0], "lptszOSName=Unknown");
    EXPECT_THAT(lines[1], StartsWith("lRecCount="));
    EXPECT_EQ(lines[2], "lptszOSName=Unknown");

    // "-" in place of a file name reads the script from standard input, which Host fills from its
    // second argument.
    HostRun fromStdin = Host({"run", "-"}, "use Corvane.MirelInfo\ncall GetOS X\n");
    EXPECT_EQ(fromStdin.status, 0) << fromStdin.err;
    EXPECT_EQ(fromStdin.out, "lptszOSName=Unknown\n");
}

TEST_F(HostEndToEnd, ScriptErrorsNameTheirLine)
{
    Register();
    // A failing statement stops the script after what ran before it.
    std::string failing = dir_.Write("failing.txt", "use Corvane.MirelInfo\ncall GetOS A\n\ncall Frobnicate\ncall GetOS B\n");
    HostRun run = Host({"run", failing});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "lptszOSName=Unknown\n");
    EXPECT_THAT(run.err, HasSubstr(failing + ":4: Corvane.MirelInfo has no member 'Frobnicate': 0x80020006"));

    // Too many arguments is only known once the object describes the member.
    std::string tooMany = dir_.Write("too-many.txt", "use Corvane.MirelInfo\ncall GetOS A B\n");
    run = Host({"run", tooMany});
    // The same misfit gives status 2 on the command line, and a script keeps that status even
    // though its first line has already run.
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr(tooMany + ":2: GetOS takes 1 argument (lptszComputerName), 2 given"));

    // A malformed line is found before anything runs.
    std::string malformed = dir_.Write("malformed.txt", "use Corvane.MirelInfo\ncall GetOS A\nput IsMDB i4:x\n");
    run = Host({"run", malformed});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, HasSubstr(malformed + ":3: bad literal 'i4:x'"));

    // A script that cannot be opened gives status 1, as the command line itself is well formed. A
    // malformed line inside a script counts as a usage error, status 2.
    run = Host({"run", dir_.File("absent.txt")});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("cannot open the script " + dir_.File("absent.txt")));
}

}  // namespace
}  // namespace host_test
