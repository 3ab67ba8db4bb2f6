// The live channel: a WSS connection to the server whose text messages go to
// a sink, kept open by a thread of its own and made again after a pause
// whenever it ends. One channel runs at a time. Its TLS is OpenSSL's, as the
// HTTPS client's is, and the server's certificate is judged against the same
// pin store (host names are not compared).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/app/result.hpp"
#include "core/net/https.hpp"

namespace kx::net {

// The largest message the channel takes: the server's messages are short
// notices. A larger one ends the connection (close code 1009), which is then
// made again after the usual pause.
inline constexpr std::size_t kMaxLiveMessageBytes = std::size_t{1} << 20;

// The pause between the end of one connection (or a failed attempt) and the next.
inline constexpr std::chrono::milliseconds kReconnectDelay{5000};

struct LiveChannelTarget {
    std::string host;  // a name or an address, without brackets
    std::uint16_t port = 0;
    std::string authority;  // host and port, IPv6 bracketed: the "Host" header
    std::string token;      // sent as the "token" query value
    Trust trust;            // Pinned or AnyCertificate
};

// Called on the channel's thread with each text message, in arrival order;
// it may block, and the channel reads no further frame until it returns, so
// a slow consumer slows the server down through TCP.
using MessageSink = std::function<void(std::string)>;

// Replaces the running channel (if any) with one for `target`; returns before
// any connection exists. A pin that cannot be used stops the channel.
Status start_live_channel(const LiveChannelTarget& target, MessageSink deliver,
                          std::chrono::milliseconds reconnect_delay = kReconnectDelay);

// Stops the running channel, if any, without waiting for its thread. Once
// this returns the channel delivers no further message.
void stop_live_channel();

}  // namespace kx::net
