// Activation of a real in-process server module: registration through its
// own DllRegisterServer, creation by ProgID, unloading when idle, and each
// way activation can fail, with the error information that names the cause.
#include <dlfcn.h>
#include <stdlib.h>

#include <fstream>
#include <memory>

#include "platform/com/server_modules.h"
#include "platform/com/tests/registry_fixture.h"
#include "platform/com/tests/test_server/test_server.h"

namespace {

using comrt::RegistryKey;
using comrt_test::CLSID_TestServer;
using comrt_test::IID_ITestAnswer;
using comrt_test::ITestAnswer;
using comrt_test::Sz;

const std::string kServer = COMRT_TEST_SERVER;
const std::string kNoExports = COMRT_TEST_NOEXPORTS;

// The null second argument makes realpath allocate the result with malloc, so the unique_ptr
// releases it with free. A path that cannot be resolved comes back as it was given.
std::string Canonical(const std::string& path)
{
    std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.c_str(), nullptr), &::free);
    return resolved ? resolved.get() : path;
}

// Whether the process has the module loaded, without loading it.
bool IsLoaded(const std::string& path)
{
    // RTLD_NOLOAD answers a handle only for a module that is already resident, but that handle
    // still counts as a reference. Without the dlclose this check would itself keep the module
    // loaded, and the later expectation that it is gone would fail.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) ::dlclose(handle);
    return handle != nullptr;
}

class ServerActivation : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
    void TearDown() override
    {
        // Runs while COM is still started on this thread, so that a module left idle by one test
        // can go before the next test begins.
        CoFreeUnusedLibraries();
        CoUninitialize();
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so the temporary
    // registry is in place for the whole time COM is started.
    comrt_test::TempRegistry registry;
};

TEST_F(ServerActivation, RegisteredServerIsCreatedByProgIdAndUnloadedWhenIdle)
{
    // Asserted, not just expected, because each later step needs the registration. On failure the
    // error description is printed with it.
    ASSERT_EQ(comrt::CallServerExport(kServer, "DllRegisterServer"), S_OK) << comrt_test::TakeErrorInfo().description;
    const std::string clsid = comrt_test::GuidText(CLSID_TestServer);
    // The registered path is expected in its resolved form, so a build path that runs through a
    // symbolic link has to be resolved before comparing.
    EXPECT_EQ(comrt::ClassRegistry().QueryDefaultText(FromUtf8("CLSID\\" + clsid + "\\InprocServer32")),
              FromUtf8(Canonical(kServer)));

    CLSID found{};
    ASSERT_EQ(CLSIDFromProgID(comrt_test::kTestServerProgId, &found), S_OK);
    EXPECT_EQ(found, CLSID_TestServer);

    ITestAnswer* object = nullptr;
    ASSERT_EQ(CoCreateInstance(found, nullptr, CLSCTX_ALL, IID_ITestAnswer, reinterpret_cast<void**>(&object)), S_OK);
    LONG answer = 0;
    EXPECT_EQ(object->Answer(&answer), S_OK);
    EXPECT_EQ(answer, comrt_test::kTheAnswer);

    // A live object keeps its module loaded.
    CoFreeUnusedLibraries();
    EXPECT_TRUE(IsLoaded(Canonical(kServer)));
    // Drops the last reference to the object. Only after this may the next sweep unload the
    // module, and the object pointer must not be used again.
    object->Release();
    CoFreeUnusedLibraries();
    EXPECT_FALSE(IsLoaded(Canonical(kServer)));

    // And the module comes back on the next activation.
    IUnknown* again = nullptr;
    ASSERT_EQ(CoCreateInstance(found, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&again)),
              S_OK);
    again->Release();

    ASSERT_EQ(comrt::CallServerExport(kServer, "DllUnregisterServer"), S_OK);
    // Unregistering takes away the server's own keys but leaves the shared parent key CLSID, now
    // empty.
    EXPECT_EQ(registry.Dump(), "CLSID\n");
}

// One way for activation to fail. An empty inprocServer creates the class key without an
// InprocServer32 subkey; other text is written there as the module path. The description only has
// to occur somewhere in the reported text.
struct ActivationFailure {
    const char* name;
    const char* inprocServer;  // nullptr: the class is not registered
    const CLSID* clsid;
    HRESULT hr;
    std::string description;
};

