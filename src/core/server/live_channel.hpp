// The live channel: a WSS connection to the server whose text frames are
// relayed to the UI as "ws-message" events. One channel runs at a time.
#pragma once

#include <chrono>
#include <cstddef>

#include "core/app/command_registry.hpp"

namespace kx::server {

// Replaces the running channel (if any) with one for the saved connection and
// the token held now; returns before any connection exists.
Result<void> connect_websocket(CommandContext&);

// The largest message the channel takes: the server's messages are short
// notices. A larger one ends the connection (close code 1009), which is then
// made again after the usual pause.
inline constexpr std::size_t kMaxLiveMessageBytes = std::size_t{1} << 20;

// The pause between the end of one connection (or a failed attempt) and the next.
inline constexpr std::chrono::milliseconds kReconnectDelay{5000};

// connect_websocket with another pause before each reconnection (tests take a short one).
Result<void> connect_live_channel(CommandContext&, std::chrono::milliseconds reconnect_delay);

// Stops the running channel, if any, without waiting for its thread. Once
// this returns the channel emits no further event.
void stop_live_channel();

}  // namespace kx::server
