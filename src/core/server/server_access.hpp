// What every call to the monitoring server needs, copied out of AppState
// under its lock so that no network work ever happens while it is held.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/app/app_state.hpp"

namespace kx::server {

inline constexpr const char* kNoServerConnectionText = "No server connection configured";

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

// Fails with the stored pin's error when the pin cannot be opened, with "No
// server connection configured" when no connection is saved, or with the
// lock's own text.
Result<ServerAccess> copy_server_access(AppState& state);

}  // namespace kx::server
