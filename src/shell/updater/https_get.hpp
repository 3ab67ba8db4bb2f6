// One HTTPS GET into memory with libcurl: certificates verified against the
// system store (plus an optional extra CA file), no redirects, a size limit,
// and a report of the announced length and of every received chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/app/result.hpp"

namespace kx::updater {

struct HttpsGet {
    std::string url{};
    std::filesystem::path extra_ca_file{};  // empty: the system store only
    std::size_t max_bytes = 0;              // larger answers are refused
    // Called once the answer's status is known to be 200, with the announced
    // length when the server sent one.
    std::function<void(std::optional<std::uint64_t>)> on_start{};
    std::function<void(std::size_t)> on_chunk{};
};

// The answer's body when the status is 200 and every announced byte arrived.
// Errors are causes: "HTTP 404", libcurl's description, a size overrun.
Result<std::string> https_get(const HttpsGet& request);

}  // namespace kx::updater
