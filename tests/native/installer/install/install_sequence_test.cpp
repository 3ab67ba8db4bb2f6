// Whole installations against the sandboxed machine over real SSH, with the
// server build and the signed manifest on the local release site.
#include <gtest/gtest.h>

#include <sodium.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include <algorithm>

#include "installer/install/install_sequence.hpp"
#include "installer/install/server_identity.hpp"
#include "installer/templates/provisioning_files.hpp"
#include "support/install_sandbox.hpp"
#include "support/install_sandbox_events.hpp"
#include "support/release_site_server.hpp"
#include "support/text_shape.hpp"

namespace kx::installer {
namespace {

using test::InstallSandbox;
using test::RecordingEvents;
using test::ReleaseSiteServer;

// The build is a runnable shell script rather than arbitrary bytes, because step 7's final log
// must contain the line that it prints. FullRunProvisionsTheMachine expects that line right after
// "sha256 verified", so the version text here and there must change together.
const std::string kBuild = "#!/bin/sh\necho 'korvane-server 1.4.2 (sandbox)'\n";
const std::string kBuildName = "korvane-server-linux-x64";

// The text between the first `before` and the next `after`; empty when either is missing.
std::string text_between(const std::string& text, std::string_view before, std::string_view after) {
    const auto start = text.find(before);
    if (start == std::string::npos) return {};
    const auto from = start + before.size();
    const auto end = text.find(after, from);
    return end == std::string::npos ? std::string() : text.substr(from, end - from);
}

// The part of a file's metadata that the tests compare: permission bits without the file type, and
// the numeric owner.
struct Stat {
    unsigned mode;
    unsigned uid;
};
// Follows symbolic links, unlike machine_state, which uses lstat. The mask 07777 drops the file
// type but keeps the setuid, setgid and sticky bits, so a regular file with st_mode 0100600 gives
// 0600. If stat fails, the expectation fails but the function still returns, with mode 0 and uid 0
// from the zeroed struct.
Stat stat_of(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return {st.st_mode & 07777u, st.st_uid};
}

// Joins step and label, as in "7 SHA-256 mismatch", so one comparison checks both the text of an
// event and the step it was sent under.
std::string label_of(const Json& event) {
    return std::to_string(event["step"].get<unsigned>()) + " " + event["label"].get<std::string>();
}
std::vector<std::string> labels(const std::vector<Json>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(label_of(e));
    return out;
}

// The architecture is read from the host at run time because the expected summary contains it; a
// fixed "x86_64" would tie the tests to one kind of host.
std::string machine_arch() {
    utsname u{};
    uname(&u);
    return u.machine;
}

// The defaults are the values that the sandbox reports when a test sets nothing. A test that
// changes a setting passes the same value here, so summary("4", "3000") goes with ram_mb set to
// "3000" and leaves disk at 40 GB and swap at 0.
std::string summary(const std::string& cpu = "4", const std::string& ram = "8000", const std::string& disk = "40",
                    const std::string& swap = "0") {
    return "OS: Debian GNU/Linux 12 (bookworm) (OK)\nArch: " + machine_arch() + "\nCPU: " + cpu +
           " cores\nRAM: " + ram + " MB\nDisk: " + disk + " GB free\nSwap: " + swap + " MB";
}

// Every event of a run: total 12, steps never decreasing, "done" only on the
// last one, key and password only on a successful last one.
void expect_well_formed(const std::vector<Json>& events) {
    // ASSERT leaves this helper only, not the test that called it. Tests that go on to index the
    // events therefore check emptiness or size themselves.
    ASSERT_FALSE(events.empty());
    unsigned step = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Json& e = events[i];
        SCOPED_TRACE(e.dump());
        EXPECT_EQ(e["total"], 12);
        // Equal steps are allowed because a step normally sends a starting and a finishing event.
        // Gaps are allowed too: a run without hardening goes from step 10 to step 12.
        EXPECT_GE(e["step"].get<unsigned>(), step);
        step = e["step"].get<unsigned>();
        const bool last = i + 1 == events.size();
        EXPECT_EQ(e["done"].get<bool>(), last);
        // An error has to be the final event, so a problem that the run survives, such as the
        // health check running out of attempts, must be reported with error false.
        if (e["error"].get<bool>()) {
            EXPECT_TRUE(last);
        }
        const bool success_end = last && !e["error"].get<bool>();
        // Both fields must be empty exactly when the event is not a successful end. The comparison
        // works in both directions: it catches a secret sent too early or with a failure, and a
        // missing one at the end.
        EXPECT_EQ(e["connection_key"].get<std::string>().empty(), !success_end);
        EXPECT_EQ(e["admin_password"].get<std::string>().empty(), !success_end);
    }
}

// Fixture for whole runs. The release site is shared by the tests of a suite, while the manifest
// is published again and the machine rebuilt before each test, so a test may tamper with either
// one without affecting the next.
class InstallTest : public ::testing::Test {
protected:
    // The parameterized fixtures below inherit these two functions and the one static pointer.
    // GoogleTest runs suites one after another, so each suite creates its own server here once the
    // previous suite's has been deleted.
    static void SetUpTestSuite() { site_ = new ReleaseSiteServer(); }
    static void TearDownTestSuite() {
        delete site_;
        site_ = nullptr;
    }

