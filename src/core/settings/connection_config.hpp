// The saved connection to a monitoring server, as stored in the settings file.
#pragma once

#include <cstdint>
#include <string>

namespace kx::settings {

struct ConnectionConfig {
    std::string server_url;  // host name or IP address, no scheme or port
    std::uint16_t server_port = 8443;
    std::string connection_key;  // stored as given; never parsed by the core
    bool admin_password_set = true;

    bool operator==(const ConnectionConfig&) const = default;
};

}  // namespace kx::settings
