// Hands work from any thread to the GTK main thread. Jobs run in the order
// they were posted, so the events and replies of one thread keep their order.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace kx::shell {

class MainThreadQueue {
public:
    MainThreadQueue() = default;
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    void post(std::function<void()> job);

    // Pieces of text posted back to back, with no job between them, reach the
    // piece consumer joined by ";" in one call, in their place among the jobs:
    // a burst of events costs one main-loop job and one hand-over.
    void set_piece_consumer(std::function<void(const std::string&)> consumer);
    void post_piece(std::string piece);
    // For pieces that may be lost when the main thread falls behind: at most
    // kMaxDroppableBytes of them wait at a time, and one posted beyond that is
    // dropped (false).
    bool post_droppable_piece(std::string piece);
    static constexpr std::size_t kMaxDroppableBytes = std::size_t{8} << 20;
    // A batch that has grown this long takes no further pieces; the next starts another.
    static constexpr std::size_t kMaxBatchBytes = std::size_t{1} << 20;

    // After close(), posted jobs are dropped: the window they target is gone.
    void close();

private:
    struct Batch {
        std::string text;
        std::size_t droppable_bytes = 0;
    };

    static int drain(void* self);
    void push(std::function<void()> job);  // with the mutex held
    bool add_piece(std::string piece, bool droppable);
    void run_batch(const std::shared_ptr<Batch>& batch);

    std::mutex mutex_;
    std::deque<std::function<void()>> jobs_;
    std::shared_ptr<Batch> open_batch_;  // the last job posted, while it still takes pieces
    std::function<void(const std::string&)> piece_consumer_;
    std::size_t droppable_bytes_waiting_ = 0;
    bool drain_scheduled_ = false;
    bool closed_ = false;
};

}  // namespace kx::shell
