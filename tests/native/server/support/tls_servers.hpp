// Real HTTPS and WSS servers on loopback for the server module's tests. Each
// runs on a thread of its own until it is destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/test_certs.hpp"

namespace kx::test {

struct HttpExchange {
    std::string method;
    std::string target;
    std::string authorization;  // empty when the header is absent
    bool has_authorization = false;
    std::string content_type;
    std::string body;
};

struct HttpReply {
    int status = 200;
    std::string body;
    std::string content_type = "application/json";
};

class HttpsServer {
public:
    using Handler = std::function<HttpReply(const HttpExchange&)>;
    HttpsServer(const TestIdentity& identity, Handler handler);
    ~HttpsServer();

    std::uint16_t port() const;
    std::vector<HttpExchange> exchanges() const;
    int tls_failures() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// One message the server sends. A data message goes out as one frame, or,
// with `fragment_bytes` set, as a first frame and continuation frames of at
// most that many payload bytes each.
struct WsFrame {
    enum Kind { Text, Binary, Ping } kind;
    std::string data;
    std::size_t fragment_bytes = 0;
};

// What the server does on one connection after reading its opening request.
struct WsScript {
    int refuse_status = 0;  // answer the handshake with this status instead
    std::vector<WsFrame> frames;
    bool close_after = false;  // send a close frame after the frames
};

struct WsConnectionRecord {
    std::string target;
    std::vector<std::string> header_names;  // lower case, in order
    bool accepted = false;
    bool open = false;
};

class WssServer {
public:
    // `script(index, target)` decides the behaviour of the index-th connection.
    using Script = std::function<WsScript(int index, const std::string& target)>;
    WssServer(const TestIdentity& identity, Script script);
    ~WssServer();

    std::uint16_t port() const;
    std::vector<WsConnectionRecord> connections() const;
    int open_connections() const;
    int pongs() const;
    int tls_failures() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// A loopback port on which nothing listens.
std::uint16_t unused_port();

}  // namespace kx::test
