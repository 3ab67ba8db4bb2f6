/*
 * Carries work onto the GTK main loop along two paths that share one mutex. Jobs and pieces go
 * through one deque, emptied by a single idle source; a run of pieces is one job whose text keeps
 * growing until it runs, fills up or another job is posted. Live pieces wait in a deque of their
 * own: a timer hands one batch to the live consumer, and either its callback or the give-up timer
 * frees the place and schedules the next. Jobs and consumers are called with the mutex released,
 * so they may post again.
 */
#include "shell/main_thread.hpp"

#include <glib.h>

#include <algorithm>
#include <utility>

namespace kx::shell {

void MainThreadQueue::post(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    open_batch_.reset();  // pieces after this job go after it
    push(std::move(job));
}

void MainThreadQueue::set_piece_consumer(std::function<void(const std::string&)> consumer) {
    std::lock_guard lock(mutex_);
    piece_consumer_ = std::move(consumer);
}

void MainThreadQueue::post_piece(std::string piece) {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    // The size is tested before appending, so the last piece may carry a batch past the limit: at
    // 1,048,575 bytes it still takes a 500-byte piece, ends at 1,049,076 with the comma, and the
    // next piece opens another.
    if (!open_batch_ || open_batch_->text.size() >= kMaxBatchBytes) {
        open_batch_ = std::make_shared<Batch>();
        // The job shares ownership of the batch, so the text outlives a reset of open_batch_.
        push([this, batch = open_batch_] { run_batch(batch); });
    }
    if (!open_batch_->text.empty()) open_batch_->text += ',';
    open_batch_->text += piece;
}

void MainThreadQueue::run_batch(const std::shared_ptr<Batch>& batch) {
    std::function<void(const std::string&)> consumer;
    {
        std::lock_guard lock(mutex_);
        // Closing the batch here lets its text be read below without the lock. The comparison
        // spares a newer batch opened since this one was queued.
        if (open_batch_ == batch) open_batch_.reset();
        consumer = piece_consumer_;
    }
    if (consumer) consumer(batch->text);
}

// What a timer on the main context needs to find its queue and batch.
struct MainThreadQueue::LiveTimer {
    MainThreadQueue* queue;
    std::uint64_t ticket;
};

void MainThreadQueue::set_live_consumer(LiveConsumer consumer) {
    std::lock_guard lock(mutex_);
    live_consumer_ = std::move(consumer);
    schedule_live();
}

bool MainThreadQueue::post_live_piece(std::string key, std::string piece) {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    auto same = key.empty() ? live_waiting_.end()
                            : std::find_if(live_waiting_.begin(), live_waiting_.end(),
                                           [&key](const LivePiece& waiting) { return waiting.key == key; });
    const std::size_t replaced = same == live_waiting_.end() ? 0 : same->text.size();
    // A replaced piece is still counted in live_bytes_, so the subtraction cannot wrap. With
    // 8,388,000 bytes counted, a new 1,000-byte piece is refused (8,389,000 is over 8,388,608),
    // but it fits in place of a waiting 700-byte one (8,388,300).
    if (live_bytes_ - replaced + piece.size() > kMaxLiveBytes) return false;
    live_bytes_ = live_bytes_ - replaced + piece.size();
    if (same != live_waiting_.end()) {
        same->text = std::move(piece);
    } else {
        live_waiting_.push_back({std::move(key), std::move(piece)});
    }
    schedule_live();
    return true;
}

void MainThreadQueue::schedule_live() {
    if (closed_ || live_in_page_ || live_scheduled_ || live_waiting_.empty() || !live_consumer_) return;
    live_scheduled_ = true;
    const auto due = live_last_run_ + pace_.gap;
    const auto now = std::chrono::steady_clock::now();
    // Rounded up so the timer does not fire inside the gap: 12.3 ms left becomes 13.
    const auto wait = due > now ? std::chrono::ceil<std::chrono::milliseconds>(due - now).count() : 0;
    // Below redrawing and input: the window stays responsive while the page catches up.
    g_timeout_add_full(
        G_PRIORITY_DEFAULT_IDLE, static_cast<guint>(wait),
        [](void* self) {
            static_cast<MainThreadQueue*>(self)->hand_live();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
}

void MainThreadQueue::hand_live() {
    std::string batch;
    LiveConsumer consumer;
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(mutex_);
        live_scheduled_ = false;
        if (closed_ || live_in_page_ || live_waiting_.empty() || !live_consumer_) return;
        while (!live_waiting_.empty() &&
               (batch.empty() || batch.size() + live_waiting_.front().text.size() < kMaxBatchBytes)) {
            if (!batch.empty()) batch += ',';
            batch += live_waiting_.front().text;
            // Commas are left out, as they were when the piece was posted, so live_consumed()
            // takes off exactly what was added.
            live_in_page_bytes_ += live_waiting_.front().text.size();
            live_waiting_.pop_front();
        }
        live_in_page_ = true;
        ticket = ++live_ticket_;
        consumer = live_consumer_;
    }
    live_give_up_source_ = g_timeout_add_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(pace_.give_up.count()),
        [](void* data) {
            auto* timer = static_cast<LiveTimer*>(data);
            timer->queue->live_give_up_source_ = 0;  // this source ends on return
            timer->queue->live_consumed(timer->ticket);
            return G_SOURCE_REMOVE;
        },
        new LiveTimer{this, ticket}, [](void* data) { delete static_cast<LiveTimer*>(data); });
    consumer(batch, [this, ticket] { live_consumed(ticket); });
}

void MainThreadQueue::live_consumed(std::uint64_t ticket) {
    unsigned give_up = 0;
    {
        std::lock_guard lock(mutex_);
        // A late report of a batch given up on changes nothing.
        if (!live_in_page_ || ticket != live_ticket_) return;
        live_in_page_ = false;
        live_bytes_ -= live_in_page_bytes_;
        live_in_page_bytes_ = 0;
        live_last_run_ = std::chrono::steady_clock::now();
        // Zero when the give-up timer itself is calling: it cleared the field first, and its
        // return value ends the source.
        give_up = std::exchange(live_give_up_source_, 0);
        schedule_live();
    }
    if (give_up != 0) g_source_remove(give_up);
}

void MainThreadQueue::push(std::function<void()> job) {
    if (closed_) return;
    jobs_.push_back(std::move(job));
    // One idle source serves all the jobs queued before it runs.
    if (!drain_scheduled_) {
        drain_scheduled_ = true;
        g_idle_add_full(G_PRIORITY_DEFAULT, &MainThreadQueue::drain, this, nullptr);
    }
}

void MainThreadQueue::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    jobs_.clear();
    open_batch_.reset();
    live_waiting_.clear();
}

int MainThreadQueue::drain(void* self_ptr) {
    auto* self = static_cast<MainThreadQueue*>(self_ptr);
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(self->mutex_);
        // Jobs posted while this batch runs land in the emptied deque and schedule a new idle
        // source.
        batch.swap(self->jobs_);
        self->drain_scheduled_ = false;
    }
    for (auto& job : batch) job();
    return G_SOURCE_REMOVE;
}

}  // namespace kx::shell
