#include "core/server/live_channel.hpp"

// <utility> before Asio: its awaitable header uses std::exchange without it.
#include <utility>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "core/net/pinned_certificate.hpp"
#include "core/server/server_access.hpp"

namespace kx::server {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ssl = asio::ssl;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using WsStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// Limit for the TCP connect and the TLS handshake of one attempt; the
// WebSocket handshake has Beast's own client limit.
constexpr std::chrono::seconds kOpenTimeout{15};

struct ChannelAddress {
    std::string host;       // as resolved: an IPv6 address without brackets
    std::string port;
    std::string authority;  // the "Host" header: host and port, IPv6 bracketed
    std::string target;     // "/api/ws?token=…"
};

// The token goes into the request line: anything but the unreserved URL
// characters is percent-encoded so that it can never end or extend the line.
bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string escape_query_value(const std::string& value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (unsigned char c : value) {
        if (is_unreserved(c)) {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 0xF];
        }
    }
    return escaped;
}

ChannelAddress channel_address(const ServerAccess& access) {
    std::string host = access.host;
    if (host.starts_with('[') && host.ends_with(']')) host = host.substr(1, host.size() - 2);
    return {std::move(host), std::to_string(access.port), access.authority(),
            "/api/ws?token=" + escape_query_value(access.token.value_or(""))};
}

// The trust rules of every server connection: with a pin it is the only
// trust anchor (host names not compared), without one any certificate passes.
Result<std::unique_ptr<ssl::context>> build_tls(const std::optional<std::string>& pin) {
    auto tls = std::make_unique<ssl::context>(ssl::context::tls_client);
    if (!pin) {
        tls->set_verify_mode(ssl::verify_none);
        return tls;
    }
    auto cert = net::parse_pinned_certificate(*pin);
    if (!cert) return cert.error();
    X509_STORE* store = SSL_CTX_get_cert_store(tls->native_handle());
    if (X509_STORE_add_cert(store, cert->get()) != 1) return fail("cannot trust the pinned certificate");
    X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN);
    tls->set_verify_mode(ssl::verify_peer);
    return tls;
}

// Server name indication, which may only carry names, not addresses.
void set_server_name(WsStream& ws, const std::string& host) {
    beast::error_code not_an_address;
    asio::ip::make_address(host, not_an_address);
    if (not_an_address) SSL_set_tlsext_host_name(ws.next_layer().native_handle(), host.c_str());
}

class Channel {
public:
    Channel(ChannelAddress address, std::optional<std::string> pin, EventSink& events,
            std::chrono::milliseconds reconnect_delay)
        : address_(std::move(address)),
          pin_(std::move(pin)),
          events_(events),
          reconnect_delay_(reconnect_delay),
          thread_([this] { run(); }) {}
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;
    ~Channel() {
        request_stop();
        thread_.join();
    }

    // Never blocks on the network: the thread leaves its loop at once and
    // closes its connection on the way out.
    void request_stop() {
        std::lock_guard lock(mutex_);
        stop_requested_ = true;
        if (running_) running_->stop();
    }

    bool finished() const { return finished_; }

private:
    // Nothing of the channel is reported to the UI: on any failure the task
    // just ends.
    void run() {
        try {
            relay_until_stopped();
        } catch (const std::exception&) {
        }
        finished_ = true;
    }

    void relay_until_stopped() {
        auto tls = build_tls(pin_);  // throws when no TLS context can be made
        if (!tls) return;
        asio::io_context io;
        if (!attach(&io)) return;
        asio::co_spawn(io, keep_connected(**tls), asio::detached);
        try {
            io.run();
        } catch (const std::exception&) {
        }
        attach(nullptr);
    }  // the connection, if any, is closed here, on this thread

    // Publishes the io_context that request_stop() stops; false once a stop
    // has been requested.
    bool attach(asio::io_context* io) {
        std::lock_guard lock(mutex_);
        running_ = stop_requested_ ? nullptr : io;
        return running_ != nullptr;
    }

    asio::awaitable<void> keep_connected(ssl::context& tls) {
        asio::steady_timer retry(co_await asio::this_coro::executor);
        for (;;) {
            co_await relay_one_connection(tls);
            beast::error_code ec;
            retry.expires_after(reconnect_delay_);
            co_await retry.async_wait(asio::redirect_error(asio::use_awaitable, ec));
        }
    }

