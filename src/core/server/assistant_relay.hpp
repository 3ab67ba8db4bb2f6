// The assistant's relay to the language-model service: the page hands over a
// generateContent request body; the key is added here, from the sealed
// settings, in the service's API-key header, so it never reaches the page, a
// URL, a log or an error text.
#pragma once

#include <string>

#include "core/app/command_registry.hpp"
#include "core/net/https.hpp"

namespace kx::server {

inline constexpr const char* kAssistantModel = "gemini-2.5-flash";
inline constexpr const char* kNoAssistantKey =
    "No API key is set for the AI assistant. A super admin can set it in Settings → AI Assistant.";
inline constexpr std::size_t kMaxAssistantRequestBytes = 2 * 1024 * 1024;
inline constexpr std::size_t kMaxAssistantAnswerBytes = 4 * 1024 * 1024;
inline constexpr std::chrono::seconds kAssistantTimeLimit{120};

struct AssistantService {
    std::string base;  // checked by settings::check_assistant_base
    std::string key;
    net::Trust trust = net::Trust::standard();
};

// Posts `body` and answers {status, body} for any status other than a
// redirect; the body is the service's text. Fails with "AI request failed: …".
Result<Json> relay_generate(const AssistantService& service, const Json& body);

// The commands.
Result<Json> assistant_generate(CommandContext&, Json body);
Result<Json> assistant_settings(CommandContext&);
Result<void> assistant_set_key(CommandContext&, std::string key);
Result<void> assistant_set_base_url(CommandContext&, std::string base_url);

}  // namespace kx::server
