/*
 * Gives each test a COM environment of its own and turns what COM hands back into plain strings
 * that can be compared. The order matters: the fixture's registry member is constructed before
 * SetUp runs, so the module registers itself in the temporary file, and it is destroyed only after
 * TearDown has shut COM down. Create then finds the class through that registry, CallByName
 * invokes its members, and Names and TakeErrorInfo read the results.
 */
#include "pellmoor_testing.h"

#include <stdlib.h>

#include <filesystem>

#include "platform/com/class_registry.h"
#include "platform/com/server_modules.h"
#include "platform/com/tests/registry_fixture.h"
#include "platform/sim/network.h"
#include "platform/wtext.h"

namespace pellmoor_testing {

std::vector<std::string> Names(const VARIANT& value)
{
    std::vector<std::string> names;
    EXPECT_EQ(value.vt, VT_ARRAY | VT_VARIANT);
    if (value.vt != (VT_ARRAY | VT_VARIANT) || !value.parray) return names;
    EXPECT_EQ(SafeArrayGetDim(value.parray), 1u);
    // These starting bounds make the loop run zero times if reading either bound fails.
    LONG lower = -1, upper = -2;
    SafeArrayGetLBound(value.parray, 1, &lower);
    SafeArrayGetUBound(value.parray, 1, &upper);
    EXPECT_EQ(lower, 0);
    for (LONG i = lower; i <= upper; ++i) {
        Var item;
        EXPECT_EQ(SafeArrayGetElement(value.parray, &i, &item), S_OK);
        EXPECT_EQ(item.vt, VT_BSTR) << "element " << i;
        // The placeholder keeps the later names at their own positions.
        names.push_back(item.vt == VT_BSTR ? ToUtf8(item.bstrVal) : "?");
    }
    return names;
}

std::optional<ErrorText> TakeErrorInfo()
{
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.Put()) != S_OK || !info) return std::nullopt;
    BSTR source = nullptr, description = nullptr;
    GUID iid{};
    info->GetSource(&source);
    info->GetDescription(&description);
    info->GetGUID(&iid);
    OLECHAR guidText[40] = {};
    StringFromGUID2(iid, guidText, 40);
    // The texts are copied first because the two BSTRs belong to this function and are freed next.
    ErrorText text{ToUtf8(source), ToUtf8(description), ToUtf8(guidText)};
    SysFreeString(source);
    SysFreeString(description);
    return text;
}

Outcome CallByName(IDispatch* object, const char16_t* name, std::vector<VARIANT> args, VARIANT* result, WORD flags)
{
    Outcome outcome;
    outcome.hr = comrt::LateCall(object, name, std::move(args), result, flags, &outcome);
    return outcome;
}

ScopedRegistry::ScopedRegistry()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "pellmoor-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    m_directory = pattern;
    m_file = m_directory + "/class-registry.json";
    // Copied before setenv, which may invalidate the pointer from getenv. An unset variable stays
    // nullopt, so the destructor can tell it from an empty one.
    if (const char* old = ::getenv("COMRT_CLASS_REGISTRY")) m_previous = old;
    ::setenv("COMRT_CLASS_REGISTRY", m_file.c_str(), 1);
}

ScopedRegistry::~ScopedRegistry()
{
    if (m_previous)
        ::setenv("COMRT_CLASS_REGISTRY", m_previous->c_str(), 1);
    else
        ::unsetenv("COMRT_CLASS_REGISTRY");
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(m_directory, ignored);
}

std::string ScopedRegistry::Dump() const
{
    comrt::RegistryKey root;
    std::string message;
    EXPECT_EQ(comrt::ClassRegistry(m_file).Load(root, &message), S_OK) << message;
    return comrt_test::DumpTree(root);
}

void PellmoorTest::SetUp()
{
    sim::ResetNetwork();
    // S_FALSE would mean that COM was already running on this thread.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_EQ(comrt::CallServerExport(PELLMOOR_MODULE, "DllRegisterServer"), S_OK);
}

void PellmoorTest::TearDown()
{
    // COM goes down before the counts are taken, so that whatever the module still releases then
    // is not counted as left over.
    CoUninitialize();
    sim::Outstanding left = sim::OutstandingResources();
    EXPECT_EQ(left.netApiBuffers, 0u) << "network buffers left";
    EXPECT_EQ(left.localBlocks, 0u) << "local blocks left";
    EXPECT_EQ(left.handles, 0u) << "handles left";
    sim::ResetNetwork();
}

ComPtr<IDispatch> PellmoorTest::Create(const char16_t* progId)
{
    CLSID clsid{};
    ComPtr<IDispatch> object;
    EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK) << ToUtf8(progId);
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, object.PutVoid()), S_OK);
    return object;
}

}  // namespace pellmoor_testing
