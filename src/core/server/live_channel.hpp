// The live channel: a WSS connection to the server whose text frames are
// relayed to the UI as "ws-message" events.
#pragma once

#include "core/app/command_registry.hpp"

namespace kx::server {

Result<void> connect_websocket(CommandContext&);

}  // namespace kx::server
