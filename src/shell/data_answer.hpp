// Data requests: the page reads a large server answer as bytes from
// korvane://app/data/<endpoint> instead of as JSON through the bridge. This
// part decides the answer and needs no WebKit; data_request.hpp serves it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/app/command_registry.hpp"

namespace kx::shell {

// The path under the program's origin that data requests start with; what
// follows it (with the query) is the server endpoint, "/api/…".
inline constexpr std::string_view kDataPath = "/data";
// The header that carries the bridge's key.
inline constexpr const char* kDataKeyHeader = "X-Korvane-Key";
// Answers are held whole until WebKit has read them.
inline constexpr std::size_t kMaxDataAnswerBytes = std::size_t{256} << 20;

struct DataAnswer {
    int status = 200;
    std::string content_type;
    std::string body;
};

// True for a path (and query) of a data request.
bool is_data_path(std::string_view path);

// The answer to a data request for `endpoint`, read with api_get's session,
// pin and endpoint checks. A failure answers with a status (the server's for
// an HTTP error) and the bridge's reply record, {ok, error, code[, status,
// body]}, as a JSON body. A body larger than `max_bytes` is refused.
DataAnswer answer_data_request(CommandContext& ctx, std::string endpoint, std::size_t max_bytes = kMaxDataAnswerBytes);

// The answer to a request the page was not allowed to make.
DataAnswer refused_data_request();

}  // namespace kx::shell
