#include "core/net/live_channel.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/net/pinned_certificate.hpp"
#include "core/net/tls_stream.hpp"
#include "core/util/base64.hpp"

namespace kx::net {

namespace {

// Limit for the connection, the TLS handshake and the WebSocket handshake of one attempt.
constexpr std::chrono::seconds kOpenTimeout{15};
// The server's answer to the opening handshake: status line and headers.
constexpr std::size_t kMaxHandshakeAnswerBytes = 16 * 1024;
constexpr std::size_t kMaxControlPayloadBytes = 125;
constexpr std::uint16_t kCloseMessageTooBig = 1009;

enum Opcode : std::uint8_t { kContinuation = 0x0, kText = 0x1, kBinary = 0x2, kClose = 0x8, kPing = 0x9, kPong = 0xA };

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

struct ChannelAddress {
    std::string host;  // dialled
    std::uint16_t port;
    std::string authority;  // the "Host" header
    std::string target;     // "/api/ws?token=…"
};

// The Sec-WebSocket-Accept value the server must answer to `key`.
std::string expected_accept(const std::string& key) {
    const std::string input = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    EVP_Digest(input.data(), input.size(), digest.data(), &size, EVP_sha1(), nullptr);
    return util::encode_base64({reinterpret_cast<const char*>(digest.data()), size});
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return out;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Whether the server's answer accepts the upgrade: status 101 and the headers RFC 6455 asks for.
bool upgrade_accepted(std::string_view answer, const std::string& key) {
    auto line_end = answer.find("\r\n");
    auto status = answer.substr(0, line_end);
    if (!status.starts_with("HTTP/1.1 101")) return false;
    bool upgrade = false, connection = false, accept = false;
    while (line_end != std::string_view::npos) {
        answer.remove_prefix(line_end + 2);
        line_end = answer.find("\r\n");
        auto line = answer.substr(0, line_end);
        auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        auto name = lower(trim(line.substr(0, colon)));
        auto value = trim(line.substr(colon + 1));
        if (name == "upgrade") upgrade = lower(value) == "websocket";
        if (name == "connection") connection = lower(value).find("upgrade") != std::string::npos;
        if (name == "sec-websocket-accept") accept = value == expected_accept(key);
    }
    return upgrade && connection && accept;
}

// One WebSocket connection over TLS, read on the channel's thread with
// blocking calls that the channel's cancellable interrupts.
class Connection {
public:
    explicit Connection(TlsStream& stream) : stream_(stream) {}

    bool send_handshake(const ChannelAddress& address, const std::string& key) {
        // Only the headers RFC 6455 requires.
        const std::string request = "GET " + address.target + " HTTP/1.1\r\nHost: " + address.authority +
                                    "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key +
                                    "\r\nSec-WebSocket-Version: 13\r\n\r\n";
        return write(request.data(), request.size());
    }

    // The answer's status line and headers, read byte by byte so that no
    // frame after them is consumed; nullopt past the limit or on failure.
    std::optional<std::string> read_handshake_answer() {
        std::string answer;
        while (!answer.ends_with("\r\n\r\n")) {
            if (answer.size() == kMaxHandshakeAnswerBytes) return std::nullopt;
            char c = 0;
            if (!read(&c, 1)) return std::nullopt;
            answer += c;
        }
        return answer;
    }

    // Text messages go to `deliver` in arrival order; binary ones are dropped,
    // pings answered. Returns when the connection ends: a close, a failure,
    // a protocol fault or a message over the limit (closed with 1009).
    template <class Deliver>
    void relay(Deliver&& deliver) {
        std::string message;
        Opcode message_kind = kContinuation;  // kText or kBinary while a message is under way
        for (;;) {
            std::array<unsigned char, 2> head{};
            if (!read(head.data(), head.size())) return;
            const bool fin = head[0] & 0x80;
            const auto opcode = static_cast<Opcode>(head[0] & 0x0F);
            // Servers never mask; reserved bits need an extension, and none was agreed.
            if ((head[1] & 0x80) || (head[0] & 0x70)) return;
            std::uint64_t length = head[1] & 0x7F;
            if (length >= 126) {
                std::array<unsigned char, 8> extended{};
                const std::size_t bytes = length == 126 ? 2 : 8;
                if (!read(extended.data(), bytes)) return;
                length = 0;
                for (std::size_t i = 0; i < bytes; ++i) length = (length << 8) | extended[i];
            }
            const bool control = opcode & 0x8;
            if (control && (!fin || length > kMaxControlPayloadBytes)) return;
            if (!control && length > kMaxLiveMessageBytes - message.size()) {
                send_close(kCloseMessageTooBig);
                return;
            }
            std::string payload(length, '\0');
            if (length > 0 && !read(payload.data(), payload.size())) return;
            switch (opcode) {
                case kPing:
                    if (!send(kPong, payload)) return;
                    continue;
                case kPong:
                    continue;
                case kClose:
                    send(kClose, payload.substr(0, std::min<std::size_t>(payload.size(), 2)));
                    return;
                case kText:
                case kBinary:
                    if (message_kind != kContinuation) return;
                    message_kind = opcode;
                    message = std::move(payload);
                    break;
                case kContinuation:
                    if (message_kind == kContinuation) return;
                    message += payload;
                    break;
                default:
                    return;
            }
            if (!fin) continue;
            if (message_kind == kText) deliver(std::move(message));
            message.clear();
            message_kind = kContinuation;
        }
    }

private:
    bool read(void* into, std::size_t size) { return stream_.read(into, size); }
    bool write(const void* data, std::size_t size) { return stream_.write(data, size); }

    // A control frame (payload of at most 125 bytes), masked with a fresh random key as client frames are.
    bool send(Opcode opcode, const std::string& payload) {
        std::string frame{static_cast<char>(0x80 | opcode), static_cast<char>(0x80 | payload.size())};
        std::array<unsigned char, 4> mask{};
        if (RAND_bytes(mask.data(), mask.size()) != 1) return false;
        frame.append(reinterpret_cast<const char*>(mask.data()), mask.size());
        for (std::size_t i = 0; i < payload.size(); ++i) frame += static_cast<char>(payload[i] ^ mask[i % 4]);
        return write(frame.data(), frame.size());
    }

    void send_close(std::uint16_t code) {
        send(kClose, std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)});
    }

