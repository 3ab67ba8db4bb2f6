#include "installer/requirements/server_validation.hpp"

#include <sched.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "installer/installer_commands.hpp"
#include "support/ssh_server.hpp"

namespace kx::installer {
namespace {

// A machine that meets every requirement, as the probes print it.
ProbeOutputs good_machine() {
    // The values are positional and must follow the member order of ProbeOutputs: pretty name, id,
    // architecture, cores, RAM, disk and swap. The trailing newlines are kept because the
    // evaluation has to trim them.
    return {"Debian GNU/Linux 12 (bookworm)\n", "debian\n", "x86_64\n", "4\n", "7936\n", "80\n", "1023\n"};
}

// The whole trimmed text must be decimal digits with at most one leading plus. Anything else reads
// as zero, and so does a value above the given maximum: 4294967296 is one past the 32-bit limit
// and gives 0, neither wrapped nor clamped. The text of a failed command also reads as zero, so a
// probe that did not work fails its requirement instead of passing by accident.
TEST(ProbeNumber, ReadsTrimmedUnsignedDecimalsElseZero) {
    constexpr auto u32 = std::numeric_limits<std::uint32_t>::max();
    constexpr auto u64 = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        const char* output;
        std::uint64_t max;
        std::uint64_t value;
    };
    const Case cases[] = {
        {"4\n", u32, 4},
        {"  1800 \r\n", u64, 1800},
        {"+15", u64, 15},
        {"007", u64, 7},
        {"4294967295", u32, 4294967295u},
        {"4294967296", u32, 0},
        {"18446744073709551615", u64, u64},
        {"18446744073709551616", u64, 0},
        {"", u64, 0},
        {"\n", u64, 0},
        {"+", u64, 0},
        {"-", u64, 0},
        {"-5", u64, 0},
        {"++5", u64, 0},
        {"1 2", u64, 0},
        {"15G", u64, 0},
        {"1.5", u64, 0},
        {"[exit 127] bash: line 1: nproc: command not found\n", u32, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_probe_number(c.output, c.max), c.value) << '"' << c.output << '"';
}

TEST(ServerValidationVerdicts, GoodMachinePassesEveryTest) {
    auto v = evaluate_probes(good_machine());
    EXPECT_EQ(v.os_name, "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(v.arch, "x86_64");
    EXPECT_EQ(v.cpu_cores, 4u);
    EXPECT_EQ(v.ram_mb, 7936u);
    EXPECT_EQ(v.disk_gb, 80u);
    EXPECT_EQ(v.swap_mb, 1023u);
    EXPECT_TRUE(v.os_ok && v.arch_ok && v.cpu_ok && v.ram_ok && v.disk_ok && v.all_ok);
    EXPECT_FALSE(v.needs_swap);
}

TEST(ServerValidationVerdicts, ThresholdsAndProbeOutputs) {
    struct Case {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*change)(ProbeOutputs&);
        // Names the one verdict a case is about, read below through a member pointer.
        bool ServerValidation::*verdict;
        bool expected;
    };
    using V = ServerValidation;
    // The limits themselves pass: 2 cores, 1800 MiB and 15 GB are accepted, while 1, 1799 and 14
    // are not. The system is judged by its id alone, trimmed but compared exactly, so capitals or
    // left-over quotes fail and the release number plays no part.
    const Case cases[] = {
        {"ubuntu", [](ProbeOutputs& p) { p.os_id = "ubuntu\n"; }, &V::os_ok, true},
        {"Debian 11 by its id alone", [](ProbeOutputs& p) { p.pretty_name = "Debian GNU/Linux 11 (bullseye)"; },
         &V::os_ok, true},
        {"DEBIAN in capitals", [](ProbeOutputs& p) { p.os_id = "DEBIAN"; }, &V::os_ok, false},
        {"quoted id", [](ProbeOutputs& p) { p.os_id = "\"debian\""; }, &V::os_ok, false},
        {"other distribution", [](ProbeOutputs& p) { p.os_id = "fedora"; }, &V::os_ok, false},
        {"no os-release", [](ProbeOutputs& p) { p.pretty_name = p.os_id = ""; }, &V::os_ok, false},
        {"aarch64", [](ProbeOutputs& p) { p.arch = "aarch64\n"; }, &V::arch_ok, true},
        {"armv7l", [](ProbeOutputs& p) { p.arch = "armv7l\n"; }, &V::arch_ok, false},
        {"2 cores", [](ProbeOutputs& p) { p.cpu_cores = "2"; }, &V::cpu_ok, true},
        {"1 core", [](ProbeOutputs& p) { p.cpu_cores = "1"; }, &V::cpu_ok, false},
        {"nproc missing", [](ProbeOutputs& p) { p.cpu_cores = "[exit 127] nproc: command not found\n"; }, &V::cpu_ok,
         false},
        {"1900 MiB", [](ProbeOutputs& p) { p.ram_mb = "1900"; }, &V::ram_ok, true},
        {"1800 MiB", [](ProbeOutputs& p) { p.ram_mb = "1800"; }, &V::ram_ok, true},
        {"1799 MiB", [](ProbeOutputs& p) { p.ram_mb = "1799"; }, &V::ram_ok, false},
        {"15 GB", [](ProbeOutputs& p) { p.disk_gb = "15\n"; }, &V::disk_ok, true},
        {"14 GB", [](ProbeOutputs& p) { p.disk_gb = "14\n"; }, &V::disk_ok, false},
        {"disk unreadable", [](ProbeOutputs& p) { p.disk_gb = "15G"; }, &V::disk_ok, false},
    };
    for (const auto& c : cases) {
        auto probes = good_machine();
        c.change(probes);
        auto v = evaluate_probes(probes);
        EXPECT_EQ(v.*c.verdict, c.expected) << c.name;
        // Checked for every case, so that a single failing verdict is enough to fail the machine
        // as a whole.
        EXPECT_EQ(v.all_ok, v.os_ok && v.arch_ok && v.cpu_ok && v.ram_ok && v.disk_ok) << c.name;
    }
}

// Swap is needed when RAM is below 4000 and swap is below 1000, both at once. So 3999 with 999
// needs it, while 4000 with 0 and 3999 with 1000 do not. An empty probe reads as zero and counts
// as too little.
TEST(ServerValidationVerdicts, SwapIsNeededOnSmallMachinesWithoutEnoughSwap) {
    struct Case {
        const char* ram_mb;
        const char* swap_mb;
        bool needs_swap;
    };
    const Case cases[] = {
        {"8000", "0", false}, {"3000", "2048", false}, {"3000", "0", true}, {"3999", "999", true},
        {"4000", "0", false}, {"3999", "1000", false}, {"3000", "", true},  {"", "", true},
    };
    for (const auto& c : cases) {
        auto probes = good_machine();
        probes.ram_mb = c.ram_mb;
        probes.swap_mb = c.swap_mb;
        EXPECT_EQ(evaluate_probes(probes).needs_swap, c.needs_swap) << c.ram_mb << " MiB, " << c.swap_mb << " swap";
    }
}

// With no probe output at all the machine is refused, and since zero RAM and zero swap lie below
// both swap limits, swap is reported as needed too.
TEST(ServerValidationVerdicts, EmptyProbesGiveEmptyTextsAndZeros) {
    auto v = evaluate_probes({});
    EXPECT_EQ(v.os_name, "");
    EXPECT_EQ(v.arch, "");
    EXPECT_EQ(v.cpu_cores, 0u);
    EXPECT_EQ(v.ram_mb, 0u);
    EXPECT_FALSE(v.all_ok);
    EXPECT_TRUE(v.needs_swap);
}

TEST(ServerValidationVerdicts, NeedingSwapDoesNotFailTheMachine) {
    auto probes = good_machine();
    // 2048 lies between the 1800 that RAM must reach and the 4000 below which swap is wanted, so
    // the two rules give different answers.
    probes.ram_mb = "2048";
    probes.swap_mb = "0";
    auto v = evaluate_probes(probes);
    EXPECT_TRUE(v.needs_swap);
    EXPECT_TRUE(v.all_ok);
}

TEST(ServerValidationJson, UsesTheRecordMemberNames) {
    auto json = to_json(evaluate_probes(good_machine()));
    const char* expected = R"json({
        "os_name": "Debian GNU/Linux 12 (bookworm)", "os_ok": true,
        "arch": "x86_64", "arch_ok": true,
        "cpu_cores": 4, "cpu_ok": true,
        "ram_mb": 7936, "ram_ok": true,
        "disk_gb": 80, "disk_ok": true,
        "swap_mb": 1023, "needs_swap": false,
        "all_ok": true})json";
    // Parsed values are compared, so member order and spacing do not matter here.
    EXPECT_EQ(json, Json::parse(expected));
    // Signed and unsigned integers of the same value compare equal in Json, so the stored type
    // needs a check of its own.
    EXPECT_TRUE(json["cpu_cores"].is_number_unsigned());
}

