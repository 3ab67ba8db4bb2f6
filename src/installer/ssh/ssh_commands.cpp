#include "installer/installer_commands.hpp"

#include "core/app/task_slots.hpp"
#include "installer/requirements/server_validation.hpp"
#include "installer/ssh/remote_command.hpp"
#include "installer/ssh/ssh_session.hpp"

namespace kx::installer {
namespace {

// Runs `check` in one of the kSshCheckLimit slots, or refuses it when none is
// free.
template <class Check>
auto in_ssh_check_slot(Check&& check) -> decltype(check()) {
    static TaskSlots slots(kSshCheckLimit);
    auto slot = slots.try_take();
    if (!slot) return fail(ErrorCode::Busy, kSshChecksBusy);
    return check();
}

}  // namespace

Result<std::string> ssh_test_connection(CommandContext&, std::string host, Port port, std::string username,
                                        std::string password, std::string private_key) {
    return in_ssh_check_slot([&]() -> Result<std::string> {
        auto session =
            connect_ssh({std::move(host), port, std::move(username), std::move(password), std::move(private_key)});
        if (!session) return session.error();
        auto release = run_remote(**session, "cat /etc/os-release | head -2");
        if (!release) return release.error();
        return std::string(trim_output(*release));
    });
}

Result<Json> ssh_validate_server(CommandContext&, std::string host, Port port, std::string username,
                                 std::string password, std::string private_key) {
    return in_ssh_check_slot([&]() -> Result<Json> {
        auto session =
            connect_ssh({std::move(host), port, std::move(username), std::move(password), std::move(private_key)});
        if (!session) return session.error();
        return to_json(evaluate_probes(run_probes(**session)));
    });
}

}  // namespace kx::installer