    void SetUp() override {
        digest_ = site_->publish_build(kBuildName, kBuild);
        // digest_ has to be set first, since the signed manifest carries it. Publishing before
        // each test also replaces whatever manifest the previous test left on the shared site.
        publish_manifest(digest_, site_->downloads_base() + kBuildName);
        new_sandbox();
    }

    // A fresh machine (one at a time) that reports Debian 12.
    void new_sandbox() {
        // Assigning the new pointer directly would construct the second sandbox while the first
        // still existed; the explicit reset destroys the old one first.
        sandbox_.reset();
        sandbox_ = std::make_unique<InstallSandbox>(site_->certificate_pem());
        sandbox_->write("/etc/os-release",
                        "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nID=debian\n");
    }

    // The digest and the URL are separate arguments so that a test can publish a correctly signed
    // manifest that does not fit the served file. The signature is made over the final values;
    // changing the JSON afterwards invalidates it, which
    // ManifestFailureSendsNoEventAndTouchesNothing relies on.
    static void publish_manifest(const std::string& sha256, const std::string& url) {
        Json manifest = {{"server", {{"linux-x64", {{"version", "1.4.2"}, {"sha256", sha256}, {"url", url}}}}}};
        site_->put("manifest.json", site_->sign(manifest).dump(2));
    }

    static InstallOptions no_wait() {
        // The callable does nothing, so no real time passes in it. The seconds that the tests
        // expect follow the attempt number instead, 3 for each attempt: "Verified after 3s" on the
        // first and "9s" on the third.
        return InstallOptions{[] {}};
    }

    // One run on the test's thread, from the manifest on the site.
    std::vector<Json> install(const SshTarget& target) {
        // The manifest is loaded again for each run, so a test that publishes another one before
        // calling install gets that one.
        auto release = load_server_release(site_->site());
        // ASSERT macros can be used only in functions returning void, so a failed load is recorded
        // with EXPECT and the caller receives an empty vector.
        EXPECT_TRUE(release.ok()) << release.error_text();
        if (!release) return {};
        RecordingEvents events;
        run_install(events, target, *release, no_wait());
        auto all = events.events();
        // Checking here gives each test that uses install the general event rules, and the tests
        // themselves need to look only at what is special to their run.
        expect_well_formed(all);
        return all;
    }
    std::vector<Json> install() { return install(sandbox_->target()); }

    // Compares whole call lines, with no prefix or substring search. A line is the command name
    // and its arguments joined by spaces, after the remote shell has removed the quotes.
    bool called(const std::string& line) const {
        auto calls = sandbox_->calls();
        return std::find(calls.begin(), calls.end(), line) != calls.end();
    }

