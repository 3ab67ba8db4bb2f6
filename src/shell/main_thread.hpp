// Hands work from any thread to the GTK main thread. Jobs run in the order
// they were posted, so the events and replies of one thread keep their order.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace kx::shell {

class MainThreadQueue {
public:
    MainThreadQueue() = default;
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    void post(std::function<void()> job);
    // For jobs that may be lost when the main thread falls behind: at most
    // kMaxDroppableJobs of them wait at a time, and one posted beyond that is
    // dropped (false). They keep their order among all jobs.
    bool post_droppable(std::function<void()> job);
    static constexpr std::size_t kMaxDroppableJobs = 256;

    // After close(), posted jobs are dropped: the window they target is gone.
    void close();

private:
    static int drain(void* self);
    void push(std::function<void()> job);  // with the mutex held

    std::mutex mutex_;
    std::deque<std::function<void()>> jobs_;
    std::size_t droppable_waiting_ = 0;
    bool drain_scheduled_ = false;
    bool closed_ = false;
};

}  // namespace kx::shell
