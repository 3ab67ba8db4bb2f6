// Hands work from any thread to the GTK main thread. Jobs run in the order
// they were posted, so the events and replies of one thread keep their order.
#pragma once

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
    // After close(), posted jobs are dropped: the window they target is gone.
    void close();

private:
    static int drain(void* self);

    std::mutex mutex_;
    std::deque<std::function<void()>> jobs_;
    bool drain_scheduled_ = false;
    bool closed_ = false;
};

}  // namespace kx::shell
