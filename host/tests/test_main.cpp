// Every test process gets a class registry of its own in a temporary
// directory, so nothing here can read or change the user's registry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::string dir = (std::filesystem::temp_directory_path() / "corvane-host-tests-XXXXXX").string();
    if (!mkdtemp(dir.data())) return 1;
    setenv("COMRT_CLASS_REGISTRY", (dir + "/class-registry.json").c_str(), 1);
    int status = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return status;
}
