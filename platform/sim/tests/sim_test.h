// Shared pieces of the family tests: wide-text helpers and a fixture that
// starts every test without a network and checks, at its end, that every
// buffer and handle the test obtained has been released.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "platform/sim/network.h"
#include "platform/wtext.h"

namespace simtest {

inline WString W(const std::string& text) { return FromUtf8(text); }
inline std::string N(const WCHAR* text) { return ToUtf8(text); }
inline std::string N(const WString& text) { return ToUtf8(text); }

// A description the loader must refuse, and a part of the message it gives.
struct Refusal {
    const char* json;
    const char* message;
};

// Each description is refused with a message naming what `message` says.
template <size_t N>
void ExpectRefusals(const Refusal (&refusals)[N])
{
    for (const Refusal& refusal : refusals) {
        try {
            sim::ParseNetwork(refusal.json, "test.json");
            ADD_FAILURE() << "accepted: " << refusal.json;
        } catch (const sim::LoadError& error) {
            EXPECT_NE(std::string(error.what()).find(refusal.message), std::string::npos)
                << "message: " << error.what() << "\nwanted: " << refusal.message;
        }
    }
}

class SimTest : public ::testing::Test {
protected:
    void SetUp() override { sim::ResetNetwork(); }
    void TearDown() override
    {
        sim::Outstanding left = sim::OutstandingResources();
        EXPECT_EQ(left.netApiBuffers, 0u) << "network buffers left";
        EXPECT_EQ(left.lsaBuffers, 0u) << "LSA buffers left";
        EXPECT_EQ(left.localBlocks, 0u) << "local blocks left";
        EXPECT_EQ(left.handles, 0u) << "handles left";
        sim::ResetNetwork();
    }
};

}  // namespace simtest