    static ReleaseSiteServer* site_;
    std::string digest_;
    std::unique_ptr<InstallSandbox> sandbox_;
};
ReleaseSiteServer* InstallTest::site_ = nullptr;

TEST_F(InstallTest, FullRunProvisionsTheMachine) {
    // Through the command's own path: manifest stage, then a thread of its
    // own. The sink outlives the detached run.
    static auto& events = *new RecordingEvents();
    ASSERT_TRUE(start_install(events, sandbox_->target(), site_->site(), no_wait()).ok());
    const auto all = events.wait_done();
    expect_well_formed(all);

    EXPECT_EQ(labels(all), (std::vector<std::string>{"1 Connecting to server...",
                                                     "1 Connected",
                                                     "2 Validating server requirements...",
                                                     "2 Server validated",
                                                     "3 Updating system packages...",
                                                     "3 System updated",
                                                     "4 Installing dependencies...",
                                                     "4 Dependencies installed",
                                                     "5 Configuring PostgreSQL...",
                                                     "5 PostgreSQL configured",
                                                     "6 Creating system user...",
                                                     "6 System user created",
                                                     "7 Downloading server binary...",
                                                     "7 Downloading server binary...",
                                                     "7 Binary installed",
                                                     "8 Generating security keys...",
                                                     "8 Keys generated",
                                                     "9 Configuring systemd service...",
                                                     "9 Configuring auto-updater...",
                                                     "9 Service running",
                                                     "10 Securing server...",
                                                     "10 Server secured",
                                                     "11 Hardening installation...",
                                                     "11 Installation hardened",
                                                     "12 Installation complete!"}));
    const std::string port = std::to_string(sandbox_->port());
    EXPECT_EQ(all[0]["log"], "127.0.0.1:" + port + " (password)");
    EXPECT_EQ(all[1]["log"], "SSH connection established");
    EXPECT_EQ(all[3]["log"], summary());
    EXPECT_EQ(all[9]["log"], "Database 'korvane' ready");
    EXPECT_EQ(all[13]["log"], "Version 1.4.2 (signed manifest)\nURL: " + site_->downloads_base() + kBuildName);
    EXPECT_EQ(all[14]["log"], "sha256 verified\nkorvane-server 1.4.2 (sandbox)");
    EXPECT_EQ(all[19]["log"], "Verified after 3s: {\"status\":\"ok\",\"version\":\"1.4.2\"}");
    EXPECT_EQ(all[21]["log"], "Firewall configured");
    EXPECT_EQ(all[23]["log"].get<std::string>().rfind("Source removed, permissions locked. /opt/korvane contents:\n"
                                                      "total ",
                                                      0),
              0u);
    EXPECT_EQ(all[24]["log"], "Server running at https://127.0.0.1:8443");

    // The connection key and the first admin password.
    const std::string key = all[24]["connection_key"];
    ASSERT_EQ(key.rfind("KVX-", 0), 0u);
    std::string decoded(key.size(), '\0');
    std::size_t length = 0;
    ASSERT_EQ(sodium_base642bin(reinterpret_cast<unsigned char*>(decoded.data()), decoded.size(), key.data() + 4,
                                key.size() - 4, nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL),
              0);
    const Json body = Json::parse(decoded.substr(0, length));
    EXPECT_EQ(body["port"], 8443);
    EXPECT_EQ(body["server_url"], "127.0.0.1");
    EXPECT_TRUE(test::is_uuid_v4(body["server_id"].get<std::string>())) << body["server_id"];
    EXPECT_TRUE(test::is_rfc3339_utc(body["created_at"].get<std::string>())) << body["created_at"];
    EXPECT_TRUE(test::is_drawn_from(all[24]["admin_password"].get<std::string>(), kSecretAlphabet, 16));

    // The server configuration: created 0600, owned by the service user.
    const std::string env = test::read_text(sandbox_->path("/opt/korvane/.env"));
    const std::string password = text_between(env, "DATABASE_URL=postgres://korvane:", "@");
    const std::string token_secret = text_between(env, "\nJWT_SECRET=", "\n");
    EXPECT_TRUE(test::is_drawn_from(password, kSecretAlphabet, 24)) << env;
    EXPECT_TRUE(test::is_drawn_from(token_secret, kSecretAlphabet, 64)) << env;
    EXPECT_EQ(env, "DATABASE_URL=postgres://korvane:" + password +
                       "@localhost/korvane\nHOST=0.0.0.0\nPORT=8443\nJWT_SECRET=" + token_secret +
                       "\nKORVANE_DATA_DIR=/var/lib/korvane\nLOG_RETENTION_DAYS=90\nSCREENSHOT_RETENTION_DAYS=90\n"
                       "SCREENSHOT_STORAGE=local\n");
    EXPECT_EQ(stat_of(sandbox_->path("/opt/korvane/.env")).mode, 0600u);
    EXPECT_EQ(stat_of(sandbox_->path("/opt/korvane/.env")).uid, InstallSandbox::kServiceUid);
    EXPECT_TRUE(
        called("psql -c DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = 'korvane') "
               "THEN CREATE ROLE korvane LOGIN PASSWORD '" +
               password + "'; ELSE ALTER ROLE korvane WITH PASSWORD '" + password + "'; END IF; END $$;"));

    // Service unit, drop-in, sudoers rule, update worker.
    std::string unit;
    for (auto line : templates::kServiceUnitLines) unit.append(line).append("\n");
    EXPECT_EQ(test::read_text(sandbox_->path("/etc/systemd/system/korvane.service")), unit);
    EXPECT_EQ(test::read_text(sandbox_->path("/etc/systemd/system/korvane.service.d/killmode.conf")),
              templates::kKillModeDropIn);
    EXPECT_EQ(test::read_text(sandbox_->path("/etc/sudoers.d/korvane-updater")),
              std::string(templates::kSudoersRule) + "\n");
    EXPECT_EQ(stat_of(sandbox_->path("/etc/sudoers.d/korvane-updater")).mode, 0440u);
    EXPECT_EQ(test::read_text(sandbox_->path("/opt/korvane/update.sh")), templates::kUpdateScript);
    EXPECT_EQ(stat_of(sandbox_->path("/opt/korvane/update.sh")).mode, 0755u);

    // The build, the folders and the hardening.
    EXPECT_EQ(test::read_text(sandbox_->path("/opt/korvane/korvane-server")), kBuild);
    EXPECT_FALSE(std::filesystem::exists(sandbox_->path("/tmp/korvane-server.bin")));
    EXPECT_EQ(stat_of(sandbox_->path("/opt/korvane/korvane-server")).mode, 0700u);
    EXPECT_EQ(stat_of(sandbox_->path("/opt/korvane")).mode, 0700u);
    EXPECT_EQ(stat_of(sandbox_->path("/opt/korvane/update.sh")).uid, InstallSandbox::kServiceUid);
    EXPECT_EQ(stat_of(sandbox_->path("/var/lib/korvane/screenshots")).uid, InstallSandbox::kServiceUid);

    // Packages, services and the firewall with the session's SSH port.
    for (const char* line : {"apt-get update -y -qq", "apt-get upgrade -y -qq",
                             "apt-get install -y -qq postgresql postgresql-contrib ufw curl ca-certificates sudo",
                             "systemctl daemon-reload", "systemctl enable korvane", "systemctl restart korvane",
                             "visudo -c -f /etc/sudoers.d/korvane-updater"}) {
        EXPECT_TRUE(called(line)) << line;
    }
    const auto calls = sandbox_->calls();
    const auto ssh_rule = std::find(calls.begin(), calls.end(), "ufw allow " + port + "/tcp comment SSH");
    ASSERT_NE(ssh_rule, calls.end());
    ASSERT_LE(std::distance(ssh_rule, calls.end()), std::distance(calls.begin(), calls.end()) - 2);
    EXPECT_EQ(*(ssh_rule + 1), "ufw allow 8443/tcp comment KorvaneAPI");
    EXPECT_EQ(*(ssh_rule + 2), "ufw --force enable");
}

// `text` with each generated secret, the run of secret characters after
// "korvane:" or "JWT_SECRET=", written as <secret>.
std::string masked_secrets(std::string_view text) {
    std::string masked;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = i;
        for (std::string_view marker : {"korvane:", "JWT_SECRET="}) {
            if (!text.substr(i).starts_with(marker)) continue;
            const std::size_t secret = i + marker.size();
            const std::size_t past = std::min(text.find_first_not_of(kSecretAlphabet, secret), text.size());
            if (past > secret) {
                masked.append(marker).append("<secret>");
                end = past;
            }
            break;
        }
        if (end > i) {
            i = end;
        } else {
            masked += text[i++];
        }
    }
    return masked;
}

