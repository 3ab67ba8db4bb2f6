// The requirements check of a target machine: seven read-only probes and the
// verdicts drawn from their outputs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/app/command_args.hpp"
#include "installer/ssh/ssh_session.hpp"

namespace kx::installer {

struct ServerValidation {
    std::string os_name;
    bool os_ok = false;
    std::string arch;
    bool arch_ok = false;
    std::uint32_t cpu_cores = 0;
    bool cpu_ok = false;
    std::uint64_t ram_mb = 0;
    bool ram_ok = false;
    std::uint64_t disk_gb = 0;
    bool disk_ok = false;
    std::uint64_t swap_mb = 0;
    bool needs_swap = false;
    bool all_ok = false;
};

// The raw outputs of the probes, in the order they run.
struct ProbeOutputs {
    std::string pretty_name;
    std::string os_id;
    std::string arch;
    std::string cpu_cores;
    std::string ram_mb;
    std::string disk_gb;
    std::string swap_mb;
};

inline constexpr std::uint32_t kMinCpuCores = 2;
inline constexpr std::uint64_t kMinRamMb = 1800;
inline constexpr std::uint64_t kMinDiskGb = 15;
inline constexpr std::uint64_t kSwapBelowRamMb = 4000;
inline constexpr std::uint64_t kSwapBelowSwapMb = 1000;

inline constexpr std::array<const char*, 7> kProbeCommands = {
    "cat /etc/os-release | grep -E 'PRETTY_NAME' | cut -d'\"' -f2",
    "cat /etc/os-release | grep '^ID=' | cut -d'=' -f2",
    "uname -m",
    "nproc",
    "free -m | grep Mem | awk '{print $2}'",
    "df -BG / | tail -1 | awk '{print $4}' | tr -d 'G'",
    "free -m | grep Swap | awk '{print $2}'",
};

// A probe's number: the trimmed output as an unsigned decimal with an
// optional "+", at most `max`; anything else is 0.
std::uint64_t parse_probe_number(std::string_view output, std::uint64_t max);

ServerValidation evaluate_probes(const ProbeOutputs& probes);

// The verdict under its JSON member names.
Json to_json(const ServerValidation& validation);

// Runs the probes on the session; a probe whose call fails reads as empty.
ProbeOutputs run_probes(SshSession& session);

}  // namespace kx::installer
