// typelib-idl: writes each known library, and fails with a message naming the
// problem on an unknown library, an unwritable output or wrong arguments.
#include "idl_test_util.h"
#include "platform/com/idl_writer.h"
#include "platform/com/tools/server_typelibs.h"

namespace {

using idl_test::Quote;
using idl_test::TypelibIdl;

// Runs typelib-idl as a separate process and checks its exit status, its output and the file it
// leaves. The expected IDL comes from the same writer functions called in this process, so the
// success test proves the tool's library lookup and file handling, not the correctness of the IDL.
TEST(TypelibIdl, WritesWhatTheWriterWritesForEachLibrary)
{
    const auto dir = idl_test::TestDir();
    // stdole is added by hand because the tool handles that name itself and ServerTypeLibs does
    // not list it.
    std::vector<std::pair<std::string, std::string>> expected = {{"stdole", comrt::WriteStdoleIdl()}};
    for (const auto& lib : comrt_tools::ServerTypeLibs())
        expected.emplace_back(lib.name, comrt::WriteIdl(lib.description()));
    ASSERT_GE(expected.size(), 3u);  // corvane and pellmoor at least
    for (const auto& [name, idl] : expected) {
        SCOPED_TRACE(name);
        const auto out = dir / (name + ".idl");
        const auto run = TypelibIdl(name + " " + Quote(out.string()));
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(idl_test::ReadText(out), idl);
        EXPECT_FALSE(std::filesystem::exists(out.string() + ".tmp"));
    }
}

TEST(TypelibIdl, FailsWithAMessage)
{
    const auto dir = idl_test::TestDir();
    const std::string missing = (dir / "no such dir" / "out.idl").string();
    struct Case {
        std::string arguments;
        int status;
        std::string message;
    };
    // Status 1 is a failed run and 2 a wrong command line. Messages are matched as substrings, so
    // the list of known libraries may go on after pellmoor.
    const Case cases[] = {
        {"brindlex " + Quote((dir / "x.idl").string()), 1,
         "typelib-idl: unknown library 'brindlex' (known: corvane, pellmoor"},
        {"corvane " + Quote(missing), 1, "typelib-idl: cannot write " + missing + ".tmp: No such file or directory"},
        {"corvane", 2, "usage: typelib-idl LIBRARY OUT.idl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto run = TypelibIdl(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    // The library name is looked up before the output is opened, so an unknown one creates no
    // file.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.idl"));
}

}  // namespace