// What an installation leaves on the machine, one line per entry: path,
// type, mode, owner and, for files, the content. The generated secrets of the
// configuration, new on every run, are masked.
std::string machine_state(const InstallSandbox& sandbox) {
    namespace fs = std::filesystem;
    std::string lines;
    auto describe = [&](const fs::path& file, const std::string& shown) {
        struct stat st {};
        if (::lstat(file.c_str(), &st) != 0) {
            lines += shown + " absent\n";
            return;
        }
        lines += shown + " " + std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + ":" +
                 std::to_string(st.st_gid);
        if (S_ISLNK(st.st_mode)) lines += " -> " + fs::read_symlink(file).string();
        if (S_ISREG(st.st_mode)) lines += "\n" + masked_secrets(test::read_text(file));
        lines += "\n";
    };
    for (const char* top : {"/opt/korvane", "/var/lib/korvane", "/etc/systemd/system", "/etc/sudoers.d", "/tmp",
                            "/etc/passwd", "/etc/group", "/etc/fstab"}) {
        const fs::path root = sandbox.path(top);
        describe(root, top);
        if (!fs::is_directory(fs::symlink_status(root))) continue;
        std::vector<fs::path> entries;
        for (const auto& entry : fs::recursive_directory_iterator(root)) entries.push_back(entry.path());
        std::sort(entries.begin(), entries.end());
        for (const auto& entry : entries) describe(entry, top + ("/" + fs::relative(entry, root).string()));
    }
    return lines;
}

