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
    if (!endpoint.starts_with('/')) return fail(ErrorCode::Args, "endpoint must begin with \"/\": " + endpoint);
    return base_url() + endpoint;
}

Result<ServerAccess> copy_server_access(AppState& state, Pinning pinning) {
    auto copied = state.with([pinning](AppStateFields& f) -> Result<ServerAccess> {
        // Without its pin a call would trust any certificate: none goes out.
        if (f.server_pin_error) return fail(ErrorCode::Tls, *f.server_pin_error);
        if (!f.config) return fail(ErrorCode::NotConfigured, kNoServerConnectionText);
        const bool session = f.token && !f.token->empty();
        if (pinning == Pinning::Session && session && !f.server_pin)
            return fail(ErrorCode::MissingPin, kMissingPinText);
        return ServerAccess{f.config->server_url, f.config->server_port, f.token, f.server_pin};
    });
    if (!copied) return copied.error();
    return std::move(*copied);
}

}  // namespace kx::server
