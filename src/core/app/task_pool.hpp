// A fixed set of worker threads for commands that block (network, disk).
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kx {

class TaskPool {
public:
    explicit TaskPool(unsigned threads);
    // Tasks not yet started are dropped; running ones are waited for.
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    void post(std::function<void()> task);

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;  // last: they start once the members above exist
};

}  // namespace kx
