// The class registry file: what goes in comes out, names ignore letter
// case, a broken file is refused, and concurrent writers lose nothing.
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/com/tests/registry_fixture.h"

namespace {

using comrt::ClassRegistry;
using comrt::RegistryKey;
using comrt_test::Dword;
using comrt_test::Sz;

// Drives ClassRegistry against a real file on disk. The tests change the tree through the
// fixture's Edit or by giving Update a callback that alters the root key and returns an HRESULT,
// then judge the outcome through a separate Load, the dumped tree or the raw file text. Between
// them they pin down that the callback's result decides whether a change reaches the disk, and
// that a file which cannot be loaded cannot be updated either. The last test takes the same path
// from several forked processes that share one file.
class ClassRegistryFile : public ::testing::Test {
protected:
    comrt_test::TempRegistry registry;
};

TEST_F(ClassRegistryFile, RoundTripKeepsValuesOrderAndCase)
{
    registry.Edit([](RegistryKey& root) {
        RegistryKey& zeta = root.CreateSubkey(u"Zeta");
        // The value with the empty name is the key's default, which the dump prints straight after
        // the key. The text mixes non-ASCII letters, a character that takes two UTF-16 units and
        // both kinds of quote, so escaping and encoding are tested together.
        zeta.SetValue(u"", Sz(u"Gr\u00FC\u00DFe \U0001F600 'quoted' \"double\""));
        // The largest DWORD. The later write through ZETA and count replaces it, so the dump shows
        // Count once, as 7.
        zeta.SetValue(u"Count", Dword(0xFFFFFFFFu));
        zeta.SetValue(u"Empty", Sz(u""));
        zeta.CreateSubkey(u"Child").SetValue(u"", Dword(0));
        // Created after Zeta although it sorts before it, so the dump shows creation order and not
        // an alphabetical one.
        root.CreateSubkey(u"alpha");
        // Same names in other letter cases find the existing entries.
        root.CreateSubkey(u"ZETA").SetValue(u"count", Dword(7));
        root.CreateSubkey(u"\u0414\u043E\u043C").SetValue(u"", Sz(u"Cyrillic"));
    });

    // A fresh registry object reads the file anew.
    EXPECT_EQ(registry.Dump(),
              "Zeta = 'Gr\u00FC\u00DFe \U0001F600 'quoted' \"double\"' Count=7 Empty=''\n"
              "Zeta\\Child = 0\n"
              "alpha\n"
              "\u0414\u043E\u043C = 'Cyrillic'\n");

    RegistryKey root = registry.Load();
    const RegistryKey* child = root.FindPath(u"zeta\\CHILD");
    ASSERT_NE(child, nullptr);
    // The lookup said CHILD, yet the stored key keeps the spelling it was created with.
    EXPECT_EQ(child->name, u"Child");
    EXPECT_NE(root.FindSubkey(u"\u0434\u043E\u043C"), nullptr);  // Cyrillic folds too
    EXPECT_EQ(root.FindPath(u"Zeta\\Missing"), nullptr);
    ASSERT_NE(root.FindSubkey(u"zeta")->FindValue(u"COUNT"), nullptr);
    EXPECT_EQ(ClassRegistry(registry.Path()).QueryDefaultText(u"ZETA\\child"), std::nullopt);  // a DWORD, not text
    EXPECT_EQ(ClassRegistry(registry.Path()).QueryDefaultText(u"\u0414\u043E\u043C"), WString(u"Cyrillic"));
}

TEST_F(ClassRegistryFile, WritesCreateMissingDirectoriesAndUnchangedTreesAreNotWritten)
{
    const std::string nested = registry.Dir() + "/a/b/c/registry.json";
    ClassRegistry store(nested);
    RegistryKey root;
    ASSERT_EQ(store.Load(root), S_OK);
    EXPECT_TRUE(root.IsEmpty());

    // The callback succeeds but leaves the tree as it was, so Update reports success and still
    // creates no file.
    ASSERT_EQ(store.Update([](RegistryKey&) { return S_OK; }), S_OK);
    EXPECT_FALSE(std::filesystem::exists(nested));

    ASSERT_EQ(store.Update([](RegistryKey& r) {
        r.CreateSubkey(u"CLSID");
        return S_OK;
    }),
              S_OK);
    ASSERT_EQ(store.Load(root), S_OK);
    EXPECT_NE(root.FindSubkey(u"clsid"), nullptr);
}

TEST_F(ClassRegistryFile, FailedChangeWritesNothing)
{
    registry.Edit([](RegistryKey& root) { root.CreateSubkey(u"Kept"); });
    const std::string before = registry.FileText();
    // The callback has already changed its tree twice when it fails. Update must pass on that very
    // HRESULT, and the file must neither lose Kept nor gain Half.
    HRESULT hr = ClassRegistry(registry.Path()).Update([](RegistryKey& root) {
        root.DeleteSubkey(u"Kept");
        root.CreateSubkey(u"Half");
        return E_ACCESSDENIED;
    });
    EXPECT_EQ(hr, E_ACCESSDENIED);
    EXPECT_EQ(registry.FileText(), before);
}

TEST_F(ClassRegistryFile, MalformedFilesAreRefusedAndLeftAlone)
{
    // In turn: truncated JSON, a root and a keys member of the wrong kind, key names equal but for
    // case, a backslash inside a name, an unknown member, an unknown type, data of the wrong kind
    // and data left out, numbers just outside a DWORD (4294967296 is 0xFFFFFFFF plus one), value
    // names equal but for case, and a byte that is not UTF-8.
    const char* const cases[] = {
        "{\"keys\": {",
        "[]",
        "{\"keys\": []}",
        "{\"keys\": {\"A\": {}, \"a\": {}}}",
        "{\"keys\": {\"A\\\\B\": {}}}",
        "{\"colour\": 1}",
        "{\"default\": {\"type\": \"binary\", \"data\": \"00\"}}",
        "{\"default\": {\"type\": \"sz\", \"data\": 5}}",
        "{\"default\": {\"type\": \"sz\"}}",
        "{\"values\": {\"N\": {\"type\": \"dword\", \"data\": 4294967296}}}",
        "{\"values\": {\"N\": {\"type\": \"dword\", \"data\": -1}}}",
        "{\"values\": {\"N\": {\"type\": \"sz\", \"data\": \"x\"}, \"n\": {\"type\": \"sz\", \"data\": \"y\"}}}",
        "{\"keys\": {\"\xFF\": {}}}",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        {
            // The inner scope closes the stream, so the whole text is on disk before the store
            // reads it.
            std::ofstream out(registry.Path(), std::ios::binary | std::ios::trunc);
            out << text;
        }
        ClassRegistry store(registry.Path());
        RegistryKey root;
        std::string message;
        EXPECT_EQ(store.Load(root, &message), REGDB_E_READREGDB);
        EXPECT_NE(message.find(registry.Path()), std::string::npos) << message;
        EXPECT_TRUE(root.IsEmpty());

        message.clear();
        // Were the load error ignored here, the broken file would be replaced by a tree holding
        // just New.
        EXPECT_EQ(store.Update(
                      [](RegistryKey& r) {
                          r.CreateSubkey(u"New");
                          return S_OK;
                      },
                      &message),
                  REGDB_E_READREGDB);
        EXPECT_NE(message.find(registry.Path()), std::string::npos) << message;
        EXPECT_EQ(registry.FileText(), text);
    }
}

// Each process adds its keys one update at a time; an update that read the
// file before the other's write landed would drop the other's key.
TEST_F(ClassRegistryFile, ConcurrentProcessesLoseNoKeys)
{
    // Three processes with 60 keys each make 180 distinct names, P0-0 to P2-59, so a smaller count
    // under Stress means a lost update.
    constexpr int kProcesses = 3;
    constexpr int kKeysEach = 60;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Each child makes its own store after the fork, so writers must be kept apart across
            // processes; nothing held in memory could do it.
            ClassRegistry store(registry.Path());
            for (int k = 0; k < kKeysEach; ++k) {
                WString name = FromUtf8("P" + std::to_string(p) + "-" + std::to_string(k));
                HRESULT hr = store.Update([&](RegistryKey& root) {
                    root.CreateSubkey(u"Stress").CreateSubkey(name).SetValue(u"", Dword(static_cast<DWORD>(k)));
                    return S_OK;
                });
                // _exit skips the exit handlers and static destructors the child inherited, and
                // keeps it from returning into the parent's test run.
                if (FAILED(hr)) ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    RegistryKey root = registry.Load();
    const RegistryKey* stress = root.FindSubkey(u"Stress");
    ASSERT_NE(stress, nullptr);
    EXPECT_EQ(stress->subkeys.size(), static_cast<size_t>(kProcesses * kKeysEach));
    for (int p = 0; p < kProcesses; ++p)
        for (int k = 0; k < kKeysEach; ++k)
            EXPECT_NE(stress->FindSubkey(FromUtf8("P" + std::to_string(p) + "-" + std::to_string(k))), nullptr);
    // No temporary files are left behind.
    for (const auto& entry : std::filesystem::directory_iterator(registry.Dir()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

}  // namespace
