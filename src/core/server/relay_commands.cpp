#include "core/server/relay_commands.hpp"

namespace kx::server {

namespace {
Error not_implemented() { return fail("not implemented"); }
}  // namespace

Result<Json> api_get(CommandContext&, std::string) { return not_implemented(); }
Result<Json> api_post(CommandContext&, std::string, Json) { return not_implemented(); }
Result<Json> api_delete(CommandContext&, std::string) { return not_implemented(); }
Result<std::string> api_get_image(CommandContext&, std::string) { return not_implemented(); }
Result<std::string> api_download_file(CommandContext&, std::string, std::string) { return not_implemented(); }
Result<std::string> save_and_open_pdf(CommandContext&, std::string, std::string) { return not_implemented(); }
Result<void> write_file(CommandContext&, std::string, std::string) { return not_implemented(); }
Result<void> open_external_url(CommandContext&, std::string) { return not_implemented(); }

}  // namespace kx::server
