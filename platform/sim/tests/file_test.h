// Family tests that read files of real Windows formats: a temporary folder
// of the test's own for the files it writes.
#pragma once

#include <string>

#include "platform/ado/testing/ado_testing.h"
#include "platform/sim/testing/evt_writer.h"
#include "sim_test.h"

namespace simtest {

class FileTest : public SimTest {
protected:
    // `bytes` written as `name` in the test's folder; its path.
    std::string File(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir_.File(name);
        WriteBytes(path, bytes);
        return path;
    }

    ado_testing::TempDirectory dir_;
};

}  // namespace simtest
