/*
 * Serves prepared answers over TLS on the loopback address, with a certificate made afresh for
 * each server. The constructor starts one thread that accepts connections, and each connection
 * gets a worker that reads requests in turn, looks up the answer by path and notes the hit and the
 * request head. Tests change answers and read the counts from their own thread, so these, the open
 * connections and the stop flag share one mutex. The destructor sets the flag, wakes the blocked
 * threads and joins them before the sockets and the io_context go away.
 */
#include "support/https_test_server.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <sys/socket.h>

#include <cctype>
#include <sstream>
#include <stdexcept>
#include <utility>  // Boost 1.74's Asio uses std::exchange without including it

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>

#include "core/util/owned.hpp"

namespace kx::test {
namespace asio = boost::asio;
using asio::ip::tcp;

namespace {


// Turns a failed step into an exception. It leaves the server's constructor before the accepting
// thread exists, so there is nothing to join.
void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

std::string bio_text(BIO* bio) {
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    // The data belongs to the BIO and has no terminator, so it is copied by length while the BIO
    // lives.
    return std::string(data, static_cast<std::size_t>(size));
}

void add_extension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is passed as both issuer and subject because it signs itself.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    util::Owned<X509_EXTENSION, X509_EXTENSION_free> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
    // X509_add_ext stores a copy, so ext is still freed here; -1 appends it.
    check(ext && X509_add_ext(cert, ext.get(), -1) == 1, "extension");
}

// A self-signed P-256 certificate for `subject_alt_name`, valid for a day:
// PEM certificate and PEM private key.
std::pair<std::string, std::string> make_certificate(const std::string& subject_alt_name) {
    util::Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key");
    util::Owned<X509, X509_free> cert(X509_new());
    // Versions count from zero: 2 means X.509 v3, which extensions require.
    check(cert && X509_set_version(cert.get(), 2) == 1, "version");
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Starting an hour in the past tolerates a client clock that runs a little behind.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("korvane-test-site"),
                               -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    X509_set_pubkey(cert.get(), key.get());
    add_extension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    add_extension(cert.get(), NID_subject_alt_name, subject_alt_name.c_str());
    // Signing comes last because the signature covers the fields and extensions set above.
    check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signature");

    util::Owned<BIO, BIO_free> cert_pem(BIO_new(BIO_s_mem())), key_pem(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(cert_pem.get(), cert.get()) == 1, "certificate PEM");
    check(PEM_write_bio_PrivateKey(key_pem.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1, "key PEM");
    return {bio_text(cert_pem.get()), bio_text(key_pem.get())};
}

std::string reason(int status) { return status == 200 ? "OK" : status == 404 ? "Not Found" : "Error"; }

// Length of the request body announced in `head`; 0 when none.
std::size_t content_length(const std::string& head) {
    std::string lower(head);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The leading line break ties the match to the start of a header line, and with it the pattern
    // is 17 characters long. For "Content-Length: 42" the number is parsed from " 42" onwards;
    // stoul skips the space and stops at the carriage return.
    const auto at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    return static_cast<std::size_t>(std::stoul(lower.substr(at + 17, 12)));
}

}  // namespace

struct HttpsTestServer::Impl {
    // Port 0 lets the system pick a free port, which port() reads back from the acceptor.
    explicit Impl(unsigned short port) : acceptor{io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), port)} {}

    // Declared first so that it is destroyed last: the acceptor and the sockets in open depend on
    // it.
    asio::io_context io;
    asio::ssl::context tls{asio::ssl::context::tls_server};
    tcp::acceptor acceptor;
    bool stopping = false;              // guarded by the server's mutex, like the two below
    std::map<int, tcp::socket> open{};  // the connections being served
    std::vector<std::thread> workers{};
    int next_connection = 0;
};

HttpsTestServer::HttpsTestServer(const std::string& subject_alt_name, Serving serving)
    : impl_(std::make_unique<Impl>(serving.port)), serving_(serving) {
    auto [cert, key] = make_certificate(subject_alt_name);
    certificate_pem_ = cert;
    impl_->tls.use_certificate_chain(asio::buffer(cert));
    impl_->tls.use_private_key(asio::buffer(key), asio::ssl::context::pem);
    // Started last, since run() uses the acceptor and the TLS settings. The acceptor already
    // listens, so a client may connect as soon as the constructor returns.
    thread_ = std::thread([this] { run(); });
}

HttpsTestServer::~HttpsTestServer() {
    {
        // Ends the reads of kept connections; their threads then close them.
        std::lock_guard lock(mutex_);
        impl_->stopping = true;
        // Shutdown makes a worker's blocking read return but keeps the descriptor valid; closing
        // is left to the worker that uses it.
        for (auto& [id, socket] : impl_->open) ::shutdown(socket.native_handle(), SHUT_RDWR);
    }
    // Wake the blocking accept with one last connection.
    boost::system::error_code ec;
    tcp::socket wake(impl_->io);
    // The flag is set by now, so run() returns on this connection instead of serving it.
    wake.connect(impl_->acceptor.local_endpoint(), ec);
    thread_.join();
    // With the accepting thread gone, no worker can be added during this loop. The mutex must be
    // free here, because each worker takes it before it ends.
    for (auto& worker : impl_->workers) worker.join();
}

