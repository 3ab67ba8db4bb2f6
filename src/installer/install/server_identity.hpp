// The values an installation generates: secrets, the server identifier and
// the connection key the console later signs in with.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace kx::installer {

// The 50 characters secrets are drawn from: letters and digits without the
// easily confused I, L, O, U, V, i, l, o, u, v, 0 and 1.
inline constexpr std::string_view kSecretAlphabet = "ABCDEFGHJKMNPQRSTWXYZabcdefghjkmnpqrstwxyz23456789";

// `length` characters, each uniform over the alphabet (rejection sampling
// over the operating system's secure generator).
std::string random_secret(std::size_t length);

// Overwrites a secret's bytes before its memory is released.
void wipe_secret(std::string& secret);

// A random version-4 UUID in lower-case text form.
std::string uuid_v4();

// RFC 3339 in UTC with "+00:00" and 0, 3, 6 or 9 fraction digits as needed.
std::string rfc3339_utc(std::chrono::system_clock::time_point time);

// "KVX-" + Base64 of {"created_at","port":8443,"server_id","server_url"}.
std::string connection_key(const std::string& host, const std::string& server_id, const std::string& created_at);

}  // namespace kx::installer
