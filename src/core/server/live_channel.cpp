#include "core/server/live_channel.hpp"

#include "core/server/server_access.hpp"

namespace kx::server {

Result<void> connect_websocket(CommandContext& ctx) { return connect_live_channel(ctx, kReconnectDelay); }

Result<void> connect_live_channel(CommandContext& ctx, std::chrono::milliseconds reconnect_delay) {
    auto access = copy_server_access(ctx.state);
    if (!access) return access.error();
    net::LiveChannelTarget target{access->host, access->port, access->authority(), access->token.value_or(""),
                                  access->pin ? net::Trust::pinned(*access->pin) : net::Trust::any_certificate()};
    EventSink& events = ctx.events;
    return net::start_live_channel(
        target, [&events](std::string text) { events.emit(kWsMessageEvent, Json(std::move(text))); }, reconnect_delay);
}

void stop_live_channel() { net::stop_live_channel(); }

}  // namespace kx::server
