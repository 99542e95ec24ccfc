// Test support for driving the built Pellmoor module through COM, as a host
// does: a class registry of the test's own with the module registered, the
// object created by ProgID, members invoked by name through IDispatch.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/late_call.h"
#include "platform/com_ptr.h"
#include "platform/oleauto.h"

namespace pellmoor_testing {

using comrt::ComPtr;

// A VARIANT that clears itself; move-only.
using Var = comrt::OwnedVariant;

// Argument values; CallByName clears them, a Var takes them over.
inline VARIANT Text(const char16_t* text) { return comrt::BstrArg(text); }
inline VARIANT UI4(ULONG value) { return comrt::UI4Arg(value); }
// An [out] argument: a reference to the caller's VARIANT.
inline VARIANT Ref(VARIANT& target) { return comrt::VariantOutArg(target); }

// The texts of a VT_ARRAY | VT_VARIANT of VT_BSTR elements; fails the test
// (and answers what it could read) when the value has another shape.
std::vector<std::string> Names(const VARIANT& value);

// What the thread's error information holds (nullopt when there is none);
// taking it clears it.
struct ErrorText {
    std::string source;
    std::string description;
    std::string interfaceId;
};
std::optional<ErrorText> TakeErrorInfo();

// The call's HRESULT beside EXCEPINFO's code and texts (for
// DISP_E_EXCEPTION).
struct Outcome : comrt::LateCallFault {
    HRESULT hr = E_FAIL;
};

// Invokes `name` with positional arguments in their natural order (they are
// reversed here, as COM passes them); `args` are cleared afterwards.
Outcome CallByName(IDispatch* object, const char16_t* name, std::vector<VARIANT> args, VARIANT* result,
                   WORD flags = DISPATCH_METHOD);

// Sets COMRT_CLASS_REGISTRY to a file in a fresh temporary directory for its
// lifetime (the previous value comes back afterwards).
class ScopedRegistry {
public:
    ScopedRegistry();
    ScopedRegistry(const ScopedRegistry&) = delete;
    ScopedRegistry& operator=(const ScopedRegistry&) = delete;
    ~ScopedRegistry();
    const std::string& File() const { return m_file; }
    // The registry as "path = 'default' name='value'" lines, one per key.
    std::string Dump() const;

private:
    std::string m_directory;
    std::string m_file;
    std::optional<std::string> m_previous;
};

// A test with COM started, a registry of its own holding the registered
// module, and no simulated network installed yet.  At the end it checks
// that every network buffer, local block and handle the calls obtained was
// released.
class PellmoorTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ComPtr<IDispatch> Create(const char16_t* progId = u"Pellmoor.ScanProfileHelper");

    ScopedRegistry m_registry;
};

}  // namespace pellmoor_testing
