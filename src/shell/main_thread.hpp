// Hands work from any thread to the GTK main thread. Jobs run in the order
// they were posted, so the events and replies of one thread keep their order.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace kx::shell {

// How live pieces are fed to the page (see post_live_piece).
struct LivePace {
    // The next live batch is handed no sooner than this after the page ran the last one.
    std::chrono::milliseconds gap{50};
    // A batch the page has not reported as run by then no longer holds its place.
    std::chrono::milliseconds give_up{10000};
};

class MainThreadQueue {
public:
    explicit MainThreadQueue(LivePace pace = {}) : pace_(pace) {}
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    void post(std::function<void()> job);

    // Pieces of text posted back to back, with no job between them, reach the
    // piece consumer joined by "," in one call, in their place among the jobs:
    // a burst of events costs one main-loop job and one hand-over.
    void set_piece_consumer(std::function<void(const std::string&)> consumer);
    void post_piece(std::string piece);
    // A batch that has grown this long takes no further pieces; the next starts another.
    static constexpr std::size_t kMaxBatchBytes = std::size_t{1} << 20;

    // Live traffic, which a server may send faster than the page can take it,
    // goes beside the jobs and pieces, which never wait behind it: at most one
    // batch of live pieces (joined by ",", up to kMaxBatchBytes unless one
    // piece is longer) is in the page at a time. The consumer gets the batch
    // and a callback to run once the page has run it; the next batch follows
    // pace.gap after that, or after pace.give_up when the callback never comes.
    // Pieces count against kMaxLiveBytes from posting until the page has run
    // them. A piece whose non-empty key is still waiting replaces that one in
    // its place (the page wants only the latest of a kind); one that would
    // pass the bound is dropped (false).
    using LiveConsumer = std::function<void(const std::string& batch, std::function<void()> consumed)>;
    void set_live_consumer(LiveConsumer consumer);
    bool post_live_piece(std::string key, std::string piece);
    static constexpr std::size_t kMaxLiveBytes = std::size_t{8} << 20;

    // After close(), posted jobs are dropped: the window they target is gone.
    void close();

private:
    struct Batch {
        std::string text;
    };
    struct LivePiece {
        std::string key;
        std::string text;
    };
    struct LiveTimer;

    static int drain(void* self);
    void push(std::function<void()> job);  // with the mutex held
    void run_batch(const std::shared_ptr<Batch>& batch);
    void schedule_live();                      // with the mutex held
    void hand_live();                          // on the main thread
    void live_consumed(std::uint64_t ticket);  // on the main thread

    std::mutex mutex_;
    std::deque<std::function<void()>> jobs_;
    std::shared_ptr<Batch> open_batch_;  // the last job posted, while it still takes pieces
    std::function<void(const std::string&)> piece_consumer_;
    bool drain_scheduled_ = false;
    bool closed_ = false;

    const LivePace pace_;
    LiveConsumer live_consumer_;
    std::deque<LivePiece> live_waiting_;
    std::size_t live_bytes_ = 0;          // waiting and in the page
    std::size_t live_in_page_bytes_ = 0;  // of the batch in the page
    std::uint64_t live_ticket_ = 0;       // of the last batch handed
    bool live_in_page_ = false;
    bool live_scheduled_ = false;       // a hand-over is due
    unsigned live_give_up_source_ = 0;  // main thread only
    std::chrono::steady_clock::time_point live_last_run_{};
};

}  // namespace kx::shell