    // One connection from connect to close; every failure simply returns.
    asio::awaitable<void> relay_one_connection(ssl::context& tls) {
        WsStream ws(co_await asio::this_coro::executor, tls);
        if (co_await open_tls(ws) && co_await open_websocket(ws)) co_await relay_frames(ws);
    }

    asio::awaitable<bool> open_tls(WsStream& ws) {
        beast::error_code ec;
        // Blocking name resolution keeps the io_context free of a resolver
        // thread, so it can be torn down without waiting for one.
        tcp::resolver resolver(ws.get_executor());
        auto endpoints = resolver.resolve(address_.host, address_.port, ec);
        if (ec) co_return false;
        auto& socket = beast::get_lowest_layer(ws);
        socket.expires_after(kOpenTimeout);
        co_await socket.async_connect(endpoints, asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return false;
        set_server_name(ws, address_.host);
        co_await ws.next_layer().async_handshake(ssl::stream_base::client,
                                                 asio::redirect_error(asio::use_awaitable, ec));
        socket.expires_never();
        co_return !ec;
    }

    asio::awaitable<bool> open_websocket(WsStream& ws) {
        ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        ws.read_message_max(kMaxLiveMessageBytes);
        // The opening handshake carries only the headers RFC 6455 requires.
        ws.set_option(websocket::stream_base::decorator(
            [](websocket::request_type& request) { request.erase(beast::http::field::user_agent); }));
        beast::error_code ec;
        co_await ws.async_handshake(address_.authority, address_.target,
                                    asio::redirect_error(asio::use_awaitable, ec));
        co_return !ec;
    }

    // Text frames become events in arrival order; binary frames are dropped
    // and pings are answered by Beast. A close frame or an error ends it.
    asio::awaitable<void> relay_frames(WsStream& ws) {
        beast::flat_buffer frame;
        for (;;) {
            beast::error_code ec;
            co_await ws.async_read(frame, asio::redirect_error(asio::use_awaitable, ec));
            if (ec) co_return;
            if (ws.got_text()) emit(beast::buffers_to_string(frame.data()));
            frame.consume(frame.size());
        }
    }

    void emit(std::string text) {
        std::lock_guard lock(mutex_);
        if (stop_requested_) return;
        try {
            events_.emit(kWsMessageEvent, Json(std::move(text)));
        } catch (const std::exception&) {
            // A message that cannot be delivered is dropped; the channel goes on.
        }
    }

    const ChannelAddress address_;
    const std::optional<std::string> pin_;
    EventSink& events_;
    const std::chrono::milliseconds reconnect_delay_;
    std::mutex mutex_;  // guards the two fields below and every emit
    bool stop_requested_ = false;
    asio::io_context* running_ = nullptr;
    std::atomic<bool> finished_{false};
    std::thread thread_;  // last: it starts once every member above exists
};

// Owns the one running channel and the stopped ones whose threads are still
// winding down; those are joined once they have finished, never waited for.
class ChannelOwner {
public:
    void replace(std::optional<ChannelAddress> address, std::optional<std::string> pin, EventSink* events,
                 std::chrono::milliseconds reconnect_delay = kReconnectDelay) {
        std::lock_guard lock(mutex_);
        if (current_) {
            current_->request_stop();
            stopping_.push_back(std::move(current_));
        }
        std::erase_if(stopping_, [](const auto& channel) { return channel->finished(); });
        if (address) {
            current_ = std::make_unique<Channel>(std::move(*address), std::move(pin), *events, reconnect_delay);
        }
    }

private:
    std::mutex mutex_;
    std::unique_ptr<Channel> current_;
    std::vector<std::unique_ptr<Channel>> stopping_;
};

ChannelOwner& channel_owner() {
    static ChannelOwner owner;
    return owner;
}

}  // namespace

Result<void> connect_websocket(CommandContext& ctx) { return connect_live_channel(ctx, kReconnectDelay); }

Result<void> connect_live_channel(CommandContext& ctx, std::chrono::milliseconds reconnect_delay) {
    auto access = copy_server_access(ctx.state);
    if (!access) return access.error();
    channel_owner().replace(channel_address(*access), std::move(access->pin), &ctx.events, reconnect_delay);
    return {};
}

void stop_live_channel() { channel_owner().replace(std::nullopt, std::nullopt, nullptr); }

}  // namespace kx::server
