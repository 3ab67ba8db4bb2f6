// A status code with its standard reason phrase, as shown in image and
// download errors: "404 Not Found", "599 <unknown status code>".
#pragma once

#include <string>
#include <string_view>

namespace kx::server {

// The registered reason phrase of a status code; empty when it has none.
std::string_view reason_phrase(long status);

std::string status_text(long status);

}  // namespace kx::server
