/*
 * Two commands that each open their own session from the given credentials, read facts from the
 * server and drop the session on return.
 */
#include "installer/installer_commands.hpp"
#include "installer/requirements/server_validation.hpp"
#include "installer/ssh/remote_command.hpp"
#include "installer/ssh/ssh_session.hpp"

namespace kx::installer {

Result<std::string> ssh_test_connection(CommandContext&, std::string host, Port port, std::string username,
                                        std::string password, std::string private_key) {
    auto session =
        connect_ssh({std::move(host), port, std::move(username), std::move(password), std::move(private_key)});
    if (!session) return session.error();
    auto release = run_remote(**session, "cat /etc/os-release | head -2");
    if (!release) return release.error();
    return std::string(trim_output(*release));
}

Result<Json> ssh_validate_server(CommandContext&, std::string host, Port port, std::string username,
                                 std::string password, std::string private_key) {
    auto session =
        connect_ssh({std::move(host), port, std::move(username), std::move(password), std::move(private_key)});
    if (!session) return session.error();
    // Only a failed connection is an error here. A probe that fails afterwards still yields a
    // successful result, with an empty or zero value in its place.
    return to_json(evaluate_probes(run_probes(**session)));
}

}  // namespace kx::installer
