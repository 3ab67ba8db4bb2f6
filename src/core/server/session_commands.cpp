#include "core/server/session_commands.hpp"

namespace kx::server {

namespace {
Error not_implemented() { return fail("not implemented"); }
}  // namespace

Result<Json> authenticate(CommandContext&, std::string) { return not_implemented(); }
Result<void> logout(CommandContext&) { return not_implemented(); }
Result<bool> has_connection(CommandContext&) { return false; }
Result<bool> has_valid_token(CommandContext&) { return false; }
Result<void> save_connection(CommandContext&, std::string, Port, std::string) { return not_implemented(); }
Result<Json> get_connection_info(CommandContext&) { return not_implemented(); }

}  // namespace kx::server
