// A bound on how many tasks of one kind run at once on the shared task pool.
#pragma once

#include <mutex>
#include <optional>
#include <utility>

namespace kx {

class TaskSlots {
public:
    explicit TaskSlots(unsigned count) : free_(count) {}
    TaskSlots(const TaskSlots&) = delete;
    TaskSlots& operator=(const TaskSlots&) = delete;

    // One slot, given back when destroyed.
    class Slot {
    public:
        Slot(Slot&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)) {}
        Slot& operator=(Slot&&) = delete;
        Slot(const Slot&) = delete;
        ~Slot() {
            if (owner_) owner_->give_back();
        }

    private:
        friend class TaskSlots;
        explicit Slot(TaskSlots& owner) : owner_(&owner) {}
        TaskSlots* owner_;
    };

    // A free slot, or nothing when all are taken; never waits.
    std::optional<Slot> try_take() {
        std::lock_guard lock(mutex_);
        if (free_ == 0) return std::nullopt;
        --free_;
        return Slot(*this);
    }

private:
    void give_back() {
        std::lock_guard lock(mutex_);
        ++free_;
    }

    std::mutex mutex_;
    unsigned free_;
};

}  // namespace kx
