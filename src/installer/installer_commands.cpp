/*
 * Gives the four installer commands bodies that ignore their arguments, contact no server and
 * return the same "not implemented" error, so a caller receives an ordinary failed result and not
 * an exception or a made-up value.
 */
#include "installer/installer_commands.hpp"

namespace kx::installer {

namespace {
Error not_implemented() { return fail("not implemented"); }
}  // namespace

Result<std::string> ssh_test_connection(CommandContext&, std::string, Port, std::string, std::string,
                                        std::string) {
    return not_implemented();
}
Result<Json> ssh_validate_server(CommandContext&, std::string, Port, std::string, std::string, std::string) {
    return not_implemented();
}
Result<void> install_server(CommandContext&, std::string, Port, std::string, std::string, std::string) {
    return not_implemented();
}
Result<Json> fetch_downloads_manifest(CommandContext&) { return not_implemented(); }

}  // namespace kx::installer
