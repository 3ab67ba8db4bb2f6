#pragma once

#include <string_view>

namespace kx::shell {

// The program's own origin: the embedded UI is served under this scheme.
inline constexpr std::string_view kAppScheme = "korvane";
inline constexpr std::string_view kAppOrigin = "korvane://app";
inline constexpr std::string_view kStartPage = "korvane://app/index.html";

inline bool is_app_uri(std::string_view uri) {
    return uri.starts_with(kAppOrigin) && (uri.size() == kAppOrigin.size() || uri[kAppOrigin.size()] == '/');
}

}  // namespace kx::shell
