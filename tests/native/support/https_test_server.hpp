// A small HTTPS server on loopback for tests: a self-signed certificate made
// at start (by default valid for 127.0.0.1), fixed answers per path, and
// answers that redirect, break off early or carry no length. Each connection
// is served on a thread of its own; with keep-alive on, a connection serves
// request after request until the client closes it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kx::test {

struct Answer {
    int status = 200;
    std::string body{};
    bool announce_length = true;             // false: no Content-Length, the end of the body is the connection's close
    std::optional<std::size_t> cut_after{};  // send only this many body bytes, then drop the connection
    std::string location{};                  // sent as the "Location" header when not empty
};

struct Serving {
    bool keep_alive = false;
    unsigned short port = 0;  // 0: any free port
};

class HttpsTestServer {
public:
    // `subject_alt_name` names what the certificate is valid for, in
    // OpenSSL's form ("IP:127.0.0.1", "DNS:other.test").
    explicit HttpsTestServer(const std::string& subject_alt_name = "IP:127.0.0.1", Serving serving = {});
    ~HttpsTestServer();

    // "https://127.0.0.1:<port>"
    std::string origin() const;
    unsigned short port() const;
    // The server's certificate in PEM, for clients to trust.
    const std::string& certificate_pem() const { return certificate_pem_; }
    void set(const std::string& path, Answer answer);
    // Number of requests received for `path`.
    int hits(const std::string& path) const;
    // The request line and headers of the last request for `path`.
    std::string last_head(const std::string& path) const;
    // Number of TCP connections accepted.
    int accepts() const;

private:
    struct Impl;
    void run();
    void serve(int socket_id);
    std::optional<Answer> answer_for(const std::string& path, std::string head);

    std::string certificate_pem_;
    std::unique_ptr<Impl> impl_;
    mutable std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::map<std::string, int> hits_;
    std::map<std::string, std::string> heads_;
    int accepts_ = 0;
    Serving serving_;
    std::thread thread_;
};

}  // namespace kx::test