TEST_F(InstallTest, ASecondInstallationSucceedsAndChangesNothing) {
    sandbox_->set("ram_mb", "3000");  // the first run adds swap, the second finds it
    const auto first = install();
    ASSERT_EQ(label_of(first.back()), "12 Installation complete!");
    const std::string after_first = machine_state(*sandbox_);

    const auto second = install();
    auto expected = labels(first);
    // With 3000 MB the first run sends "Creating swap..." between "Validating server
    // requirements..." and "Server validated", at index 3. Removing that one label gives the list
    // for the second run, where the swap is already there.
    ASSERT_EQ(expected[3], "2 Creating swap...");
    expected.erase(expected.begin() + 3);
    EXPECT_EQ(labels(second), expected);
    EXPECT_FALSE(second.back()["error"].get<bool>());
    EXPECT_EQ(machine_state(*sandbox_), after_first);

    // One service user, one database, and the role has the password of the
    // configuration now in place.
    const auto calls = sandbox_->calls();
    // The calls cover both runs, so a count of 1 means that the second run found the user and the
    // database and did not create them again.
    auto count = [&](const std::string& start) {
        return std::count_if(calls.begin(), calls.end(),
                             [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    };
    EXPECT_EQ(count("useradd "), 1);
    EXPECT_EQ(count("psql -c CREATE DATABASE korvane "), 1);
    std::vector<std::string> databases;
    for (const auto& entry : std::filesystem::directory_iterator(sandbox_->state("postgres/databases")))
        databases.push_back(entry.path().filename().string());
    EXPECT_EQ(databases, std::vector<std::string>{"korvane"});
    const std::string env = test::read_text(sandbox_->path("/opt/korvane/.env"));
    const std::string role_password = test::read_text(sandbox_->state("postgres/roles/korvane"));
    // The second run generated a new password, which the masked comparison above cannot see.
    // Reading the role's stored password shows that the database and the configuration changed
    // together.
    EXPECT_EQ(env.rfind("DATABASE_URL=postgres://korvane:" + role_password + "@localhost/korvane\n", 0), 0u) << env;
}

TEST_F(InstallTest, AReinstallNeverFollowsPlantedLinks) {
    ASSERT_EQ(label_of(install().back()), "12 Installation complete!");
    // What a compromised service (or, in /tmp, any local user) could point at
    // a system file before the next installation.
    const std::vector<std::string> planted = {"/opt/korvane/.env", "/opt/korvane/update.sh",
                                              "/opt/korvane/korvane-server", "/tmp/korvane-server.bin"};
    // Gives each planted link its own target, so a failure shows which link was followed.
    const auto system_file = [](std::size_t i) { return "/etc/kx-system-file-" + std::to_string(i); };
    for (std::size_t i = 0; i < planted.size(); ++i) {
        sandbox_->write(system_file(i), "system file " + std::to_string(i) + "\n");
        std::filesystem::permissions(sandbox_->path(system_file(i)), std::filesystem::perms(0644));
        // The downloaded file in /tmp is already gone after a finished run; remove simply returns
        // false for a missing path.
        std::filesystem::remove(sandbox_->path(planted[i]));
        // The target is the path as the machine sees it, not the sandbox path on the host.
        // Following the link from the test process would reach the host's /etc, so the checks
        // below use lstat and symlink_status.
        std::filesystem::create_symlink(system_file(i), sandbox_->path(planted[i]));
    }
    std::string untouched;
    for (std::size_t i = 0; i < planted.size(); ++i) {
        // 33188 is octal 0100644, a regular file with mode 0644, and 0:0 is root as owner and
        // group. Any write, chmod or chown through a link would change this text.
        untouched += system_file(i) + " 33188 0:0\nsystem file " + std::to_string(i) + "\n\n";
    }

    EXPECT_EQ(label_of(install().back()), "12 Installation complete!");
    std::string system_files;
    for (std::size_t i = 0; i < planted.size(); ++i) {
        struct stat st {};
        ASSERT_EQ(::lstat(sandbox_->path(system_file(i)).c_str(), &st), 0);
        system_files += system_file(i) + " " + std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + ":" +
                        std::to_string(st.st_gid) + "\n" + test::read_text(sandbox_->path(system_file(i))) + "\n";
    }
    EXPECT_EQ(system_files, untouched);
    // The files of the service folder are files again.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(sandbox_->path(planted[i]))))
            << planted[i];
    }
    EXPECT_EQ(test::read_text(sandbox_->path("/opt/korvane/update.sh")), templates::kUpdateScript);
    EXPECT_EQ(stat_of(sandbox_->path("/opt/korvane/.env")).mode, 0600u);
}

TEST_F(InstallTest, AServiceSwappingItsFilesDuringTheRunCannotRedirectRoot) {
    struct Race {
        const char* command;  // the stand-in before whose work the link appears
        const char* when;     // text of its call line
        const char* path;     // the file of the service folder swapped for a link
    };
    // Each link appears after the installer has created the file and just before a command acts on
    // it, a moment that links planted before the run cannot cover. A chown that followed its link
    // would give the system file to the service user, and a chmod that did would change its 0644.
    const Race races[] = {
        {"chown", "/opt/korvane/.env", "/opt/korvane/.env"},
        {"chown", "-R korvane:korvane /opt/korvane", "/opt/korvane/update.sh"},
        {"chmod", "/opt/korvane/korvane-server", "/opt/korvane/korvane-server"},
    };
    const std::string system_file = "/etc/kx-system-file";
    for (const Race& race : races) {
        SCOPED_TRACE(race.path);
        // A fresh machine for each race keeps links and files of the previous one out of the
        // result.
        new_sandbox();
        sandbox_->write(system_file, "system file\n");
        std::filesystem::permissions(sandbox_->path(system_file), std::filesystem::perms(0644));
        sandbox_->plant_link_when(race.command, race.when, race.path, system_file);
        EXPECT_EQ(label_of(install().back()), "12 Installation complete!");
        const Stat after = stat_of(sandbox_->path(system_file));
        EXPECT_EQ(after.mode, 0644u);
        EXPECT_EQ(after.uid, 0u);
        EXPECT_EQ(test::read_text(sandbox_->path(system_file)), "system file\n");
    }
}

TEST_F(InstallTest, WrongCredentialsGiveExactlyTwoEvents) {
    const auto all = install(sandbox_->target("wrong password"));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(label_of(all[0]), "1 Connecting to server...");
    EXPECT_EQ(label_of(all[1]), "1 Connection failed");
    EXPECT_TRUE(all[1]["error"].get<bool>());
    // Only the prefix is fixed; the reason after it is left open.
    EXPECT_EQ(all[1]["log"].get<std::string>().rfind("Password auth failed: ", 0), 0u) << all[1]["log"];
}

TEST_F(InstallTest, ManifestFailureSendsNoEventAndTouchesNothing) {
    Json tampered = Json::parse(test::read_text(site_->dir() / "downloads" / "manifest.json"));
    // The URL is changed after signing and the old signature stays in the document, so the JSON is
    // still well formed and only verification can reject it.
    tampered["server"]["linux-x64"]["url"] = "https://elsewhere.example/evil";
    site_->put("manifest.json", tampered.dump());
    // A local sink is enough here, unlike in the full run, because the manifest stage fails before
    // a thread is started that could still use it.
    RecordingEvents events;
    EXPECT_EQ(start_install(events, sandbox_->target(), site_->site(), no_wait()).error_text(),
              "manifest verification failed: manifest signature invalid: manifest signature mismatch");
    EXPECT_TRUE(events.events().empty());
    EXPECT_TRUE(sandbox_->calls().empty());
}

// A manifest naming another build, or a build that cannot be downloaded.
class DigestMismatchTest : public InstallTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DigestMismatchTest, EndsTheRunAtStepSeven) {
    const bool other_build = GetParam();
    // True pairs a reachable build with the digest of other content; false keeps the right digest
    // but names a file that the site does not have. Both must end in the same mismatch event.
    const std::string sha256 = other_build ? test::sha256_hex("another build") : digest_;
    publish_manifest(sha256, site_->downloads_base() + (other_build ? kBuildName : "missing-build"));
    const auto all = install();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(label_of(all.back()), "7 SHA-256 mismatch");
    EXPECT_TRUE(all.back()["error"].get<bool>());
    const std::string log = all.back()["log"];
    if (other_build) {
        EXPECT_EQ(log, "manifest=" + sha256 + ", downloaded=" + digest_);
    } else {
        // After a failed download the test does not fix which digest is reported, only that it
        // differs from the manifest's. With the wrong build the digest is known exactly: it is
        // digest_.
        EXPECT_EQ(log.rfind("manifest=" + sha256 + ", downloaded=", 0), 0u) << log;
        EXPECT_NE(log, "manifest=" + sha256 + ", downloaded=" + sha256);
    }
    EXPECT_FALSE(std::filesystem::exists(sandbox_->path("/opt/korvane/korvane-server")));
}

