// The live channel: a WSS connection to the server whose text frames are
// relayed to the UI as "ws-message" events. One channel runs at a time.
#pragma once

#include "core/app/command_registry.hpp"

namespace kx::server {

// Replaces the running channel (if any) with one for the saved connection and
// the token held now; returns before any connection exists.
Result<void> connect_websocket(CommandContext&);

// Stops the running channel, if any, without waiting for its thread. Once
// this returns the channel emits no further event.
void stop_live_channel();

}  // namespace kx::server
