#include "installer/installer_commands.hpp"

namespace kx::installer {

Result<std::string> ssh_test_connection(CommandContext&, std::string, Port, std::string, std::string,
                                        std::string) {
    return fail("not implemented");
}
Result<Json> ssh_validate_server(CommandContext&, std::string, Port, std::string, std::string, std::string) {
    return fail("not implemented");
}

}  // namespace kx::installer
