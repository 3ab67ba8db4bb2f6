#include "shell/services/update_services.hpp"

#include <cstdint>
#include <utility>

#include "updater/updater.hpp"

namespace kx::shell {
namespace {

constexpr const char* kProgressEvent = "updater-progress";
// Chunks are summed into reports of at least this many bytes so that a large
// package does not flood the page; the lengths still add up to its size.
constexpr std::uint64_t kReportEvery = 256 * 1024;

}  // namespace

Result<Json> check_for_update(ShellContext&) {
    auto update = updater::check_for_update(updater::program_updater_config());
    if (!update) return update.error();
    return *update ? updater::update_json(**update) : Json(nullptr);
}

Result<void> download_and_install(ShellContext& ctx) {
    const auto config = updater::program_updater_config();
    auto update = updater::check_for_update(config);
    if (!update) return update.error();
    if (!*update) return fail("No update is available");
    std::uint64_t pending = 0;
    auto report = [&](const updater::UpdateProgress& progress) {
        using Event = updater::UpdateProgress::Event;
        if (progress.event == Event::Progress) {
            pending += progress.chunk_length;
            if (pending < kReportEvery) return;
            updater::UpdateProgress summed = progress;
            summed.chunk_length = std::exchange(pending, 0);
            return ctx.events.emit(kProgressEvent, updater::progress_json(summed));
        }
        if (progress.event == Event::Finished && pending > 0) {
            updater::UpdateProgress rest{Event::Progress, std::nullopt, std::exchange(pending, 0)};
            ctx.events.emit(kProgressEvent, updater::progress_json(rest));
        }
        ctx.events.emit(kProgressEvent, updater::progress_json(progress));
    };
    auto installed = updater::download_and_install(config, **update, report);
    if (!installed) return installed.error();
    // Posted before the reply, so a restart the page asks for next starts the new file.
    ctx.main_thread.post([&ctx, path = installed->string()] { ctx.program_path = path; });
    return {};
}

}  // namespace kx::shell
