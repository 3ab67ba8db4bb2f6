// The queue to the GTK main thread, drained by the real GLib main context.
#include <gtest/gtest.h>

#include <glib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/main_thread.hpp"

namespace kx::shell {
namespace {

// Runs what is ready on the default main context and returns; FALSE keeps an iteration from
// blocking when nothing is pending.
void run_pending_jobs() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

class MainThreadQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The brackets mark what one consumer call received, which tells a joined batch from the
        // bare names that jobs record.
        queue_.set_piece_consumer([this](const std::string& text) { ran_.push_back("[" + text + "]"); });
    }
    void post(const char* name) {
        // Captures the pointer, not the text, so the name must live until the job runs; the string
        // literals used here do.
        queue_.post([this, name] { ran_.emplace_back(name); });
    }

    MainThreadQueue queue_;
    std::vector<std::string> ran_;
};

TEST_F(MainThreadQueueTest, PiecesBackToBackArriveJoinedInTheirPlaceAmongJobs) {
    post("a");
    queue_.post_piece("1");
    queue_.post_piece("2");
    post("b");
    queue_.post_piece("3");
    run_pending_jobs();
    queue_.post_piece("4");  // after a delivered batch, a new one
    run_pending_jobs();
    // "1" and "2" are neighbours and arrive as one batch joined by a semicolon, while job "b"
    // separates them from "3".
    EXPECT_EQ(ran_, (std::vector<std::string>{"a", "[1;2]", "b", "[3]", "[4]"}));
}

TEST_F(MainThreadQueueTest, DroppablePiecesWaitUpToTheBoundAndOthersAreNeverRefused) {
    const std::string piece(1024, 'd');
    const std::size_t fit = MainThreadQueue::kMaxDroppableBytes / piece.size();
    std::size_t accepted = 0;
    // The result adds 1 for an accepted piece and 0 for a refused one, so the last 100 tries must
    // add nothing.
    for (std::size_t i = 0; i < fit + 100; ++i) accepted += queue_.post_droppable_piece(piece);
    queue_.post_piece("kept");
    EXPECT_EQ(accepted, fit);
    run_pending_jobs();
    std::size_t delivered = 0;
    // Counts the letter instead of comparing batches, because the pieces may be spread over
    // several with separators between; "kept" contains no d.
    for (const auto& batch : ran_) delivered += static_cast<std::size_t>(std::count(batch.begin(), batch.end(), 'd'));
    EXPECT_EQ(delivered, fit * piece.size());
    EXPECT_NE(ran_.back().find("kept"), std::string::npos);

    // Once delivered, they make room again.
    EXPECT_TRUE(queue_.post_droppable_piece(piece));
    run_pending_jobs();
}

TEST_F(MainThreadQueueTest, ABatchStopsGrowingAtItsSizeBound) {
    const std::string big(MainThreadQueue::kMaxBatchBytes, 'x');
    // This piece fills a batch by itself, so "next" has to open a second one.
    queue_.post_piece(big);
    queue_.post_piece("next");
    run_pending_jobs();
    ASSERT_EQ(ran_.size(), 2u);
    EXPECT_EQ(ran_[1], "[next]");
}

}  // namespace
}  // namespace kx::shell
