// A status code with its standard reason phrase: the one table behind the
// status texts of every HTTPS caller ("404 Not Found", "599 <unknown status code>").
#pragma once

#include <string>
#include <string_view>

namespace kx::net {

// The registered reason phrase of a status code; empty when it has none.
std::string_view reason_phrase(long status);

std::string status_text(long status);

}  // namespace kx::net