INSTANTIATE_TEST_SUITE_P(Downloads, DigestMismatchTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "OtherBuild" : "DownloadFails404";
                         });

TEST_F(InstallTest, HealthCheckThatNeverPassesSkipsHardening) {
    // "0" means that no attempt succeeds; a positive number is the first attempt that does.
    sandbox_->set("health_ok_from", "0");
    const auto all = install();
    std::vector<std::string> after_restart;
    auto updater =
        std::find_if(all.begin(), all.end(), [](const Json& e) { return e["label"] == "Configuring auto-updater..."; });
    ASSERT_NE(updater, all.end());
    for (auto it = updater + 1; it != all.end(); ++it)
        after_restart.push_back(label_of(*it) + ": " + (*it)["log"].get<std::string>());
    // The run is expected to give up after 10 attempts, report the service logs and still finish.
    // Step 11 is absent, the firewall step is not, and the final event is a success.
    std::vector<std::string> expected;
    for (int i = 1; i <= 10; ++i)
        expected.push_back("9 Waiting for server to start...: Attempt " + std::to_string(i) + "/10...");
    expected.push_back(
        "9 Server may not be responding: Logs:\n-- Logs begin at sandbox start. --\n"
        "korvane-server[4242]: waiting for the database");
    expected.push_back("10 Securing server...: ");
    expected.push_back("10 Server secured: Firewall configured");
    expected.push_back("12 Installation complete!: Server running at https://127.0.0.1:8443");
    EXPECT_EQ(after_restart, expected);
    EXPECT_NE(stat_of(sandbox_->path("/opt/korvane")).mode, 0700u);  // not hardened
}

