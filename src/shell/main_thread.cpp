#include "shell/main_thread.hpp"

#include <glib.h>

namespace kx::shell {

MainThreadQueue::Delivery::Delivery(MainThreadQueue& queue, std::shared_ptr<Batch> batch)
    : queue_(&queue), batch_(std::move(batch)) {}

MainThreadQueue::Delivery::Delivery(Delivery&& other) noexcept
    : queue_(other.queue_), batch_(std::move(other.batch_)) {}

MainThreadQueue::Delivery::~Delivery() {
    if (batch_) queue_->release(*batch_);
}

void MainThreadQueue::post(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    open_batch_.reset();  // pieces after this job go after it
    push({std::move(job), nullptr});
}

void MainThreadQueue::set_piece_consumer(std::function<void(const std::string&, Delivery)> consumer) {
    std::lock_guard lock(mutex_);
    piece_consumer_ = std::move(consumer);
}

void MainThreadQueue::post_piece(std::string piece) {
    static_cast<void>(add_piece(std::move(piece), nullptr));
}

bool MainThreadQueue::post_droppable_piece(std::string piece, std::string kind) {
    return add_piece(std::move(piece), &kind);
}

bool MainThreadQueue::add_piece(std::string piece, const std::string* kind) {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    if (kind && (waiting_kinds_.contains(*kind) || droppable_bytes_held_ + piece.size() > kMaxDroppableBytes)) {
        return false;
    }
    if (!open_batch_ || open_batch_->text.size() >= kMaxBatchBytes) {
        open_batch_ = std::make_shared<Batch>();
        push({nullptr, open_batch_});
    }
    if (!open_batch_->text.empty()) open_batch_->text += ';';
    open_batch_->text += piece;
    if (kind) {
        open_batch_->droppable_bytes += piece.size();
        droppable_bytes_held_ += piece.size();
        open_batch_->kinds.insert(*kind);
        waiting_kinds_.insert(*kind);
    }
    return true;
}

void MainThreadQueue::release(const Batch& batch) {
    std::lock_guard lock(mutex_);
    droppable_bytes_held_ -= batch.droppable_bytes;
    --batches_in_flight_;
    if (!jobs_.empty()) schedule_drain();
}

void MainThreadQueue::push(Job job) {
    if (closed_) return;
    jobs_.push_back(std::move(job));
    schedule_drain();
}

void MainThreadQueue::schedule_drain() {
    if (drain_scheduled_ || closed_) return;
    drain_scheduled_ = true;
    g_idle_add_full(G_PRIORITY_DEFAULT, &MainThreadQueue::drain, this, nullptr);
}

void MainThreadQueue::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    jobs_.clear();
    open_batch_.reset();
}

// Runs the front job, unless it is a batch and the page still has its share
// of batches to run: then the queue waits for a delivery to end.
bool MainThreadQueue::run_next() {
    std::unique_lock lock(mutex_);
    if (jobs_.empty() || (jobs_.front().batch && batches_in_flight_ >= kMaxBatchesInFlight)) {
        drain_scheduled_ = false;
        return false;
    }
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    if (!job.batch) {
        lock.unlock();
        job.run();
        return true;
    }
    if (open_batch_ == job.batch) open_batch_.reset();
    for (const auto& kind : job.batch->kinds) waiting_kinds_.erase(kind);
    ++batches_in_flight_;
    auto consumer = piece_consumer_;
    lock.unlock();
    Delivery delivery(*this, job.batch);
    if (consumer) consumer(job.batch->text, std::move(delivery));
    return true;
}

// Runs the jobs waiting when it starts; those posted meanwhile wait for the
// next turn of the main loop, so a steady stream of them never starves it.
int MainThreadQueue::drain(void* self_ptr) {
    auto* self = static_cast<MainThreadQueue*>(self_ptr);
    std::size_t turn = 0;
    {
        std::lock_guard lock(self->mutex_);
        turn = self->jobs_.size();
    }
    for (; turn > 0; --turn) {
        if (!self->run_next()) return G_SOURCE_REMOVE;
    }
    std::lock_guard lock(self->mutex_);
    if (!self->jobs_.empty()) return G_SOURCE_CONTINUE;
    self->drain_scheduled_ = false;
    return G_SOURCE_REMOVE;
}

}  // namespace kx::shell
