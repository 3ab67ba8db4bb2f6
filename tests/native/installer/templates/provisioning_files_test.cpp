// The provisioning files as texts, and the update worker run in a sandbox.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string_view>
#include <vector>

#include "installer/templates/provisioning_files.hpp"
#include "support/install_sandbox_process.hpp"
#include "support/text_shape.hpp"

namespace kx::installer::templates {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(ProvisioningFiles, EnvFileHasEightLinesEndingWithALineFeed) {
    const std::string env = env_file("DbPass24", "TokenSecret64");
    EXPECT_EQ(env,
              "DATABASE_URL=postgres://korvane:DbPass24@localhost/korvane\nHOST=0.0.0.0\nPORT=8443\n"
              "JWT_SECRET=TokenSecret64\nKORVANE_DATA_DIR=/var/lib/korvane\nLOG_RETENTION_DAYS=90\n"
              "SCREENSHOT_RETENTION_DAYS=90\nSCREENSHOT_STORAGE=local\n");
    EXPECT_EQ(lines_of(env).size(), 8u);
}

TEST(ProvisioningFiles, ServiceUnitHasFifteenLinesWithTwoEmptyOnes) {
    ASSERT_EQ(kServiceUnitLines.size(), 15u);
    EXPECT_EQ(kServiceUnitLines[0], "[Unit]");
    EXPECT_EQ(kServiceUnitLines[3], "");
    EXPECT_EQ(kServiceUnitLines[9], "ExecStart=/opt/korvane/korvane-server");
    EXPECT_EQ(kServiceUnitLines[12], "");
    EXPECT_EQ(kServiceUnitLines[14], "WantedBy=multi-user.target");
}

TEST(ProvisioningFiles, SudoersRuleAllowsExactlySixCommands) {
    const std::string_view head = "korvane ALL=(root) NOPASSWD: ";
    ASSERT_TRUE(kSudoersRule.starts_with(head)) << kSudoersRule;
    std::vector<std::string_view> allowed;
    for (std::string_view rest = kSudoersRule.substr(head.size());;) {
        const auto comma = rest.find(", ");
        allowed.push_back(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 2);
    }
    EXPECT_EQ(allowed, (std::vector<std::string_view>{
                           "/bin/systemctl stop korvane",
                           "/bin/systemctl start korvane",
                           "/bin/systemctl restart korvane",
                           "/usr/bin/install -m 0755 -o korvane -g korvane /tmp/korvane-server-new "
                           "/opt/korvane/korvane-server",
                           "/usr/bin/install -m 0755 -o korvane -g korvane /opt/korvane/korvane-server.bak "
                           "/opt/korvane/korvane-server",
                           "/usr/bin/cp -a /opt/korvane/korvane-server /opt/korvane/korvane-server.bak",
                       }));
    EXPECT_EQ(kSudoersRule.find('\n'), std::string_view::npos);
    EXPECT_EQ(kKillModeDropIn, "[Service]\nKillMode=process\n");
}

// Runs the update worker as /opt/korvane/update.sh in a private mount
// namespace (tmpfs /opt, /tmp from the test folder, an account file with the
// service user), with stand-ins for sudo, systemctl, curl and sleep.
class UpdateWorkerSandbox {
public:
    // Not below /tmp, which the worker's namespace replaces.
    UpdateWorkerSandbox() : dir_(test::make_temp_dir("/var/tmp", "kx-update-worker-")) {
        for (const char* sub : {"bin", "tmp", "out"}) std::filesystem::create_directories(dir_ / sub);
        std::filesystem::permissions(dir_ / "tmp", std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
        test::write_text(dir_ / "passwd",
                         test::read_text("/etc/passwd") + "korvane:x:60300:60300::/opt/korvane:/usr/sbin/nologin\n");
        test::write_text(dir_ / "group", test::read_text("/etc/group") + "korvane:x:60300:\n");
        standin("sudo", R"(calls() { echo "sudo $*" >>"$KX_DIR/calls.log"; }
calls "$@"
[ "$1" = -n ] && shift
case "$1" in /bin/systemctl) shift; exec systemctl "$@" ;; esac
exec "$@")");
        standin("systemctl", R"(echo "systemctl $*" >>"$KX_DIR/calls.log")");
        standin("curl", R"(echo "curl $*" >>"$KX_DIR/calls.log"
[ -f "$KX_DIR/health" ] || exit 22
cat "$KX_DIR/health")");
        standin("sleep", ":");
    }
    ~UpdateWorkerSandbox() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    void health_answer(const std::string& body) { test::write_text(dir_ / "health", body); }
    // A build that prints "korvane-server <version>" for --version.
    static std::string build(const std::string& version) {
        return "#!/bin/sh\necho 'korvane-server " + version + "'\n";
    }
    void stage(const std::string& content) { put(dir_ / "tmp" / "korvane-server-new", content); }
    void installed(const std::string& content) { put(dir_ / "installed", content); }

