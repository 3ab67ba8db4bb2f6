/*
 * Queues jobs under a mutex and runs them from a GLib idle callback. Text pieces travel as
 * ordinary jobs too: add_piece appends to the open batch, whose job was queued when the batch
 * began, and run_batch hands the joined text to the consumer.
 */
#include "shell/main_thread.hpp"

#include <glib.h>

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
    static_cast<void>(add_piece(std::move(piece), false));
}

bool MainThreadQueue::post_droppable_piece(std::string piece) {
    return add_piece(std::move(piece), true);
}

bool MainThreadQueue::add_piece(std::string piece, bool droppable) {
    std::lock_guard lock(mutex_);
    if (closed_ || (droppable && droppable_bytes_waiting_ + piece.size() > kMaxDroppableBytes)) return false;
    // The size is checked before appending, so a batch one byte short of the limit still takes a
    // whole piece and may end up longer than the limit.
    if (!open_batch_ || open_batch_->text.size() >= kMaxBatchBytes) {
        open_batch_ = std::make_shared<Batch>();
        push([this, batch = open_batch_] { run_batch(batch); });
    }
    if (!open_batch_->text.empty()) open_batch_->text += ';';
    open_batch_->text += piece;
    if (droppable) {
        open_batch_->droppable_bytes += piece.size();
        droppable_bytes_waiting_ += piece.size();
    }
    return true;
}

void MainThreadQueue::run_batch(const std::shared_ptr<Batch>& batch) {
    std::function<void(const std::string&)> consumer;
    {
        std::lock_guard lock(mutex_);
        // Closes the batch to further pieces, so its text can be read below without the lock.
        if (open_batch_ == batch) open_batch_.reset();
        droppable_bytes_waiting_ -= batch->droppable_bytes;
        consumer = piece_consumer_;
    }
    if (consumer) consumer(batch->text);
}

void MainThreadQueue::push(std::function<void()> job) {
    if (closed_) return;
    jobs_.push_back(std::move(job));
    // One idle callback serves all jobs queued before it runs.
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
}

int MainThreadQueue::drain(void* self_ptr) {
    auto* self = static_cast<MainThreadQueue*>(self_ptr);
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(self->mutex_);
        batch.swap(self->jobs_);
        self->drain_scheduled_ = false;
    }
    // Runs without the lock, so a job may itself post; what it posts waits for another idle
    // callback.
    for (auto& job : batch) job();
    return G_SOURCE_REMOVE;
}

}  // namespace kx::shell
