/*
 * Turns seven shell probes of a remote machine into requirement verdicts. run_probes collects the
 * raw text over one session, evaluate_probes draws the verdicts from that text alone, and to_json
 * passes them on. A probe that fails leaves empty text, which reads as 0 or as an unmatched name,
 * so a requirement that depends on it is not met and no error is raised.
 */
#include "installer/requirements/server_validation.hpp"

#include <limits>

#include "installer/ssh/remote_command.hpp"

namespace kx::installer {
std::uint64_t parse_probe_number(std::string_view output, std::uint64_t max) {
    auto digits = trim_output(output);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return 0;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, so the value cannot wrap: with max 4294967295 and value
        // 429496729, a next digit 5 passes, while 6 gives the bound 429496728 and returns 0. `max`
        // must be at least 9, or the subtraction itself could wrap.
        if (value > (max - digit) / 10) return 0;
        value = value * 10 + digit;
    }
    return value;
}

ServerValidation evaluate_probes(const ProbeOutputs& probes) {
    ServerValidation v;
    v.os_name = std::string(trim_output(probes.pretty_name));
    auto id = trim_output(probes.os_id);
    v.os_ok = id == "debian" || id == "ubuntu";
    v.arch = std::string(trim_output(probes.arch));
    v.arch_ok = v.arch == "x86_64" || v.arch == "aarch64";
    constexpr auto u64_max = std::numeric_limits<std::uint64_t>::max();
    v.cpu_cores =
        static_cast<std::uint32_t>(parse_probe_number(probes.cpu_cores, std::numeric_limits<std::uint32_t>::max()));
    v.cpu_ok = v.cpu_cores >= kMinCpuCores;
    v.ram_mb = parse_probe_number(probes.ram_mb, u64_max);
    v.ram_ok = v.ram_mb >= kMinRamMb;
    v.disk_gb = parse_probe_number(probes.disk_gb, u64_max);
    v.disk_ok = v.disk_gb >= kMinDiskGb;
    v.swap_mb = parse_probe_number(probes.swap_mb, u64_max);
    // Swap stays out of all_ok: 2048 MB of RAM with 512 MB of swap passes the RAM check and still
    // sets this flag.
    v.needs_swap = v.ram_mb < kSwapBelowRamMb && v.swap_mb < kSwapBelowSwapMb;
    v.all_ok = v.os_ok && v.arch_ok && v.cpu_ok && v.ram_ok && v.disk_ok;
    return v;
}

Json to_json(const ServerValidation& v) {
    return Json{{"os_name", v.os_name}, {"os_ok", v.os_ok},         {"arch", v.arch},
                {"arch_ok", v.arch_ok}, {"cpu_cores", v.cpu_cores}, {"cpu_ok", v.cpu_ok},
                {"ram_mb", v.ram_mb},   {"ram_ok", v.ram_ok},       {"disk_gb", v.disk_gb},
                {"disk_ok", v.disk_ok}, {"swap_mb", v.swap_mb},     {"needs_swap", v.needs_swap},
                {"all_ok", v.all_ok}};
}

ProbeOutputs run_probes(SshSession& session) {
    auto probe = [&](const char* command) {
        auto output = run_remote(session, command);
        return output ? std::move(output).value() : std::string();
    };
    ProbeOutputs p;
    // Members are filled one statement at a time so the probes run in order.
    p.pretty_name = probe(kProbeCommands[0]);
    p.os_id = probe(kProbeCommands[1]);
    p.arch = probe(kProbeCommands[2]);
    p.cpu_cores = probe(kProbeCommands[3]);
    p.ram_mb = probe(kProbeCommands[4]);
    p.disk_gb = probe(kProbeCommands[5]);
    p.swap_mb = probe(kProbeCommands[6]);
    return p;
}

}  // namespace kx::installer
