/*
 * Checks that AppState starts empty, keeps what a holder stores, and refuses reads and writes
 * alike once a holder has thrown.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/app/app_state.hpp"

namespace kx {
namespace {

TEST(AppState, StartsEmptyAndKeepsWhatACommandStores) {
    AppState state;
    auto empty = state.snapshot();
    ASSERT_TRUE(empty.ok());
    EXPECT_FALSE(empty->config || empty->token || empty->server_pin);

    ASSERT_TRUE(state.with([](AppStateFields& f) { f.token = "t"; }).ok());
    EXPECT_EQ(state.snapshot()->token, "t");
}

TEST(AppState, AHolderThatFailsInsidePoisonsTheLockForEveryLaterCommand) {
    AppState state({std::nullopt, "token", std::nullopt});
    EXPECT_THROW(state.with([](AppStateFields& f) {
        // The change comes before the throw, so the state really is left half-updated, which is
        // what the poisoning guards against.
        f.token = "half-written";
        throw std::runtime_error("failed while holding the lock");
    }),
                 std::runtime_error);

    auto read = state.snapshot();
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error_text(), "poisoned lock: another task failed inside");
    // Even a holder that would reset the token is refused.
    auto write = state.with([](AppStateFields& f) { f.token.reset(); });
    ASSERT_FALSE(write.ok());
    EXPECT_EQ(write.error_text(), "poisoned lock: another task failed inside");
}

}  // namespace
}  // namespace kx
