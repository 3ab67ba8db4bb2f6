// The queue to the GTK main thread, drained by the real GLib main context.
#include <gtest/gtest.h>

#include <glib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "shell/main_thread.hpp"

namespace kx::shell {
namespace {

void run_pending_jobs() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

// Records what runs: jobs by name, batches as "[text]". Deliveries end at
// once unless the test holds them, as a page still running its batches would.
class MainThreadQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        queue_.set_piece_consumer([this](const std::string& text, MainThreadQueue::Delivery delivery) {
            ran_.push_back("[" + text + "]");
            if (hold_) held_.push_back(std::make_unique<MainThreadQueue::Delivery>(std::move(delivery)));
        });
    }
    void TearDown() override { held_.clear(); }
    void post(const char* name) {
        queue_.post([this, name] { ran_.emplace_back(name); });
    }
    void end_oldest_delivery() {
        ASSERT_FALSE(held_.empty());
        held_.erase(held_.begin());
    }

    MainThreadQueue queue_;
    std::vector<std::string> ran_;
    bool hold_ = false;
    std::vector<std::unique_ptr<MainThreadQueue::Delivery>> held_;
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
    EXPECT_EQ(ran_, (std::vector<std::string>{"a", "[1;2]", "b", "[3]", "[4]"}));
}

TEST_F(MainThreadQueueTest, DroppablePiecesWaitUpToTheBoundAndOthersAreNeverRefused) {
    const std::string piece(1024, 'd');
    const std::size_t fit = MainThreadQueue::kMaxDroppableBytes / piece.size();
    std::size_t accepted = 0;
    for (std::size_t i = 0; i < fit + 100; ++i) accepted += queue_.post_droppable_piece(piece, std::to_string(i));
    queue_.post_piece("kept");
    EXPECT_EQ(accepted, fit);
    run_pending_jobs();
    std::size_t delivered = 0;
    for (const auto& batch : ran_) delivered += static_cast<std::size_t>(std::count(batch.begin(), batch.end(), 'd'));
    EXPECT_EQ(delivered, fit * piece.size());
    EXPECT_NE(ran_.back().find("kept"), std::string::npos);

    // Once the page has run them, they make room again.
    EXPECT_TRUE(queue_.post_droppable_piece(piece, "again"));
    run_pending_jobs();
}

TEST_F(MainThreadQueueTest, ABatchStopsGrowingAtItsSizeBound) {
    const std::string big(MainThreadQueue::kMaxBatchBytes, 'x');
    queue_.post_piece(big);
    queue_.post_piece("next");
    run_pending_jobs();
    ASSERT_EQ(ran_.size(), 2u);
    EXPECT_EQ(ran_[1], "[next]");
}

TEST_F(MainThreadQueueTest, DroppableBytesCountUntilThePageHasRunThem) {
    hold_ = true;
    ASSERT_TRUE(queue_.post_droppable_piece(std::string(MainThreadQueue::kMaxDroppableBytes, 'd'), "a"));
    run_pending_jobs();
    ASSERT_EQ(ran_.size(), 1u);  // handed over, not yet run by the page
    EXPECT_FALSE(queue_.post_droppable_piece("b", "b"));
    queue_.post_piece("kept");
    end_oldest_delivery();
    EXPECT_TRUE(queue_.post_droppable_piece("b", "b"));
    run_pending_jobs();
    EXPECT_EQ(ran_.back(), "[kept;b]");
}

TEST_F(MainThreadQueueTest, ABatchWaitsWhileThePageRunsEarlierOnesAndJobsKeepTheirPlace) {
    hold_ = true;
    queue_.post_piece("1");
    post("a");
    queue_.post_piece("2");
    post("b");
    queue_.post_piece("3");
    post("c");
    queue_.post_piece("4");
    run_pending_jobs();
    EXPECT_EQ(ran_, (std::vector<std::string>{"[1]", "a", "[2]", "b"}));
    end_oldest_delivery();
    run_pending_jobs();
    EXPECT_EQ(ran_, (std::vector<std::string>{"[1]", "a", "[2]", "b", "[3]", "c"}));
    end_oldest_delivery();
    run_pending_jobs();
    EXPECT_EQ(ran_, (std::vector<std::string>{"[1]", "a", "[2]", "b", "[3]", "c", "[4]"}));
}

// A droppable piece of a kind that is still waiting to be handed over is
// dropped; other pieces, and one posted after its kind was handed over, stay.
TEST(MainThreadQueueKinds, ALaterPieceOfAWaitingKindIsDropped) {
    struct Step {
        const char* text;
        const char* kind;  // nullptr: a piece that may not be dropped; "job" as text: a job; "|": hand over
        bool accepted;
    };
    const struct {
        std::vector<Step> steps;
        std::vector<std::string> ran;
    } cases[] = {
        {{{"x1", "x", true}, {"y1", "y", true}, {"x2", "x", false}, {"e1", "", true}, {"e2", "", false}},
         {"[x1;y1;e1]"}},
        {{{"x1", "x", true}, {"|", nullptr, true}, {"x2", "x", true}}, {"[x1]", "[x2]"}},
        {{{"x1", "x", true}, {"job", nullptr, true}, {"x2", "x", false}, {"y1", "y", true}}, {"[x1]", "job", "[y1]"}},
        {{{"x1", "x", true}, {"n1", nullptr, true}, {"n1", nullptr, true}, {"x2", "x", false}}, {"[x1;n1;n1]"}},
    };
    for (const auto& c : cases) {
        MainThreadQueue queue;
        std::vector<std::string> ran;
        queue.set_piece_consumer(
            [&ran](const std::string& text, MainThreadQueue::Delivery) { ran.push_back("[" + text + "]"); });
        std::string trace;
        for (const auto& step : c.steps) {
            const std::string text = step.text;
            trace += text + " ";
            if (text == "|") {
                run_pending_jobs();
            } else if (text == "job") {
                queue.post([&ran] { ran.emplace_back("job"); });
            } else if (!step.kind) {
                queue.post_piece(text);
            } else {
                EXPECT_EQ(queue.post_droppable_piece(text, step.kind), step.accepted) << trace;
            }
        }
        run_pending_jobs();
        EXPECT_EQ(ran, c.ran) << trace;
    }
}

}  // namespace
}  // namespace kx::shell
