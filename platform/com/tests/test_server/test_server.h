// What the activation tests know of the test server module: its class, its
// one interface and its ProgIDs.
#pragma once

#include "platform/com.h"

namespace comrt_test {

// {6B1F4A52-0C3E-4D2B-9A77-3E5D21C8F0A1}
inline constexpr CLSID CLSID_TestServer = {0x6B1F4A52, 0x0C3E, 0x4D2B, {0x9A, 0x77, 0x3E, 0x5D, 0x21, 0xC8, 0xF0, 0xA1}};
// {6B1F4A53-0C3E-4D2B-9A77-3E5D21C8F0A1}
inline constexpr IID IID_ITestAnswer = {0x6B1F4A53, 0x0C3E, 0x4D2B, {0x9A, 0x77, 0x3E, 0x5D, 0x21, 0xC8, 0xF0, 0xA1}};

inline constexpr const char16_t* kTestServerProgId = u"Comrt.TestServer";
inline constexpr const char16_t* kTestServerVersionedProgId = u"Comrt.TestServer.1";
inline constexpr LONG kTheAnswer = 42;

struct ITestAnswer : IUnknown {
    STDMETHOD(Answer)(LONG* value) = 0;
};

}  // namespace comrt_test