    // Runs the worker with `args`; returns its exit status.
    int run(const std::string& args = "") {
        const std::string script = R"(
            d=$1
            mount -t tmpfs kx-update-worker /opt
            mount --bind "$d/tmp" /tmp
            mount --bind "$d/passwd" /etc/passwd
            mount --bind "$d/group" /etc/group
            mkdir -p /opt/korvane
            cp "$d/update.sh" /opt/korvane/update.sh
            [ -f "$d/installed" ] && install -m 0755 "$d/installed" /opt/korvane/korvane-server
            set +e
            KX_DIR=$d PATH="$d/bin:$PATH" bash /opt/korvane/update.sh )" +
                                   args + R"( 2>"$d/stderr"
            status=$?
            cp -a /opt/korvane/. "$d/out/"
            exit $status)";
        test::write_text(dir_ / "update.sh", std::string(kUpdateScript));
        auto result = test::run_process({"unshare", "--mount", "--propagation", "private", "--", "/bin/sh", "-ec",
                                         script, "update-worker", dir_.string()});
        output_ = result.output;
        return result.exit_status;
    }

    std::string after(const std::string& name) const { return test::read_text(dir_ / "out" / name); }
    bool exists_after(const std::string& name) const { return std::filesystem::exists(dir_ / "out" / name); }
    // The worker's log, and what the sandbox itself printed.
    std::string log() const { return test::read_text(dir_ / "tmp" / "korvane-update.log") + output_; }
    std::string calls() const { return test::read_text(dir_ / "calls.log"); }
    bool staged() const { return std::filesystem::exists(dir_ / "tmp" / "korvane-server-new"); }
    const std::filesystem::path& dir() const { return dir_; }

private:
    void standin(const std::string& name, const std::string& body) {
        put(dir_ / "bin" / name, "#!/bin/bash\n" + body + "\n");
    }
    static void put(const std::filesystem::path& file, const std::string& content) {
        test::write_text(file, content);
        std::filesystem::permissions(file, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                               std::filesystem::perms::group_exec |
                                               std::filesystem::perms::others_read |
                                               std::filesystem::perms::others_exec);
    }

    std::filesystem::path dir_;
    std::string output_;
};

TEST(UpdateWorker, InstallsAHealthyBuildAndRemovesTheStagingFile) {
    UpdateWorkerSandbox box;
    box.installed(UpdateWorkerSandbox::build("1.0.0"));
    box.stage(UpdateWorkerSandbox::build("2.0.0"));
    box.health_answer("{\"status\":\"ok\"}");
    EXPECT_EQ(box.run(), 0) << box.log();
    EXPECT_FALSE(box.staged());
    EXPECT_EQ(box.after("korvane-server"), UpdateWorkerSandbox::build("2.0.0"));
    EXPECT_EQ(box.after("korvane-server.bak"), UpdateWorkerSandbox::build("1.0.0"));
    const std::string log = box.log();
    EXPECT_TRUE(test::has_shape(std::string_view(log).substr(0, 37), "[####-##-## ##:##:##] update starting")) << log;
    EXPECT_NE(log.find("] update starting: new_bin=/tmp/korvane-server-new\n"), std::string::npos);
    EXPECT_NE(log.find("] new binary reports version: 2.0.0\n"), std::string::npos);
    EXPECT_NE(log.find("] health check passed (attempt 1)\n"), std::string::npos);
    EXPECT_NE(log.find("] update SUCCESS: 2.0.0\n"), std::string::npos);
    EXPECT_EQ(box.calls(),
              "sudo -n /usr/bin/cp -a /opt/korvane/korvane-server /opt/korvane/korvane-server.bak\n"
              "sudo -n /bin/systemctl stop korvane\nsystemctl stop korvane\n"
              "sudo -n /usr/bin/install -m 0755 -o korvane -g korvane /tmp/korvane-server-new "
              "/opt/korvane/korvane-server\n"
              "sudo -n /bin/systemctl start korvane\nsystemctl start korvane\n"
              "curl -sfk https://localhost:8443/api/health\n");
}

