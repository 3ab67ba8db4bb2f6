#include "core/server/live_channel.hpp"

namespace kx::server {

Result<void> connect_websocket(CommandContext&) { return fail("not implemented"); }

}  // namespace kx::server