// Adds nothing to the server fixture and only gives these tests a suite name of their own.
class ValidateServerTest : public test::SshServerTest {};

TEST_F(ValidateServerTest, ProbesTheRealMachine) {
    auto result = ssh_validate_server(ctx_.context, "127.0.0.1", server().port(), test::SshServer::kUser,
                                      test::SshServer::kPassword, "");
    ASSERT_TRUE(result.ok()) << result.error_text();
    const Json& v = *result;
    // The test server runs on this machine: its answers are this machine's.
    auto release = test::file_contents("/etc/os-release");
    EXPECT_NE(release.find("PRETTY_NAME=\"" + v["os_name"].get<std::string>() + "\""), std::string::npos);
    // nproc counts the processors its process may run on; the SSH session
    // inherits this process's affinity through the test server.
    cpu_set_t allowed;
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_EQ(v["cpu_cores"].get<int>(), CPU_COUNT(&allowed));
    EXPECT_GT(v["ram_mb"].get<std::uint64_t>(), 0u);
    EXPECT_GT(v["disk_gb"].get<std::uint64_t>(), 0u);
    EXPECT_EQ(v["all_ok"].get<bool>(), v["os_ok"].get<bool>() && v["arch_ok"].get<bool>() && v["cpu_ok"].get<bool>() &&
                                           v["ram_ok"].get<bool>() && v["disk_ok"].get<bool>());
    std::vector<std::string> members;
    for (const auto& [name, value] : v.items()) members.push_back(name);
    EXPECT_EQ(members,
              (std::vector<std::string>{"all_ok", "arch", "arch_ok", "cpu_cores", "cpu_ok", "disk_gb", "disk_ok",
                                        "needs_swap", "os_name", "os_ok", "ram_mb", "ram_ok", "swap_mb"}));
}

// A machine that misses a requirement is still a successful result with all_ok false. A login that
// fails leaves nothing to evaluate and is returned as an error.
TEST_F(ValidateServerTest, OnlyConnectionFailuresAreErrors) {
    auto result = ssh_validate_server(ctx_.context, "127.0.0.1", server().port(), test::SshServer::kUser, "wrong", "");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error_text(), "Password auth failed: [Session(-18)] Authentication failed (username/password)");
}

}  // namespace
}  // namespace kx::installer
