// Finishing a request on the program's URI scheme.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace kx::shell {

// Answers `request` with `body`, which the stream WebKit reads takes over
// rather than copies. The UI's content security policy goes with every answer.
void finish_scheme_request(WebKitURISchemeRequest* request, int status, const std::string& content_type,
                           std::string body);

}  // namespace kx::shell
