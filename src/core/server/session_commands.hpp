// Creating, inspecting and ending the session with one monitoring server.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "core/app/command_registry.hpp"

namespace kx::server {

// A sign-in whose answer names another certificate than the one its own
// connection presented: nothing of it is kept.
inline constexpr const char* kCertificateMismatchText =
    "Server connection error: the server's answer names another certificate than the one its connection presented";

Result<Json> authenticate(CommandContext&, std::string password);
Result<void> logout(CommandContext&);
Result<bool> has_connection(CommandContext&);
// Why the saved connection could not be opened at start (a text), or null.
Result<Json> get_connection_load_error(CommandContext&);
Result<bool> has_valid_token(CommandContext&);
Result<void> save_connection(CommandContext&, std::string server_url, Port server_port, std::string connection_key);
Result<Json> get_connection_info(CommandContext&);
// The pinned certificate's SHA-256 fingerprint; "" before any sign-in has pinned one.
Result<std::string> get_pin_fingerprint(CommandContext&);
// The certificate the server presents now, read without trusting it:
// {"certificate": PEM, "fingerprint": "AB:CD:…"}.
Result<Json> get_presented_certificate(CommandContext&);
// Signs in over a connection pinned to `certificate` alone and, on success,
// replaces the stored pin with it. The way back after a certificate renewal,
// taken only when the administrator has compared the fingerprints.
Result<Json> repin_and_authenticate(CommandContext&, std::string certificate, std::string password);

}  // namespace kx::server