    TlsStream& stream_;
};

// One channel: its own thread keeps a connection open, making it again after
// a pause whenever it ends or fails. Nothing of it reaches the UI but messages.
class Channel {
public:
    Channel(ChannelAddress address, X509StorePtr pin, MessageSink deliver, std::chrono::milliseconds reconnect_delay)
        : address_(std::move(address)),
          pin_(std::move(pin)),
          deliver_(std::move(deliver)),
          reconnect_delay_(reconnect_delay),
          thread_([this] { run(); }) {}
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;
    ~Channel() {
        request_stop();
        thread_.join();
    }

    // Never blocks on the network: a pending read or connect is cancelled and
    // the thread leaves, closing its connection on the way out.
    void request_stop() {
        {
            std::lock_guard lock(mutex_);
            stop_requested_ = true;
        }
        interrupt_.fire();
        wake_.notify_all();
    }

    bool finished() const { return finished_; }

private:
    void run() {
        for (;;) {
            relay_one_connection();
            std::unique_lock lock(mutex_);
            if (wake_.wait_for(lock, reconnect_delay_, [this] { return stop_requested_; })) break;
        }
        finished_ = true;
    }

    // One connection from connect to close; every failure simply returns.
    void relay_one_connection() {
        auto stream = TlsStream::open(address_.host, address_.port, pin_.get(), interrupt_,
                                      TlsStream::Clock::now() + kOpenTimeout);
        if (!stream) return;
        Connection connection(*stream);
        if (!open_websocket(connection)) return;
        // The open limit covered the handshake; a quiet channel stays open.
        stream->set_deadline(std::nullopt);
        connection.relay([this](std::string text) { emit(std::move(text)); });
    }

    bool open_websocket(Connection& connection) {
        std::array<unsigned char, 16> nonce{};
        if (RAND_bytes(nonce.data(), nonce.size()) != 1) return false;
        const std::string key = util::encode_base64({reinterpret_cast<const char*>(nonce.data()), nonce.size()});
        if (!connection.send_handshake(address_, key)) return false;
        auto answer = connection.read_handshake_answer();
        return answer && upgrade_accepted(*answer, key);
    }

    void emit(std::string text) {
        std::lock_guard lock(mutex_);
        if (stop_requested_) return;
        try {
            deliver_(std::move(text));
        } catch (const std::exception&) {
            // A message that cannot be delivered is dropped; the channel goes on.
        }
    }

    const ChannelAddress address_;
    const X509StorePtr pin_;  // null: any certificate passes
    const MessageSink deliver_;
    const std::chrono::milliseconds reconnect_delay_;
    Interrupt interrupt_;  // fired once, when the channel stops
    std::mutex mutex_;     // guards stop_requested_ and every emit
    std::condition_variable wake_;
    bool stop_requested_ = false;
    std::atomic<bool> finished_{false};
    std::thread thread_;  // last: it starts once every member above exists
};

// Owns the one running channel and the stopped ones whose threads are still
// winding down; those are joined once they have finished, never waited for.
class ChannelOwner {
public:
    void replace(std::optional<ChannelAddress> address, X509StorePtr pin, MessageSink deliver,
                 std::chrono::milliseconds reconnect_delay) {
        std::lock_guard lock(mutex_);
        if (current_) {
            current_->request_stop();
            stopping_.push_back(std::move(current_));
        }
        std::erase_if(stopping_, [](const auto& channel) { return channel->finished(); });
        if (address) {
            current_ =
                std::make_unique<Channel>(std::move(*address), std::move(pin), std::move(deliver), reconnect_delay);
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

Status start_live_channel(const LiveChannelTarget& target, MessageSink deliver,
                          std::chrono::milliseconds reconnect_delay) {
    X509StorePtr pin;
    switch (target.trust.kind) {
        case Trust::Kind::Pinned: {
            auto store = pinned_trust_store(target.trust.anchor_pem);
            // Without a usable pin no connection may be made: the channel just stops.
            if (!store || !*store) {
                stop_live_channel();
                return {};
            }
            pin = std::move(*store);
            break;
        }
        case Trust::Kind::AnyCertificate:
            break;
        case Trust::Kind::Standard:
            return fail("the live channel trusts a pinned certificate only");
    }
    ChannelAddress address{target.host, target.port, target.authority,
                           "/api/ws?token=" + escape_query_value(target.token)};
    channel_owner().replace(std::move(address), std::move(pin), std::move(deliver), reconnect_delay);
    return {};
}

void stop_live_channel() { channel_owner().replace(std::nullopt, {}, {}, {}); }

}  // namespace kx::net
