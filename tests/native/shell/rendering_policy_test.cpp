/*
 * Checks the choice between GPU and software rendering against a made-up device folder. Each test
 * fills its own folder through add_node and passes it in with the environment's value, so the
 * machine's real devices play no part.
 */
#include "shell/rendering_policy.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace kx::shell {
namespace {

namespace fs = std::filesystem;

class RenderingPolicy : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("kx-dri-" + std::to_string(::getpid()) +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // An ordinary one-byte file is enough, as the tests depend on the node's name.
    void add_node(const char* name) { std::ofstream(dir_ / name).put('\0'); }

    fs::path dir_;
};

TEST_F(RenderingPolicy, OnlyARenderNodeMeansAGpu) {
    EXPECT_FALSE(gpu_rendering_available(dir_ / "missing", nullptr));
    EXPECT_FALSE(gpu_rendering_available(dir_, nullptr));
    add_node("card0");  // a display controller alone does not render
    EXPECT_FALSE(gpu_rendering_available(dir_, nullptr));
    add_node("renderD128");
    EXPECT_TRUE(gpu_rendering_available(dir_, nullptr));
}

TEST_F(RenderingPolicy, SoftwareGlAskedForInTheEnvironmentWins) {
    add_node("renderD128");
    for (const char* yes : {"1", "true", "y", "yes"}) EXPECT_FALSE(gpu_rendering_available(dir_, yes)) << yes;
    // An empty value counts as not asked for, the same as null above.
    for (const char* no : {"0", "false", "no", ""}) EXPECT_TRUE(gpu_rendering_available(dir_, no)) << no;
}

}  // namespace
}  // namespace kx::shell
