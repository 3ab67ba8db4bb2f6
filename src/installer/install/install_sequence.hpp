// The installation run: twelve steps over one SSH session, each reported to
// the UI as "install-progress" events.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "core/app/events.hpp"
#include "core/app/result.hpp"
#include "installer/manifest/manifest.hpp"
#include "installer/manifest/release_site.hpp"
#include "installer/ssh/ssh_session.hpp"

namespace kx::installer {

// Seconds between two health probes; the "Verified after …s" log counts them.
inline constexpr int kHealthIntervalSeconds = 3;
inline constexpr int kHealthAttempts = 10;

struct InstallOptions {
    // Waits before each health probe; tests replace it to skip the wait.
    std::function<void()> health_pause = [] {
        std::this_thread::sleep_for(std::chrono::seconds(kHealthIntervalSeconds));
    };
};

// Runs the twelve steps on the calling thread. Every outcome is an event; the
// last one has "done" true.
void run_install(EventSink& events, const SshTarget& target, const ServerRelease& release,
                 const InstallOptions& options);

// The command's work: the manifest stage (its error is returned and nothing
// else happens), then the run on a thread of its own. `events` must outlive
// the run.
Status start_install(EventSink& events, SshTarget target, const ReleaseSite& site, InstallOptions options = {});

}  // namespace kx::installer