TEST_F(InstallTest, HealthAnswerOnTheThirdAttemptIsVerifiedAfterNineSeconds) {
    sandbox_->set("health_ok_from", "3");
    const auto all = install();
    auto running = std::find_if(all.begin(), all.end(), [](const Json& e) { return e["label"] == "Service running"; });
    ASSERT_NE(running, all.end());
    // Attempts 1 and 2 fail and the third passes, so 3 times 3 seconds gives 9. The event just
    // before it is therefore the one for attempt 2.
    EXPECT_EQ((*running)["log"], "Verified after 9s: {\"status\":\"ok\",\"version\":\"1.4.2\"}");
    EXPECT_EQ(label_of(*(running - 1)), "9 Waiting for server to start...");
    EXPECT_EQ((*(running - 1))["log"], "Attempt 2/10...");
    EXPECT_EQ(label_of(all.back()), "12 Installation complete!");
}

struct FailingCommand {
    const char* name;     // test name
    const char* command;  // stand-in told to fail
    const char* when;     // text of its call line
    unsigned step;
    std::string shown;  // CMD of the failure log
    std::string args;   // the stand-in's arguments, which it repeats in its error text
};

class FailingCommandTest : public InstallTest, public ::testing::WithParamInterface<FailingCommand> {};

TEST_P(FailingCommandTest, FailsItsStep) {
    const FailingCommand& c = GetParam();
    sandbox_->fail_when(c.command, c.when);
    const auto all = install();
    ASSERT_FALSE(all.empty());
    const Json& last = all.back();
    EXPECT_EQ(last["step"], c.step);
    EXPECT_EQ(last["label"], "Command failed");
    EXPECT_TRUE(last["error"].get<bool>());
    EXPECT_EQ(last["log"],
              "CMD: " + c.shown + "\nERR: [exit 100] E: " + c.command + " failed in the sandbox: " + c.args);
}

// The database password is hidden wherever it appears: in the command shown
// and in the error text, which repeats it.
const std::string kHidden(24, '*');
// The dollar signs are escaped because the statement stands in double quotes, where the shell
// would replace $$ with its process number. The 24 stars match the length of the generated
// password.
const std::string kRoleStatement =
    "DO \\$\\$ BEGIN IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = 'korvane') THEN CREATE ROLE "
    "korvane LOGIN PASSWORD '" +
    kHidden + "'; ELSE ALTER ROLE korvane WITH PASSWORD '" + kHidden + "'; END IF; END \\$\\$;";
std::string unescaped_dollars(std::string text) {
    // Erasing the backslash moves the dollar sign to position at, so the search can resume there
    // without finding the same place again. "\$\$" becomes "$\$" and then "$$", which is what psql
    // receives.
    for (auto at = text.find("\\$"); at != std::string::npos; at = text.find("\\$", at)) text.erase(at, 1);
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    MustSucceed, FailingCommandTest,
    ::testing::Values(FailingCommand{"AptInstall", "apt-get", "install -y", 4,
                                     "export DEBIAN_FRONTEND=noninteractive && apt-get install -y -qq postgresql "
                                     "postgresql-contrib ufw curl ca-certificates sudo",
                                     "install -y -qq postgresql postgresql-contrib ufw curl ca-certificates sudo"},
                      FailingCommand{"DatabaseRole", "psql", "CREATE ROLE", 5,
                                     "sudo -u postgres psql -c \"" + kRoleStatement + "\"",
                                     "-c " + unescaped_dollars(kRoleStatement)},
                      FailingCommand{"ConfigurationOwner", "chown", "/opt/korvane/.env", 8,
                                     "chown -h korvane:korvane /opt/korvane/.env",
                                     "-h korvane:korvane /opt/korvane/.env"},
                      FailingCommand{"ServiceRestart", "systemctl", "restart korvane", 9,
                                     "systemctl daemon-reload && systemctl enable korvane && systemctl restart korvane",
                                     "restart korvane"},
                      FailingCommand{"Firewall", "ufw", "--force enable", 10, "ufw --force enable", "--force enable"}),
    [](const ::testing::TestParamInfo<FailingCommand>& info) { return std::string(info.param.name); });

