#include "installer/installer_commands.hpp"

namespace kx::installer {

Result<void> install_server(CommandContext&, std::string, Port, std::string, std::string, std::string) {
    return fail("not implemented");
}
Result<Json> fetch_downloads_manifest(CommandContext&) { return fail("not implemented"); }

}  // namespace kx::installer
