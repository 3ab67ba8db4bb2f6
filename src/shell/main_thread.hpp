// Hands work from any thread to the GTK main thread. Jobs run in the order
// they were posted, so the events and replies of one thread keep their order.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace kx::shell {

class MainThreadQueue {
    struct Batch;

public:
    // A batch handed to the piece consumer. Its pieces still count against
    // the bounds until the delivery is gone: the consumer keeps it until the
    // page has run the batch. It must not outlive the queue.
    class Delivery {
    public:
        Delivery(Delivery&& other) noexcept;
        Delivery& operator=(Delivery&&) = delete;
        Delivery(const Delivery&) = delete;
        Delivery& operator=(const Delivery&) = delete;
        ~Delivery();

    private:
        friend class MainThreadQueue;
        Delivery(MainThreadQueue& queue, std::shared_ptr<Batch> batch);
        MainThreadQueue* queue_;
        std::shared_ptr<Batch> batch_;
    };

    MainThreadQueue() = default;
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    void post(std::function<void()> job);

    // Pieces of text posted back to back, with no job between them, reach the
    // piece consumer joined by ";" in one call, in their place among the jobs:
    // a burst of events costs one main-loop job and one hand-over. At most
    // kMaxBatchesInFlight deliveries live at a time; a batch behind them waits,
    // and so do the jobs after it.
    void set_piece_consumer(std::function<void(const std::string&, Delivery)> consumer);
    void post_piece(std::string piece);
    // For pieces that may be lost when the page falls behind; false when one
    // is dropped. One of the same `kind` as a piece still waiting to be handed
    // over would do nothing more, and is dropped; beyond that, at most
    // kMaxDroppableBytes of them are waiting or delivered at a time.
    bool post_droppable_piece(std::string piece, std::string kind);
    static constexpr std::size_t kMaxDroppableBytes = std::size_t{8} << 20;
    // A batch that has grown this long takes no further pieces; the next starts another.
    static constexpr std::size_t kMaxBatchBytes = std::size_t{1} << 20;
    static constexpr std::size_t kMaxBatchesInFlight = 2;

    // After close(), posted jobs are dropped: the window they target is gone.
    void close();

private:
    struct Batch {
        std::string text;
        std::size_t droppable_bytes = 0;
        std::set<std::string> kinds;
    };
    struct Job {
        std::function<void()> run;
        std::shared_ptr<Batch> batch;  // set instead of `run` for a batch of pieces
    };

    static int drain(void* self);
    bool run_next();
    void push(Job job);  // with the mutex held
    void schedule_drain();  // with the mutex held
    bool add_piece(std::string piece, const std::string* kind);  // droppable with a kind
    void release(const Batch& batch);

    std::mutex mutex_;
    std::deque<Job> jobs_;
    std::shared_ptr<Batch> open_batch_;  // the last job posted, while it still takes pieces
    std::function<void(const std::string&, Delivery)> piece_consumer_;
    std::set<std::string> waiting_kinds_;  // of the droppable pieces not handed over yet
    std::size_t droppable_bytes_held_ = 0;  // waiting or delivered
    std::size_t batches_in_flight_ = 0;
    bool drain_scheduled_ = false;
    bool closed_ = false;
};

}  // namespace kx::shell
