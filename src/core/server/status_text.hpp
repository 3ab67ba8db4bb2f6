// A status code with its standard reason phrase, as shown in image and
// download errors: "404 Not Found", "599 <unknown status code>".
#pragma once

#include <string>

namespace kx::server {

std::string status_text(long status);

}  // namespace kx::server