TEST_F(ServerActivation, ActivationFailuresNameTheirCause)
{
    // The file exists but cannot be loaded, which separates the bad format answer from the missing
    // file answer. The rows keep only c_str() pointers, so this string must outlive the table.
    const std::string garbage = registry.Dir() + "/garbage.so";
    // The temporary stream is closed at the end of the statement, so the content is on disk before
    // any row tries to load it.
    std::ofstream(garbage) << "not an ELF file";
    const CLSID other = {0x6B1F4A5F, 0x0C3E, 0x4D2B, {0x9A, 0x77, 0x3E, 0x5D, 0x21, 0xC8, 0xF0, 0xA1}};
    const std::string clsid = comrt_test::GuidText(CLSID_TestServer);

    // The rows get further into activation one after another: no class key, no server path, no
    // file, a file that does not load, a module without the export, and last a module that refuses
    // the class.
    const ActivationFailure cases[] = {
        {"unregistered class", nullptr, &CLSID_TestServer, REGDB_E_CLASSNOTREG, "Class not registered: " + clsid},
        {"no InprocServer32", "", &CLSID_TestServer, REGDB_E_CLASSNOTREG, "has no in-process server"},
        {"missing module file", "/nonexistent/dir/libmissing.so", &CLSID_TestServer,
         HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND), "Module not found: /nonexistent/dir/libmissing.so"},
        {"not a module", garbage.c_str(), &CLSID_TestServer, HRESULT_FROM_WIN32(ERROR_BAD_FORMAT),
         "Cannot load " + garbage},
        {"no exports", kNoExports.c_str(), &CLSID_TestServer, CO_E_ERRORINDLL,
         kNoExports + " does not export DllGetClassObject"},
        {"class the module lacks", kServer.c_str(), &other, CLASS_E_CLASSNOTAVAILABLE,
         kServer + " does not provide class " + comrt_test::GuidText(other)},
    };
    for (const ActivationFailure& c : cases) {
        SCOPED_TRACE(c.name);
        // Deletes the whole CLSID tree first, so that no row can succeed or fail because of what
        // an earlier row registered.
        registry.Edit([&](RegistryKey& root) {
            root.DeleteSubkey(u"CLSID");
            // Leaves only the lambda. The activation below still runs, now against a registry
            // without the class.
            if (!c.inprocServer) return;
            RegistryKey& key = root.CreateSubkey(u"CLSID").CreateSubkey(FromUtf8(comrt_test::GuidText(*c.clsid)));
            if (*c.inprocServer) key.CreateSubkey(u"InprocServer32").SetValue(u"", Sz(FromUtf8(c.inprocServer).c_str()));
        });
        IUnknown* object = reinterpret_cast<IUnknown*>(&object);  // must be cleared
        EXPECT_EQ(CoCreateInstance(*c.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                   reinterpret_cast<void**>(&object)),
                  c.hr);
        EXPECT_EQ(object, nullptr);
        comrt_test::ErrorText error = comrt_test::TakeErrorInfo();
        EXPECT_NE(error.description.find(c.description), std::string::npos) << error.description;
    }
}

TEST_F(ServerActivation, CallServerExportFailuresNameTheirCause)
{
    const struct {
        std::string module;
        const char* exportName;
        HRESULT hr;
        std::string description;
    } cases[] = {
        {kNoExports, "DllRegisterServer", CO_E_ERRORINDLL, kNoExports + " does not export DllRegisterServer"},
        {kServer, "NoSuchExport", CO_E_ERRORINDLL, kServer + " does not export NoSuchExport"},
        {registry.Dir() + "/missing.so", "DllRegisterServer", HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND),
         "Module not found: " + registry.Dir() + "/missing.so"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module + " " + c.exportName);
        EXPECT_EQ(comrt::CallServerExport(c.module, c.exportName), c.hr);
        EXPECT_NE(comrt_test::TakeErrorInfo().description.find(c.description), std::string::npos);
    }
    // None of these failures may write to the registry, not even the calls to kServer, which is
    // able to register itself.
    EXPECT_EQ(registry.FileText(), "<none>");
}

}  // namespace
