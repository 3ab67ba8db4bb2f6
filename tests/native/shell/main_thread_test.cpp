// The queue to the GTK main thread and its live feed, drained by the real GLib
// main context.
#include <gtest/gtest.h>

#include <glib.h>

#include <algorithm>
#include <functional>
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
    struct LiveBatch {
        std::string text;
        std::function<void()> consumed;
    };

    void SetUp() override {
        queue_.set_piece_consumer([this](const std::string& text) { ran_.push_back("[" + text + "]"); });
        queue_.set_live_consumer([this](const std::string& text, std::function<void()> consumed) {
            live_.push_back({text, std::move(consumed)});
        });
    }
    void post(const char* name) {
        queue_.post([this, name] { ran_.emplace_back(name); });
    }
    // Reports the oldest live batch as run by the page.
    void consume_first() {
        auto batch = std::move(live_.front());
        live_.erase(live_.begin());
        batch.consumed();
    }

    // No pause between live batches: the tests drive the page's reports.
    MainThreadQueue queue_{LivePace{.gap = std::chrono::milliseconds(0)}};
    std::vector<std::string> ran_;
    std::vector<LiveBatch> live_;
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
    EXPECT_EQ(ran_, (std::vector<std::string>{"a", "[1,2]", "b", "[3]", "[4]"}));
}

TEST_F(MainThreadQueueTest, LivePiecesCountUntilThePageRanThemAndOthersAreNeverRefused) {
    const std::string piece(1024, 'd');
    const std::size_t fit = MainThreadQueue::kMaxLiveBytes / piece.size();
    std::size_t accepted = 0;
    for (std::size_t i = 0; i < fit + 100; ++i) accepted += queue_.post_live_piece("", piece);
    queue_.post_piece("kept");
    post("job");
    EXPECT_EQ(accepted, fit);
    run_pending_jobs();
    // The jobs and pieces ran although no live batch was reported as run.
    ASSERT_GE(ran_.size(), 2u);
    EXPECT_EQ(ran_[0], "[kept]");
    EXPECT_EQ(ran_[1], "job");
    EXPECT_FALSE(queue_.post_live_piece("", piece));

    std::size_t delivered = 0;
    while (delivered < fit * piece.size()) {
        ASSERT_EQ(live_.size(), 1u) << "one live batch in the page at a time";
        delivered += static_cast<std::size_t>(std::count(live_[0].text.begin(), live_[0].text.end(), 'd'));
        consume_first();
        run_pending_jobs();
    }
    EXPECT_EQ(delivered, fit * piece.size());
    // Once run, they make room again.
    EXPECT_TRUE(queue_.post_live_piece("", piece));
}

TEST_F(MainThreadQueueTest, AWaitingLivePieceIsReplacedByTheNextOfItsKind) {
    ASSERT_TRUE(queue_.post_live_piece("alert", "a1"));
    run_pending_jobs();
    ASSERT_EQ(live_.size(), 1u);
    EXPECT_EQ(live_[0].text, "a1");
    for (auto [key, text] :
         {std::pair{"alert", "a2"}, {"", "x1"}, {"status", "s1"}, {"alert", "a3"}, {"", "x2"}, {"status", "s2"}}) {
        ASSERT_TRUE(queue_.post_live_piece(key, text));
    }
    run_pending_jobs();
    EXPECT_EQ(live_.size(), 1u) << "the next batch waits for the page";
    consume_first();
    run_pending_jobs();
    ASSERT_EQ(live_.size(), 1u);
    EXPECT_EQ(live_[0].text, "a3,x1,s2,x2");
}

TEST_F(MainThreadQueueTest, ALiveBatchStopsGrowingAtTheBatchBound) {
    const std::string big(MainThreadQueue::kMaxBatchBytes / 2 + 1, 'x');
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(queue_.post_live_piece("", big));
    for (int batch = 0; batch < 3; ++batch) {
        run_pending_jobs();
        ASSERT_EQ(live_.size(), 1u);
        EXPECT_EQ(live_[0].text, big);
        consume_first();
    }
}

TEST(MainThreadQueueLive, TheNextBatchWaitsForTheGapAfterThePageRanTheLast) {
    MainThreadQueue queue(LivePace{.gap = std::chrono::hours(1)});
    std::vector<std::function<void()>> reports;
    queue.set_live_consumer([&](const std::string&, std::function<void()> consumed) { reports.push_back(consumed); });
    ASSERT_TRUE(queue.post_live_piece("", "first"));
    run_pending_jobs();
    ASSERT_EQ(reports.size(), 1u) << "the first batch goes at once";
    ASSERT_TRUE(queue.post_live_piece("", "second"));
    reports[0]();
    // Every source that is ready has run; the hand-over is not among them.
    run_pending_jobs();
    EXPECT_EQ(reports.size(), 1u);
}

TEST(MainThreadQueueLive, ABatchThePageNeverReportsIsGivenUpOn) {
    MainThreadQueue queue(LivePace{.gap = std::chrono::milliseconds(0), .give_up = std::chrono::milliseconds(1)});
    std::vector<std::function<void()>> reports;
    queue.set_live_consumer([&](const std::string&, std::function<void()> consumed) { reports.push_back(consumed); });
    ASSERT_TRUE(queue.post_live_piece("", "first"));
    while (reports.empty()) g_main_context_iteration(nullptr, TRUE);
    ASSERT_TRUE(queue.post_live_piece("", "second"));
    // Blocks until the give-up timer frees the place and the next batch is handed.
    while (reports.size() < 2) g_main_context_iteration(nullptr, TRUE);

    // The first batch's late report neither frees the second's place nor its bytes.
    ASSERT_TRUE(queue.post_live_piece("", "third"));
    reports[0]();
    run_pending_jobs();
    EXPECT_EQ(reports.size(), 2u);
    reports[1]();
    while (reports.size() < 3) g_main_context_iteration(nullptr, TRUE);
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
