/*
 * Turns a connection into JSON text and back. Reading checks each member before it builds the
 * result, so a caller gets a complete connection or nothing, never one filled up with defaults.
 */
#include "core/settings/config_json.hpp"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/settings/bytes.hpp"

namespace kx::settings {

std::string config_to_json(const ConnectionConfig& config) {
    // The ordered type keeps members as inserted; the plain json type would sort them by name.
    nlohmann::ordered_json json;
    json["server_url"] = config.server_url;
    json["server_port"] = config.server_port;
    json["connection_key"] = config.connection_key;
    json["admin_password_set"] = true;
    // dump throws on a string that is not valid UTF-8, hence the precondition on the strings.
    return json.dump(2);
}

std::optional<ConnectionConfig> config_from_json(std::string_view text) {
    if (!is_valid_utf8(text)) return std::nullopt;
    const auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return std::nullopt;  // also the "discarded" value of a parse error

    const auto url = json.find("server_url");
    const auto port = json.find("server_port");
    const auto key = json.find("connection_key");
    const auto password_set = json.find("admin_password_set");
    if (url == json.end() || !url->is_string()) return std::nullopt;
    if (port == json.end() || !port->is_number_unsigned()) return std::nullopt;  // negatives parse as signed
    if (key == json.end() || !key->is_string()) return std::nullopt;
    if (password_set == json.end() || !password_set->is_boolean()) return std::nullopt;
    // Read at 64 bits and compared before narrowing: 65536 cast straight to 16 bits would become
    // port 0.
    const auto port_value = port->get<std::uint64_t>();
    if (port_value > std::numeric_limits<std::uint16_t>::max()) return std::nullopt;

    return ConnectionConfig{url->get<std::string>(), static_cast<std::uint16_t>(port_value), key->get<std::string>(),
                            password_set->get<bool>()};
}

}  // namespace kx::settings