std::string HttpsTestServer::origin() const { return "https://127.0.0.1:" + std::to_string(port()); }

unsigned short HttpsTestServer::port() const { return impl_->acceptor.local_endpoint().port(); }

void HttpsTestServer::set(const std::string& path, Answer answer) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(answer);
}

int HttpsTestServer::hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

std::string HttpsTestServer::last_head(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = heads_.find(path);
    return it == heads_.end() ? std::string() : it->second;
}

int HttpsTestServer::accepts() const {
    std::lock_guard lock(mutex_);
    return accepts_;
}

std::optional<Answer> HttpsTestServer::answer_for(const std::string& path, std::string head) {
    std::lock_guard lock(mutex_);
    // Requests for paths without an answer count as well. The answer is returned as a copy, so it
    // can be sent without the lock while a test replaces it.
    ++hits_[path];
    heads_[path] = std::move(head);
    auto it = answers_.find(path);
    if (it == answers_.end()) return std::nullopt;
    return it->second;
}

void HttpsTestServer::run() {
    for (;;) {
        tcp::socket socket(impl_->io);
        boost::system::error_code ec;
        impl_->acceptor.accept(socket, ec);
        // Held to the end of the turn, so the new worker waits in serve() until its connection and
        // thread are both recorded.
        std::lock_guard lock(mutex_);
        if (impl_->stopping) return;
        if (ec) continue;
        ++accepts_;
        const int id = impl_->next_connection++;
        impl_->open.emplace(id, std::move(socket));
        impl_->workers.emplace_back([this, id] {
            serve(id);
            // Serving runs without the lock. Closing and erasing need it, so that the destructor's
            // loop does not meet a socket halfway through being closed.
            std::lock_guard done(mutex_);
            boost::system::error_code ignored;
            impl_->open.at(id).close(ignored);
            impl_->open.erase(id);
        });
    }
}

void HttpsTestServer::serve(int id) {
    tcp::socket* socket = nullptr;
    {
        std::lock_guard lock(mutex_);
        socket = &impl_->open.at(id);  // map nodes stay put while others come and go
    }
    boost::system::error_code ec;
    // The stream only refers to the socket, which stays in the map and is closed by the worker
    // after serve() returns.
    asio::ssl::stream<tcp::socket&> stream(*socket, impl_->tls);
    stream.handshake(asio::ssl::stream_base::server, ec);
    if (ec) return;
    asio::streambuf request;
    for (;;) {
        // The read may go past the blank line; head_size ends with it, and the surplus stays in
        // the buffer as the start of the body. A client that closes a kept connection ends the
        // loop here.
        const std::size_t head_size = asio::read_until(stream, request, "\r\n\r\n", ec);
        if (ec) return;
        const std::string request_head(asio::buffers_begin(request.data()),
                                       asio::buffers_begin(request.data()) + head_size);
        request.consume(head_size);
        // The body is read past, so that the next request on the connection starts clean.
        const std::size_t body_size = content_length(request_head);
        // Part of the body may have come with the head: of 10 announced bytes with 4 buffered, 6
        // more are read.
        if (request.size() < body_size)
            asio::read(stream, request, asio::transfer_exactly(body_size - request.size()), ec);
        if (ec) return;
        request.consume(body_size);
        std::istringstream lines(request_head);
        std::string method, path;
        // The path keeps its query, so "GET /a?b=1 HTTP/1.1" looks up "/a?b=1".
        lines >> method >> path;

        Answer answer = answer_for(path, request_head).value_or(Answer{.status = 404, .body = "not found"});
        // An answer without a length or cut short ends with the connection.
        const bool keep = serving_.keep_alive && answer.announce_length && !answer.cut_after;
        std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + reason(answer.status) + "\r\n";
        // The full size is announced even for a cut answer: a 100-byte body cut after 10 promises
        // 100 and sends 10, which lets the client notice the loss.
        if (answer.announce_length) head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
        if (!answer.location.empty()) head += "Location: " + answer.location + "\r\n";
        head += keep ? "\r\n" : "Connection: close\r\n\r\n";
        std::string body = answer.cut_after ? answer.body.substr(0, *answer.cut_after) : answer.body;
        asio::write(stream, std::array{asio::buffer(head), asio::buffer(body)}, ec);
        if (ec) return;
        if (keep) continue;
        // A cut answer ends without TLS close_notify, like a broken connection.
        if (!answer.cut_after) SSL_shutdown(stream.native_handle());
        return;
    }
}

}  // namespace kx::test
