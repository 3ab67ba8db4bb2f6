// The live channel commands: the channel (core/net/live_channel.hpp) opened
// to the saved server with the session's token and pin, its text messages
// relayed to the UI as "ws-message" events.
#pragma once

#include <chrono>

#include "core/app/command_registry.hpp"
#include "core/net/live_channel.hpp"

namespace kx::server {

using net::kMaxLiveMessageBytes;
using net::kReconnectDelay;

// Replaces the running channel (if any) with one for the saved connection and
// the token held now; returns before any connection exists.
Result<void> connect_websocket(CommandContext&);

// connect_websocket with another pause before each reconnection (tests take a short one).
Result<void> connect_live_channel(CommandContext&, std::chrono::milliseconds reconnect_delay);

// Stops the running channel, if any, without waiting for its thread. Once
// this returns the channel emits no further event.
void stop_live_channel();

}  // namespace kx::server
