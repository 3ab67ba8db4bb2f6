#include "core/server/server_access.hpp"

namespace kx::server {

std::string ServerAccess::authority() const {
    // A colon in the host can only be an IPv6 address, which a URL must bracket.
    const bool bare_ipv6 = host.find(':') != std::string::npos && !host.starts_with('[');
    return (bare_ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string ServerAccess::base_url() const { return "https://" + authority(); }

std::string ServerAccess::bearer() const { return "Bearer " + token.value_or(""); }

Result<std::string> ServerAccess::url_of(const std::string& endpoint) const {
    if (!endpoint.starts_with('/')) return fail("endpoint must begin with \"/\": " + endpoint);
    return base_url() + endpoint;
}

Result<ServerAccess> copy_server_access(AppState& state) {
    auto copied = state.with([](AppStateFields& f) -> std::optional<ServerAccess> {
        if (!f.config) return std::nullopt;
        return ServerAccess{f.config->server_url, f.config->server_port, f.token, f.server_pin};
    });
    if (!copied) return copied.error();
    if (!*copied) return fail(kNoServerConnectionText);
    return std::move(**copied);
}

}  // namespace kx::server
