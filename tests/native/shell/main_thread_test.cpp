// The queue to the GTK main thread, drained by the real GLib main context.
#include <gtest/gtest.h>

#include <glib.h>

#include <vector>

#include "shell/main_thread.hpp"

namespace kx::shell {
namespace {

void run_pending_jobs() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

TEST(MainThreadQueueTest, DroppableJobsWaitUpToTheBoundAndKeepTheirOrderAmongOthers) {
    MainThreadQueue queue;
    std::vector<int> ran;
    std::size_t accepted = 0;
    queue.post([&] { ran.push_back(-1); });
    for (int i = 0; i < 1000; ++i) accepted += queue.post_droppable([&ran, i] { ran.push_back(i); });
    queue.post([&] { ran.push_back(-2); });  // never refused
    EXPECT_EQ(accepted, MainThreadQueue::kMaxDroppableJobs);

    run_pending_jobs();
    std::vector<int> expected{-1};
    for (int i = 0; i < static_cast<int>(MainThreadQueue::kMaxDroppableJobs); ++i) expected.push_back(i);
    expected.push_back(-2);
    EXPECT_EQ(ran, expected);

    // Once delivered, they make room again.
    EXPECT_TRUE(queue.post_droppable([] {}));
    run_pending_jobs();
}

}  // namespace
}  // namespace kx::shell
