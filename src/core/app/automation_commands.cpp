#include "core/app/automation_commands.hpp"

#include <chrono>
#include <thread>

namespace kx {

namespace {

// Sleeps on a task thread, then answers the milliseconds it slept.
Result<Json> test_sleep(CommandContext&, Json milliseconds) {
    if (!milliseconds.is_number_unsigned()) return fail(ErrorCode::Args, "ms must be a whole number");
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds.get<unsigned>()));
    return milliseconds;
}

// Emits `count` events numbered from 0, from a fresh worker thread.
Result<void> test_emit(CommandContext& ctx, std::string event, Json count) {
    if (!count.is_number_unsigned()) return fail(ErrorCode::Args, "count must be a whole number");
    std::thread([&events = ctx.events, event, n = count.get<unsigned>()] {
        for (unsigned i = 0; i < n; ++i) events.emit(event, Json(i));
    }).join();
    return {};
}

struct SleepArgs {
    Json ms;
    KX_FIELDS(SleepArgs, ms)
};
struct EmitArgs {
    std::string event;
    Json count;
    KX_FIELDS(EmitArgs, event, count)
};

}  // namespace

void add_automation_commands(CommandRegistry& registry) {
    registry.add<SleepArgs>("test_sleep", Mode::Task, test_sleep, TsType{"number"});
    registry.add<EmitArgs>("test_emit", Mode::Task, test_emit);
}

}  // namespace kx
