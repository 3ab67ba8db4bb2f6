// The assistant's settings: the language-model service's API key, sealed to
// the current OS user and never handed back to the page, and the service's
// base address.
#pragma once

#include <optional>
#include <string>

#include "core/app/result.hpp"

namespace kx::settings {

// The published Gemini API host.
inline constexpr const char* kDefaultAssistantBase = "https://generativelanguage.googleapis.com";

// Loads never fail: anything unreadable is absent (or the default address).
std::optional<std::string> load_assistant_key();
std::string load_assistant_base();

// An empty key removes the stored one. A key is 1 to 512 printable ASCII
// characters without spaces.
Status store_assistant_key(const std::string& key);
// "https://host[:port]", or "http://" for a loopback host only; no path,
// query or user part. An empty address restores the default.
Status store_assistant_base(const std::string& base);

// The address as it will be stored (trailing slashes dropped), or why not.
Result<std::string> check_assistant_base(const std::string& base);
// True for "127.x.x.x", "localhost" and "[::1]".
bool is_loopback_host(const std::string& host);

}  // namespace kx::settings
