// An EventSink that records "install-progress" events and lets a test wait
// for the event that ends a run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "core/app/events.hpp"

namespace kx::test {

class RecordingEvents : public EventSink {
public:
    void emit(const std::string& event, nlohmann::json payload) override {
        std::lock_guard lock(mutex_);
        if (event == kInstallProgressEvent) events_.push_back(std::move(payload));
        changed_.notify_all();
    }

    // The events so far, once one with "done" true has arrived (or after a
    // generous limit, for a run that never ends).
    std::vector<nlohmann::json> wait_done() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::minutes(2),
                          [this] { return !events_.empty() && events_.back().value("done", false); });
        return events_;
    }

    std::vector<nlohmann::json> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<nlohmann::json> events_;
};

}  // namespace kx::test
