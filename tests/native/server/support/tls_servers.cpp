/*
 * Runs small TLS servers inside the test process, one for HTTPS and one for WebSockets. Both rest
 * on TlsListener, which accepts loopback connections and starts one coroutine per connection on a
 * single background thread. The connection coroutine does the TLS handshake, records what the
 * client asked for and then answers as the test's handler or script says. The records are written
 * on the server thread and read from the test thread, so both sides take the mutex in Impl.
 * Destroying a server stops and joins its thread.
 */
#include "support/tls_servers.hpp"

#include <utility>  // before Asio: its awaitable header needs std::exchange

#include <algorithm>
#include <cctype>
#include <mutex>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace kx::test {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;
constexpr auto use_awaitable = asio::use_awaitable;

// Accepts TLS connections on 127.0.0.1 and runs `serve` for each, all on one
// thread, until destroyed.
class TlsListener {
public:
    using Serve = std::function<asio::awaitable<void>(tcp::socket)>;

    // Port 0 lets the system choose a free port. The acceptor is already listening before the
    // thread starts, so a client that connects at once waits in the queue instead of being
    // refused.
    TlsListener(const TestIdentity& identity, Serve serve)
        : tls_(ssl::context::tls_server), acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
        tls_.use_certificate_chain(asio::buffer(identity.chain_pem));
        tls_.use_private_key(asio::buffer(identity.key_pem), ssl::context::pem);
        asio::co_spawn(io_, accept_loop(std::move(serve)), asio::detached);
        thread_ = std::thread([this] { io_.run(); });
    }
    ~TlsListener() {
        // stop makes run return without waiting for open connections. The join must follow before
        // the members go, because the thread still uses them, and destroying a joinable
        // std::thread ends the program.
        io_.stop();
        thread_.join();
    }

    std::uint16_t port() const { return acceptor_.local_endpoint().port(); }
    ssl::context& tls() { return tls_; }

private:
    // The callable is taken by value so that it lives in the coroutine's frame for as long as the
    // loop runs.
    asio::awaitable<void> accept_loop(Serve serve) {
        for (;;) {
            beast::error_code ec;
            tcp::socket socket = co_await acceptor_.async_accept(asio::redirect_error(use_awaitable, ec));
            if (ec) co_return;
            // The connection gets a coroutine of its own, so the loop can accept the next one at
            // once. They share one thread, though: a handler or script that blocks holds up the
            // other connections too.
            asio::co_spawn(io_, serve(std::move(socket)), asio::detached);
        }
    }

    asio::io_context io_;
    ssl::context tls_;
    tcp::acceptor acceptor_;
    std::thread thread_;
};

std::string lower(std::string text) {
    // tolower is only defined for unsigned char values and EOF, so a plain char that is negative
    // must not reach it.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

struct HttpsServer::Impl {
    Handler handler;
    mutable std::mutex mutex;
    std::vector<HttpExchange> exchanges;
    int tls_failures = 0;
    std::unique_ptr<TlsListener> listener;

    asio::awaitable<void> serve(tcp::socket socket) {
        TlsStream stream(std::move(socket), listener->tls());
        beast::error_code ec;
        co_await stream.async_handshake(ssl::stream_base::server, asio::redirect_error(use_awaitable, ec));
        // A client that turns down the certificate breaks off the handshake, which is counted
        // here. No exchange is recorded for it, so tests can tell a refused server from a refused
        // request.
        if (ec) {
            std::lock_guard lock(mutex);
            ++tls_failures;
            co_return;
        }
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        co_await http::async_read(stream, buffer, request, asio::redirect_error(use_awaitable, ec));
        if (ec) co_return;
        // Looking up an absent header gives an empty string, just like an empty header, so
        // has_authorization records separately whether it was sent.
        HttpExchange exchange{std::string(request.method_string()),
                              std::string(request.target()),
                              std::string(request[http::field::authorization]),
                              request.find(http::field::authorization) != request.end(),
                              std::string(request[http::field::content_type]),
                              request.body()};
        {
            // The exchange is recorded before the reply goes out, so a test that has its answer
            // also finds the request in exchanges(). The lock ends before the handler runs, which
            // may therefore query the server itself.
            std::lock_guard lock(mutex);
            exchanges.push_back(exchange);
        }
        HttpReply reply = handler(exchange);
        http::response<http::string_body> response{static_cast<http::status>(reply.status), request.version()};
        if (!reply.content_type.empty()) response.set(http::field::content_type, reply.content_type);
        response.body() = reply.body;
        // One request per connection: the reply tells the client that the connection closes.
        // prepare_payload works out the length header from the body, so it has to follow the
        // body's assignment.
        response.keep_alive(false);
        response.prepare_payload();
        co_await http::async_write(stream, response, asio::redirect_error(use_awaitable, ec));
        co_await stream.async_shutdown(asio::redirect_error(use_awaitable, ec));
    }
};

HttpsServer::HttpsServer(const TestIdentity& identity, Handler handler) : impl_(std::make_unique<Impl>()) {
    // The handler is stored before the listener exists, because the listener's thread starts
    // inside its constructor.
    impl_->handler = std::move(handler);
    impl_->listener = std::make_unique<TlsListener>(
        identity, [impl = impl_.get()](tcp::socket socket) { return impl->serve(std::move(socket)); });
}

// Ends the thread while the handler, mutex and records that its coroutines use still exist.
HttpsServer::~HttpsServer() { impl_->listener.reset(); }

std::uint16_t HttpsServer::port() const { return impl_->listener->port(); }

std::vector<HttpExchange> HttpsServer::exchanges() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->exchanges;
}