TEST_F(InstallTest, AFailedChownLeavesTheConfigurationPrivate) {
    // The configuration that the failed chown left behind was 0600 from its
    // creation: root-owned, never readable by others.
    sandbox_->fail_when("chown", "/opt/korvane/.env");
    // The events are not looked at here, since the ConfigurationOwner case covers them; this test
    // is about the file that the stopped run leaves behind.
    install();
    const Stat env = stat_of(sandbox_->path("/opt/korvane/.env"));
    EXPECT_EQ(env.mode, 0600u);
    EXPECT_EQ(env.uid, 0u);
}

TEST_F(InstallTest, DroppedConnectionEndsWithOneFailureEvent) {
    sandbox_->drop_when("systemctl", "restart korvane");
    const auto all = install();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const Json& e) { return e["error"].get<bool>(); }), 1);
    const Json& last = all.back();
    EXPECT_EQ(label_of(last), "9 Command failed");
    EXPECT_TRUE(last["error"].get<bool>());
    // The failure is reported like that of a command with a bad exit status, under the full
    // command line. The text after "ERR: " is left open because it describes the lost connection.
    EXPECT_EQ(last["log"].get<std::string>().rfind(
                  "CMD: systemctl daemon-reload && systemctl enable korvane && systemctl restart korvane\nERR: ", 0),
              0u)
        << last["log"];
}

TEST_F(InstallTest, ShortMemoryGetsSwapFirst) {
    sandbox_->set("ram_mb", "3000");
    sandbox_->fail_when("apt-get", "update");  // the run need not go further
    const auto all = install();
    // Events 3 and 4 are read below, so at least five are needed.
    ASSERT_GE(all.size(), 5u);
    EXPECT_EQ(label_of(all[3]), "2 Creating swap...");
    EXPECT_EQ(all[3]["log"], summary("4", "3000") + "\n\nRAM < 4 GB, creating 2 GB swap for build process...");
    EXPECT_EQ(label_of(all[4]), "2 Server validated");
    // The summary still says "Swap: 0 MB" because it keeps the values measured before the swap was
    // made; the new size stands on its own line.
    EXPECT_EQ(all[4]["log"], summary("4", "3000") + "\nSwap created: 2048 MB");
    EXPECT_EQ(test::read_text(sandbox_->path("/etc/fstab")), "/swapfile swap swap defaults 0 0\n");
}

// A single setting below the minimum, with the label and the complete log expected for it. The
// other values in the summary stay at their defaults.
struct UnmetRequirement {
    const char* setting;
    const char* value;
    const char* label;
    std::string log;
};

class UnmetRequirementTest : public InstallTest, public ::testing::WithParamInterface<UnmetRequirement> {};

TEST_P(UnmetRequirementTest, EndsTheRunAtStepTwo) {
    const UnmetRequirement& c = GetParam();
    sandbox_->set(c.setting, c.value);
    const auto all = install();
    // Two connection events, the start of validation and the failure. In the 1799 MB case the
    // count also shows that the memory minimum is checked before swap is created, since "Creating
    // swap..." would be a fifth event.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(label_of(all.back()), std::string("2 ") + c.label);
    EXPECT_EQ(all.back()["log"], c.log);
}

INSTANTIATE_TEST_SUITE_P(
    Machine, UnmetRequirementTest,
    ::testing::Values(UnmetRequirement{"cpu_cores", "1", "Insufficient CPU",
                                       summary("1") + "\n\nMinimum: 2 CPU cores (found 1)"},
                      UnmetRequirement{"ram_mb", "1799", "Insufficient RAM",
                                       summary("4", "1799") + "\n\nMinimum: 2 GB RAM (found 1799 MB)"},
                      UnmetRequirement{"disk_gb", "14", "Insufficient disk space",
                                       summary("4", "8000", "14") + "\n\nMinimum: 20 GB (found 14 GB free)"}),
    [](const ::testing::TestParamInfo<UnmetRequirement>& info) { return std::string(info.param.setting); });

TEST_F(InstallTest, UnsupportedSystemEndsTheRunAtStepTwo) {
    // Replaces the Debian file written by new_sandbox. The ID is quoted here and unquoted there,
    // and both are valid in os-release.
    sandbox_->write("/etc/os-release", "PRETTY_NAME=\"CentOS Stream 9\"\nID=\"centos\"\n");
    const auto all = install();
    EXPECT_EQ(label_of(all.back()), "2 Unsupported OS");
    EXPECT_EQ(all.back()["log"].get<std::string>().rfind("OS: CentOS Stream 9 (UNSUPPORTED)\n", 0), 0u);
    // Takes the text from the last blank line on, so the requirement is compared exactly while the
    // machine values between it and the first line are not checked.
    EXPECT_EQ(all.back()["log"].get<std::string>().substr(all.back()["log"].get<std::string>().rfind("\n\n")),
              "\n\nRequired: Debian 12 or Ubuntu 22.04+");
}

}  // namespace
}  // namespace kx::installer