TEST(UpdateWorker, AnyHealthAnswerContainingOkPasses) {
    UpdateWorkerSandbox box;
    box.stage(UpdateWorkerSandbox::build("2.0.0"));
    box.health_answer("looks okay");
    EXPECT_EQ(box.run(), 0) << box.log();
}

TEST(UpdateWorker, RollsBackWhenTheNewBuildNeverAnswers) {
    UpdateWorkerSandbox box;
    box.installed(UpdateWorkerSandbox::build("1.0.0"));
    box.stage(UpdateWorkerSandbox::build("2.0.0"));
    EXPECT_EQ(box.run(), 2) << box.log();
    EXPECT_EQ(box.after("korvane-server"), UpdateWorkerSandbox::build("1.0.0"));
    EXPECT_NE(box.log().find("] FAIL: new binary failed health check -- rolling back to "
                             "/opt/korvane/korvane-server.bak\n"),
              std::string::npos);
    EXPECT_NE(box.log().find("] restored previous binary\n"), std::string::npos);
    const std::string calls = box.calls();
    std::size_t probes = 0;
    for (auto at = calls.find("curl -sfk "); at != std::string::npos; at = calls.find("curl -sfk ", at + 1)) ++probes;
    EXPECT_EQ(probes, 10u);
    const std::string rollback =
        "sudo -n /bin/systemctl stop korvane\nsystemctl stop korvane\n"
        "sudo -n /usr/bin/install -m 0755 -o korvane -g korvane /opt/korvane/korvane-server.bak "
        "/opt/korvane/korvane-server\nsudo -n /bin/systemctl start korvane\nsystemctl start korvane\n";
    ASSERT_GE(calls.size(), rollback.size());
    EXPECT_EQ(calls.substr(calls.size() - rollback.size()), rollback);
}

TEST(UpdateWorker, ExitsThreeWithoutABackup) {
    UpdateWorkerSandbox box;
    box.stage(UpdateWorkerSandbox::build("2.0.0"));
    EXPECT_EQ(box.run(), 3) << box.log();
    EXPECT_NE(box.log().find("] no backup to restore from\n"), std::string::npos);
}

TEST(UpdateWorker, ExitsOneWhenTheNewBuildIsMissingOrSilent) {
    {
        UpdateWorkerSandbox box;
        box.installed(UpdateWorkerSandbox::build("1.0.0"));
        EXPECT_EQ(box.run("/tmp/does-not-exist"), 1);
        EXPECT_NE(box.log().find("] FATAL: new binary not found at /tmp/does-not-exist\n"), std::string::npos);
        EXPECT_EQ(box.calls(), "");
        EXPECT_EQ(box.after("korvane-server"), UpdateWorkerSandbox::build("1.0.0"));
    }
    {
        UpdateWorkerSandbox box;
        box.stage("#!/bin/sh\nexit 0\n");
        EXPECT_EQ(box.run(), 1);
        EXPECT_NE(box.log().find("] FATAL: new binary did not report --version; aborting\n"), std::string::npos);
        EXPECT_TRUE(box.staged());
    }
}

}  // namespace
}  // namespace kx::installer::templates
