// What every call to the monitoring server needs, copied out of AppState
// under its lock so that no network work ever happens while it is held.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/app/app_state.hpp"

namespace kx::server {

inline constexpr const char* kNoServerConnectionText = "No server connection configured";
// A session token is held but no certificate is pinned: nothing may tell the
// server from another, so no call goes out until the re-pin path pins one.
inline constexpr const char* kMissingPinText =
    "Server connection error: no server certificate is pinned; check the server's certificate and sign in again";

struct ServerAccess {
    std::string host;
    std::uint16_t port = 0;
    std::optional<std::string> token;
    std::optional<std::string> pin;  // PEM text of the pinned certificate

    // host + ":" + port, an IPv6 address in brackets ("[::1]:8443").
    std::string authority() const;
    // "https://" + authority(), no trailing slash.
    std::string base_url() const;
    // Header value sent with every call but sign-in: "Bearer " + token
    // ("Bearer " alone without a token).
    std::string bearer() const;
    // Base URL + endpoint. The endpoint must be a path ("/api/…"): anything
    // else could move the request, and the token with it, to another host.
    Result<std::string> url_of(const std::string& endpoint) const;
};

// How a call may treat a missing pin.
enum class Pinning {
    // The call trusts the server with the token or the password: once a
    // session token is held it goes out only under that session's pin.
    Session,
    // The caller brings its own trust: it reads the presented certificate
    // without sending anything, or pins the connection to a certificate the
    // administrator confirmed.
    CallerProves,
};

// Fails with the stored pin's error when the pin cannot be opened, with "No
// server connection configured" when no connection is saved, with
// kMissingPinText for a session without its pin under Pinning::Session, or
// with the lock's own text.
Result<ServerAccess> copy_server_access(AppState& state, Pinning pinning = Pinning::Session);

}  // namespace kx::server