int HttpsServer::tls_failures() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->tls_failures;
}

struct WssServer::Impl {
    Script script;
    mutable std::mutex mutex;
    std::vector<WsConnectionRecord> connections;
    int pongs = 0;
    int tls_failures = 0;
    std::unique_ptr<TlsListener> listener;

    // Records are addressed by index, not by reference: a later connection's push_back may move
    // the vector's elements. Entries are not removed, so an index stays valid.
    void update(std::size_t index, const std::function<void(WsConnectionRecord&)>& change) {
        std::lock_guard lock(mutex);
        change(connections[index]);
    }

    static asio::awaitable<void> write_message(websocket::stream<TlsStream>& ws, const WsFrame& frame,
                                               beast::error_code& ec) {
        // With 10 bytes and fragment_bytes 4 the frames carry 4, 4 and 2 bytes, and only the third
        // is marked final (8 + 2 == 10). With 0 the whole message is one step. The do loop runs at
        // least once, so empty data still sends one empty final frame.
        const std::size_t step = frame.fragment_bytes == 0 ? frame.data.size() : frame.fragment_bytes;
        std::size_t sent = 0;
        do {
            const std::size_t size = std::min(step, frame.data.size() - sent);
            const bool last = sent + size == frame.data.size();
            co_await ws.async_write_some(last, asio::buffer(frame.data.data() + sent, size),
                                         asio::redirect_error(use_awaitable, ec));
            sent += size;
        } while (!ec && sent < frame.data.size());
    }

    asio::awaitable<void> serve(tcp::socket socket) {
        websocket::stream<TlsStream> ws(std::move(socket), listener->tls());
        beast::error_code ec;
        co_await ws.next_layer().async_handshake(ssl::stream_base::server, asio::redirect_error(use_awaitable, ec));
        if (ec) {
            std::lock_guard lock(mutex);
            ++tls_failures;
            co_return;
        }
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        // The opening request is read by hand, not by the WebSocket accept, so that its target and
        // headers can be recorded and the script can refuse it with a plain HTTP status.
        co_await http::async_read(ws.next_layer(), buffer, request, asio::redirect_error(use_awaitable, ec));
        if (ec) co_return;

        WsConnectionRecord record{std::string(request.target()), {}, false, false};
        for (const auto& field : request) record.header_names.push_back(lower(std::string(field.name_string())));
        std::size_t index = 0;
        {
            std::lock_guard lock(mutex);
            index = connections.size();
            connections.push_back(record);
        }
        WsScript plan = script(static_cast<int>(index), record.target);

        if (plan.refuse_status != 0) {
            http::response<http::string_body> refusal{static_cast<http::status>(plan.refuse_status), 11};
            refusal.body() = "refused";
            refusal.prepare_payload();
            co_await http::async_write(ws.next_layer(), refusal, asio::redirect_error(use_awaitable, ec));
            co_return;
        }
        // Completes the handshake from the request already read; accept must not try to read it
        // from the stream again.
        co_await ws.async_accept(request, asio::redirect_error(use_awaitable, ec));
        if (ec) co_return;
        update(index, [](WsConnectionRecord& r) { r.accepted = r.open = true; });
        ws.control_callback([this](websocket::frame_type kind, beast::string_view) {
            std::lock_guard lock(mutex);
            if (kind == websocket::frame_type::pong) ++pongs;
        });

        // Every write is one frame, so the script alone decides the framing.
        ws.auto_fragment(false);
        for (const WsFrame& frame : plan.frames) {
            if (frame.kind == WsFrame::Ping) {
                co_await ws.async_ping({}, asio::redirect_error(use_awaitable, ec));
            } else {
                // The message type is set before the first frame is written; continuation frames
                // belong to the same message.
                ws.text(frame.kind == WsFrame::Text);
                co_await write_message(ws, frame, ec);
            }
            if (ec) break;
        }
        // async_close waits for the client's close frame as well. The read loop below then ends at
        // its first read, since the stream is closed.
        if (!ec && plan.close_after) {
            co_await ws.async_close(websocket::close_code::normal, asio::redirect_error(use_awaitable, ec));
        }
        // Read until the client goes away: pongs are counted on the way.
        while (!ec) {
            co_await ws.async_read(buffer, asio::redirect_error(use_awaitable, ec));
            // The received data is dropped, otherwise the buffer would grow with each message.
            buffer.consume(buffer.size());
        }
        // Reached after a failed write, a scripted close and a client that left alike. accepted
        // stays true, so a test can tell an ended connection from one never accepted.
        update(index, [](WsConnectionRecord& r) { r.open = false; });
    }
};

WssServer::WssServer(const TestIdentity& identity, Script script) : impl_(std::make_unique<Impl>()) {
    impl_->script = std::move(script);
    impl_->listener = std::make_unique<TlsListener>(
        identity, [impl = impl_.get()](tcp::socket socket) { return impl->serve(std::move(socket)); });
}

WssServer::~WssServer() { impl_->listener.reset(); }

std::uint16_t WssServer::port() const { return impl_->listener->port(); }

std::vector<WsConnectionRecord> WssServer::connections() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->connections;
}

int WssServer::open_connections() const {
    std::lock_guard lock(impl_->mutex);
    return static_cast<int>(
        std::count_if(impl_->connections.begin(), impl_->connections.end(), [](const auto& c) { return c.open; }));
}

int WssServer::pongs() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->pongs;
}

int WssServer::tls_failures() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->tls_failures;
}

// The system picks a free port, and the acceptor gives it up on return. The port is not reserved
// afterwards, so use it soon.
std::uint16_t unused_port() {
    asio::io_context io;
    tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

}  // namespace kx::test
