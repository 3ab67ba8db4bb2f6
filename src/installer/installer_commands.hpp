// The commands of the server installer.
#pragma once

#include <string>

#include "core/app/command_registry.hpp"

namespace kx::installer {

// Host and login data are taken by value, so an implementation can move them into work that
// outlasts the call.
Result<std::string> ssh_test_connection(CommandContext&, std::string host, Port port, std::string username,
                                        std::string password, std::string private_key);
Result<Json> ssh_validate_server(CommandContext&, std::string host, Port port, std::string username,
                                 std::string password, std::string private_key);
// With start_install() behind it, success means only that the run has started; its outcome arrives
// as events.
Result<void> install_server(CommandContext&, std::string host, Port port, std::string username,
                            std::string password, std::string private_key);
Result<Json> fetch_downloads_manifest(CommandContext&);

}  // namespace kx::installer
