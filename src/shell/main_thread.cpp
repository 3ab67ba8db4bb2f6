#include "shell/main_thread.hpp"

#include <glib.h>

namespace kx::shell {

void MainThreadQueue::post(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    push(std::move(job));
}

bool MainThreadQueue::post_droppable(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    if (closed_ || droppable_waiting_ >= kMaxDroppableJobs) return false;
    ++droppable_waiting_;
    push([this, job = std::move(job)] {
        {
            std::lock_guard lock(mutex_);
            --droppable_waiting_;
        }
        job();
    });
    return true;
}

void MainThreadQueue::push(std::function<void()> job) {
    if (closed_) return;
    jobs_.push_back(std::move(job));
    if (!drain_scheduled_) {
        drain_scheduled_ = true;
        g_idle_add_full(G_PRIORITY_DEFAULT, &MainThreadQueue::drain, this, nullptr);
    }
}

void MainThreadQueue::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    jobs_.clear();
}

int MainThreadQueue::drain(void* self_ptr) {
    auto* self = static_cast<MainThreadQueue*>(self_ptr);
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(self->mutex_);
        batch.swap(self->jobs_);
        self->drain_scheduled_ = false;
    }
    for (auto& job : batch) job();
    return G_SOURCE_REMOVE;
}

}  // namespace kx::shell
