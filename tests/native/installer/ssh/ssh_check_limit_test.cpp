// The SSH checks share the bridge's task pool with the server calls; however
// many of them a hostile host holds, server calls still run.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "command_table.hpp"
#include "core/app/task_pool.hpp"
#include "installer/installer_commands.hpp"
#include "installer/ssh/ssh_session.hpp"
#include "support/junk_peer.hpp"
#include "support/ssh_server.hpp"

namespace kx::installer {
namespace {

TEST(SshCheckLimitTest, ServerCallsRunWhileHeldSshChecksFillThePool) {
    constexpr unsigned kThreads = 4;
    static_assert(kThreads > kSshCheckLimit);

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Result<Json>> finished_checks;
    std::optional<Result<Json>> server_call;
    test::TestCommandContext ctx;
    const CommandRegistry commands = build_command_table();
    const Command* check = commands.find("ssh_test_connection");
    const Command* api_get = commands.find("api_get");
    ASSERT_TRUE(check && api_get);
    ASSERT_EQ(check->mode, Mode::Task);
    ASSERT_EQ(api_get->mode, Mode::Task);

    TaskPool pool(kThreads);
    // Destroyed before the pool: hanging up ends the checks still held.
    test::JunkPeer peer;
    const Json target{{"host", "127.0.0.1"},
                      {"port", peer.port()},
                      {"username", test::SshServer::kUser},
                      {"password", test::SshServer::kPassword},
                      {"privateKey", ""}};
    // As many checks as the pool has threads, then one server call behind them.
    for (unsigned i = 0; i < kThreads; ++i)
        pool.post([&] {
            auto result = run_command(*check, ctx.context, target);
            std::lock_guard lock(mutex);
            finished_checks.push_back(std::move(result));
            changed.notify_all();
        });
    pool.post([&] {
        auto result = run_command(*api_get, ctx.context, Json{{"endpoint", "/api/users"}});
        std::lock_guard lock(mutex);
        server_call = std::move(result);
        changed.notify_all();
    });

    std::unique_lock lock(mutex);
    // Well before a held check could reach its set-up limit.
    ASSERT_TRUE(changed.wait_for(lock, kSetupLimit * 2 / 3, [&] {
        return server_call.has_value() && finished_checks.size() >= kThreads - kSshCheckLimit;
    })) << "the server call found no thread";
    // The checks in a slot are still held; only the refused ones are done.
    EXPECT_EQ(finished_checks.size(), kThreads - kSshCheckLimit);
    for (const auto& result : finished_checks) {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error_text(), kSshChecksBusy);
        EXPECT_EQ(result.error_code(), ErrorCode::Busy);
    }
}

}  // namespace
}  // namespace kx::installer
