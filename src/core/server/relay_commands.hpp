// Relaying REST calls to the monitoring server, and the file commands.
#pragma once

#include <string>

#include "core/app/command_registry.hpp"
#include "core/server/http_client.hpp"

namespace kx::server {

Result<Json> api_get(CommandContext&, std::string endpoint);
// api_get's exchange without reading the answer: the successful response as
// it came (bytes and content type), for answers too large to cross the
// bridge as JSON; a body larger than `max_bytes` fails as a parse error.
Result<HttpResponse> api_get_answer(CommandContext&, std::string endpoint, std::size_t max_bytes);
Result<Json> api_post(CommandContext&, std::string endpoint, Json body);
Result<Json> api_delete(CommandContext&, std::string endpoint);
Result<std::string> api_get_image(CommandContext&, std::string endpoint);
Result<std::string> api_download_file(CommandContext&, std::string endpoint, FilePath save_path);
Result<std::string> save_and_open_pdf(CommandContext&, FilePath filename, std::string data_base64);
Result<void> write_file(CommandContext&, FilePath path, std::string content);
Result<void> open_external_url(CommandContext&, std::string url);

}  // namespace kx::server
