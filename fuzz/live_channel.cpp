// The live channel reading what a server sends once the WebSocket handshake
// is done: the input is written as raw bytes (frames, or anything else) by a
// TLS server on loopback, then the server ends its side and waits until the
// channel has closed the connection. Every message the channel relays must
// still be writable as the bridge writes events to the page.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/server/live_channel.hpp"
#include "temp_user.hpp"

namespace {

namespace asio = boost::asio;
namespace ssl = asio::ssl;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;

struct RelayedText final : kx::EventSink {
    void emit(const std::string&, kx::Json payload) override {
        (void)payload.dump(-1, ' ', false, kx::Json::error_handler_t::replace);
    }
};

struct NoOpener final : kx::DefaultHandler {
    kx::Status open_uri(const std::string&) override { return kx::fail("not here"); }
    kx::Status open_path(const std::string&) override { return kx::fail("not here"); }
};

// A self-signed P-256 certificate for 127.0.0.1; returns its PEM text, the
// pin of the console's session.
std::string use_new_certificate(ssl::context& tls) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    if (!key || !cert) abort();
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert.get()), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert.get(), X509_get_subject_name(cert.get()));
    X509_set_pubkey(cert.get(), key.get());
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0 ||
        SSL_CTX_use_certificate(tls.native_handle(), cert.get()) != 1 ||
        SSL_CTX_use_PrivateKey(tls.native_handle(), key.get()) != 1)
        abort();
    std::unique_ptr<BIO, decltype(&BIO_free)> pem(BIO_new(BIO_s_mem()), BIO_free);
    if (!pem || PEM_write_bio_X509(pem.get(), cert.get()) != 1) abort();
    char* text = nullptr;
    const long length = BIO_get_mem_data(pem.get(), &text);
    return std::string(text, static_cast<std::size_t>(length));
}

struct Server {
    asio::io_context io;
    ssl::context tls{ssl::context::tls_server};
    tcp::acceptor acceptor{io, {asio::ip::make_address("127.0.0.1"), 0}};
};

struct Console {
    kx::AppState state;
    RelayedText events;
    NoOpener opener;
    kx::CommandContext context{state, events, opener};
};

Server* server;
Console* console;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kx::fuzz::use_temp_user();
    server = new Server;
    const std::string pin = use_new_certificate(server->tls);
    console = new Console;
    const auto port = server->acceptor.local_endpoint().port();
    auto saved = console->state.with([&](kx::AppStateFields& f) {
        f.config = kx::settings::ConnectionConfig{"127.0.0.1", port, "KVX-fuzz", true};
        f.token = "fuzz-token";
        f.server_pin = pin;
    });
    if (!saved) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // No reconnection within an input: the channel is stopped before its pause ends.
    if (!kx::server::connect_live_channel(console->context, std::chrono::hours(1))) abort();
    websocket::stream<boost::beast::ssl_stream<tcp::socket>> ws(server->acceptor.accept(), server->tls);
    boost::beast::error_code ec;
    ws.next_layer().handshake(ssl::stream_base::server, ec);
    if (!ec) ws.accept(ec);
    if (!ec) asio::write(ws.next_layer(), asio::buffer(data, size), ec);
    if (!ec) ws.next_layer().shutdown(ec);  // close_notify: the channel reads its end
    // The channel's closing is the sign that it has read everything.
    char drained[4096];
    while (!ec) ws.next_layer().next_layer().read_some(asio::buffer(drained), ec);
    kx::server::stop_live_channel();
    return 0;
}
