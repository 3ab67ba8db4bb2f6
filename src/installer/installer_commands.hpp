// The commands of the server installer.
#pragma once

#include <string>

#include "core/app/command_registry.hpp"

namespace kx::installer {

// The SSH checks ("ssh_test_connection", "ssh_validate_server") wait on the
// network for their set-up and every command of theirs, and they share the
// task pool with the server calls. At most this many run at once, far fewer
// than the pool's threads (8 or more), so "api_get" and the other server
// calls always find a thread. A check beyond the limit is refused at once
// with kSshChecksBusy instead of queued: a queued check would hold a pool
// thread while it waits, which is the starvation the limit prevents.
inline constexpr unsigned kSshCheckLimit = 2;
inline constexpr const char* kSshChecksBusy = "SSH busy: another SSH check is still running";

Result<std::string> ssh_test_connection(CommandContext&, std::string host, Port port, std::string username,
                                        std::string password, std::string private_key);
Result<Json> ssh_validate_server(CommandContext&, std::string host, Port port, std::string username,
                                 std::string password, std::string private_key);
Result<void> install_server(CommandContext&, std::string host, Port port, std::string username, std::string password,
                            std::string private_key);
Result<Json> fetch_downloads_manifest(CommandContext&);

}  // namespace kx::installer
