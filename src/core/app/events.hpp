// Events pushed from the native side to the UI ("install-progress",
// "ws-message"). Emitting is safe from any thread; the shell delivers events
// on the UI thread in the order each thread emitted them.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace kx {

inline constexpr const char* kInstallProgressEvent = "install-progress";
inline constexpr const char* kWsMessageEvent = "ws-message";

class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void emit(const std::string& event, nlohmann::json payload) = 0;
};

}  // namespace kx
