#include "installer/install/install_sequence.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "installer/install/server_identity.hpp"
#include "installer/install/shell_text.hpp"
#include "installer/requirements/server_validation.hpp"
#include "installer/ssh/remote_command.hpp"
#include "installer/templates/provisioning_files.hpp"

namespace kx::installer {
namespace {

std::string trim(std::string_view text) { return std::string(trim_output(text)); }

// Sent as "total" with each event. It must stay equal to the number finish() puts in step_, or a
// completed run would not end at its own total.
constexpr unsigned kTotalSteps = 12;

// The machine summary shown with every step-2 event.
std::string summary(const ServerValidation& v) {
    return "OS: " + v.os_name + " (" + (v.os_ok ? "OK" : "UNSUPPORTED") + ")\nArch: " + v.arch +
           "\nCPU: " + std::to_string(v.cpu_cores) + " cores\nRAM: " + std::to_string(v.ram_mb) +
           " MB\nDisk: " + std::to_string(v.disk_gb) + " GB free\nSwap: " + std::to_string(v.swap_mb) + " MB";
}

// The installer reads the pretty name without "-E"; the other probes are the
// requirements check's own.
constexpr const char* kPrettyNameProbe = "cat /etc/os-release | grep PRETTY_NAME | cut -d'\"' -f2";
// Entry 6 is the swap probe by the same order that check_machine() uses for its targets, so
// reordering kProbeCommands affects both places.
const char* const kSwapProbe = kProbeCommands[6];

class InstallRun {
public:
    InstallRun(EventSink& events, const SshTarget& target, const ServerRelease& release, const InstallOptions& options)
        : events_(events), target_(target), release_(release), options_(options) {}
    InstallRun(const InstallRun&) = delete;
    InstallRun& operator=(const InstallRun&) = delete;
    // Clears the three generated secrets however the run ends. Those that a failed run never
    // reached are still empty, and wiping them has no effect.
    ~InstallRun() {
        wipe_secret(database_password_);
        wipe_secret(token_secret_);
        wipe_secret(admin_password_);
    }

    void run() {
        try {
            // The && chain is both the step order and the error handling: the first false skips
            // the rest, finish() included, because that step has already sent the closing event.
            // If the service never answered its health check, hardening is skipped and the step
            // number goes from 10 to 12.
            if (connect() && check_machine() && update_system() && install_packages() && setup_database() &&
                create_service_user() && install_build() && write_configuration() && start_service() &&
                open_firewall() && (!healthy_ || harden())) {
                finish();
            }
        } catch (const std::exception& e) {
            // Only resource exhaustion gets here; the run still ends with one event.
            fail_step("Command failed", e.what());
        }
    }

private:
    // --- events -----------------------------------------------------------

    void send(std::string_view label, std::string_view log, bool done = false, bool error = false,
              const std::string& key = {}, const std::string& password = {}) {
        // The same eight fields go out with every event, as empty strings where there is no key or
        // password, so a listener can read them without testing whether they exist. Only finish()
        // fills those two.
        events_.emit(kInstallProgressEvent, Json{{"step", step_},
                                                 {"total", kTotalSteps},
                                                 {"label", label},
                                                 {"log", log},
                                                 {"done", done},
                                                 {"error", error},
                                                 {"connection_key", key},
                                                 {"admin_password", password}});
    }

    // Ends the run: the session closes first, so nothing follows the event.
    bool fail_step(std::string_view label, std::string_view log) {
        session_.reset();
        send(label, log, true, true);
        // The fixed false lets a step report its failure and stop in one return statement.
        return false;
    }

    bool command_failed(std::string_view shown, std::string_view error) {
        return fail_step("Command failed", "CMD: " + std::string(shown) + "\nERR: " + std::string(error));
    }

    // --- remote commands --------------------------------------------------

    // A command whose output the run reads or whose failure it tolerates by
    // design; only a broken session fails the step.
    std::optional<std::string> output(const std::string& command) {
        auto result = run_remote(*session_, command);
        if (!result) {
            command_failed(command, result.error_text());
            // An empty optional means that the closing event has already been sent, so the caller
            // must only return false and not report again.
            return std::nullopt;
        }
        return std::move(*result);
    }

    // A command that must succeed: a non-zero exit status fails the step too,
    // with the status and the command's error output. `shown` is the text
    // reported in its place (the role command hides the password).
    bool must(const std::string& command, std::string_view shown = {}, std::string_view secret = {}) {
        // An empty `shown` means that the command holds nothing to hide and can be reported as it
        // is.
        if (shown.empty()) shown = command;
        auto result = run_remote(*session_, checked_command(command));
        // Both kinds of failure text go through mask(), because the remote shell or psql may
        // repeat the failing command, password included, in its error output.
        if (!result) return command_failed(shown, mask(result.error_text(), secret));
        if (auto error = checked_failure(*result)) return command_failed(shown, mask(*error, secret));
        return true;
    }

    bool write_file(const std::string& path, const std::string& content, int mode) {
        if (auto written = write_remote_file(*session_, path, content, mode); !written) {
            // The log names only the path and the mode, for example "(mode 0600)", and leaves out
            // the content, which holds secrets in the case of the env file.
            return command_failed(sftp_write_text(path, mode), written.error_text());
        }
        return true;
    }

    // --- steps ------------------------------------------------------------

    bool connect() {
        step_ = 1;
        // An empty private key is shown as password login. The log names the method and not the
        // credential itself.
        send("Connecting to server...", target_.host + ":" + std::to_string(target_.port) + " (" +
                                            (target_.private_key.empty() ? "password" : "SSH key") + ")");
        auto session = connect_ssh(target_, kInstallCommandLimit);
        if (!session) return fail_step("Connection failed", session.error_text());
        // The remote helpers dereference session_, so no step may send a command before this
        // assignment, or after fail_step() or finish() has reset the pointer.
        session_ = std::move(*session);
        send("Connected", "SSH connection established");
        return true;
    }

    bool check_machine() {
        step_ = 2;
        send("Validating server requirements...", "Checking CPU, RAM, disk, OS...");
        ProbeOutputs probes;
        // The targets stand in the order of kProbeCommands: slot 0 takes the pretty name, slot 6
        // the swap size. The loop below is bounded by kProbeCommands, so a probe added there needs
        // a target here, or the loop would read past the end of this array.
        std::string* const into[] = {&probes.pretty_name, &probes.os_id,   &probes.arch,   &probes.cpu_cores,
                                     &probes.ram_mb,      &probes.disk_gb, &probes.swap_mb};
        for (std::size_t i = 0; i < kProbeCommands.size(); ++i) {
            auto out = output(i == 0 ? kPrettyNameProbe : kProbeCommands[i]);
            if (!out) return false;
            *into[i] = std::move(*out);
        }
        const ServerValidation v = evaluate_probes(probes);
        const std::string machine = summary(v);
        // The first unmet requirement ends the run, so a machine with several shortfalls gets one
        // heading. The summary in front still shows all the measured values.
        if (!v.os_ok) return fail_step("Unsupported OS", machine + "\n\nRequired: Debian 12 or Ubuntu 22.04+");
        if (!v.arch_ok) return fail_step("Unsupported architecture", machine + "\n\nRequired: x86_64 or aarch64");
        if (!v.cpu_ok) {
            return fail_step("Insufficient CPU",
                             machine + "\n\nMinimum: 2 CPU cores (found " + std::to_string(v.cpu_cores) + ")");
        }
        if (!v.ram_ok) {
            return fail_step("Insufficient RAM",
                             machine + "\n\nMinimum: 2 GB RAM (found " + std::to_string(v.ram_mb) + " MB)");
        }
        if (!v.disk_ok) {
            return fail_step("Insufficient disk space",
                             machine + "\n\nMinimum: 20 GB (found " + std::to_string(v.disk_gb) + " GB free)");
        }
        if (!v.needs_swap) {
            send("Server validated", machine);
            return true;
        }
        // In the command below the fstab line is added only after swapon has worked, so a failed
        // attempt leaves no entry that the next boot would try to mount.
        send("Creating swap...", machine + "\n\nRAM < 4 GB, creating 2 GB swap for build process...");
        // Tolerated: the probe below reports the swap there really is.
        if (!output("fallocate -l 2G /swapfile && chmod 600 /swapfile && mkswap /swapfile && swapon /swapfile && "
                    "echo '/swapfile swap swap defaults 0 0' >> /etc/fstab")) {
            return false;
        }
        auto swap = output(kSwapProbe);
        if (!swap) return false;
        send("Server validated", machine + "\nSwap created: " + trim(*swap) + " MB");
        return true;
    }

    bool update_system() {
        step_ = 3;
        send("Updating system packages...", "This may take a few minutes...");
        // The noninteractive setting keeps package scripts from asking questions, which nobody
        // could answer over this session.
        if (!must("export DEBIAN_FRONTEND=noninteractive && apt-get update -y -qq && apt-get upgrade -y -qq")) {
            return false;
        }
        send("System updated", "");
        return true;
    }

    bool install_packages() {
        step_ = 4;
        send("Installing dependencies...", "postgresql, ufw, curl");
        // sudo too: the database steps and the update worker need it, and a
        // Debian installed with a root password comes without it.
        if (!must("export DEBIAN_FRONTEND=noninteractive && apt-get install -y -qq postgresql postgresql-contrib "
                  "ufw curl ca-certificates sudo")) {
            return false;
        }
        send("Dependencies installed", "");
        return true;
    }

    bool setup_database() {
        step_ = 5;
        send("Configuring PostgreSQL...", "");
        // The secret consists of letters and digits only, which is why it can stand inside the SQL
        // string and the shell's double quotes below without escaping.
        database_password_ = random_secret(24);
        // Called twice: with the real password for the command that runs, and with asterisks for
        // the text that is logged. CREATE serves a first installation and ALTER a repeated one,
        // since each run makes a new password that the role must take over. The backslash before
        // each dollar sign reaches the remote shell, which would otherwise replace $$ with its
        // process number.
        auto role_command = [](std::string_view password) {
            return "sudo -u postgres psql -c \"DO \\$\\$ BEGIN IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles "
                   "WHERE rolname = 'korvane') THEN CREATE ROLE korvane LOGIN PASSWORD '" +
                   std::string(password) + "'; ELSE ALTER ROLE korvane WITH PASSWORD '" + std::string(password) +
                   "'; END IF; END \\$\\$;\"";
        };
        const std::string hidden(database_password_.size(), '*');
        // The order matters: psql needs the running server, and the database needs its owner role
        // to exist. PostgreSQL has no CREATE DATABASE IF NOT EXISTS, so grep looks for the
        // catalogue row and the create command runs only when there is none. The last grant ends
        // in "|| true" and goes through output(), so only a broken session can fail it.
        if (!must("systemctl start postgresql && systemctl enable postgresql") ||
            !must(role_command(database_password_), role_command(hidden), database_password_) ||
            !must("sudo -u postgres psql -tc \"SELECT 1 FROM pg_database WHERE datname = 'korvane'\" | grep -q 1 || "
                  "sudo -u postgres psql -c \"CREATE DATABASE korvane OWNER korvane;\"") ||
            !must("sudo -u postgres psql -c \"GRANT ALL PRIVILEGES ON DATABASE korvane TO korvane;\"") ||
            !output("sudo -u postgres psql -d korvane -c \"GRANT ALL ON SCHEMA public TO korvane;\" 2>/dev/null || "
                    "true")) {
            return false;
        }
        send("PostgreSQL configured", "Database 'korvane' ready");
        return true;
    }

    bool create_service_user() {
        step_ = 6;
        send("Creating system user...", "");
        // `id` succeeds for a user that exists, so a repeated installation skips useradd. The
        // recursive chown comes after mkdir, so that the new folders below /var/lib/korvane get
        // the service user as owner too.
        if (!must("id korvane 2>/dev/null || useradd -r -s /usr/sbin/nologin -m -d /opt/korvane korvane") ||
            !must("mkdir -p /opt/korvane /var/lib/korvane/screenshots") ||
            !must("chown -R korvane:korvane /var/lib/korvane")) {
            return false;
        }
        send("System user created", "");
        return true;
    }

    bool install_build() {
        step_ = 7;
        send("Downloading server binary...", "Fetching signed release from vendor CDN...");
        send("Downloading server binary...",
             "Version " + release_.version + " (signed manifest)\nURL: " + release_.url);
        // The download lands in a fresh folder that only root can enter, so
        // no other user can plant or swap the file on the way.
        auto staging = output("mktemp -d");
        if (!staging) return false;
        const std::string folder = trim(*staging);
        // This path ends up in later commands, "rm -rf" among them, so only a single absolute path
        // is accepted. If mktemp fails, the answer starts with "[exit " and not with a slash, and
        // the run stops here.
        if (folder.empty() || folder.front() != '/' || folder.find('\n') != std::string::npos) {
            return command_failed("mktemp -d", folder);
        }
        const std::string download = shell_quote(folder + "/korvane-server.bin");
        const std::string staged = shell_quote(folder + "/korvane-server");
        // A failed download is caught by the digest comparison below.
        if (!output("curl -fL -o " + download + " " + shell_quote(release_.url))) return false;
        // sha256sum prints the digest and then the file name; awk keeps the digest. With no file
        // to read the result is empty, which cannot equal the 64 characters that
        // pick_server_release() demands.
        auto digest = output("sha256sum " + download + " | awk '{print $1}'");
        if (!digest) return false;
        const std::string downloaded = trim(*digest);
        // Hex digits mean the same in both cases: sha256sum prints lower case, while the manifest
        // may use capitals. This comparison must stay ahead of the install command, since it ties
        // the downloaded file to the signed manifest.
        if (to_lower(downloaded) != to_lower(release_.sha256)) {
            // Best effort: the mismatch is what the run reports.
            static_cast<void>(run_remote(*session_, "rm -rf " + shell_quote(folder)));
            return fail_step("SHA-256 mismatch", "manifest=" + release_.sha256 + ", downloaded=" + downloaded);
        }
        // Owner and final mode (only the service user may run it) are set
        // inside the private folder; the rename then replaces whatever entry
        // the service folder had (a symbolic link included) without following
        // it, and no chmod by path has to come later.
        if (!must("install -m 0700 -o korvane -g korvane " + download + " " + staged + " && mv -fT " + staged +
                  " /opt/korvane/korvane-server && rm -rf " + shell_quote(folder))) {
            return false;
        }
        // The version line is only shown in the event; it is not compared with the version in the
        // manifest.
        auto version = output("/opt/korvane/korvane-server --version 2>&1 | head -n 1");
        if (!version) return false;
        send("Binary installed", "sha256 verified\n" + trim(*version));
        return true;
    }

    bool write_configuration() {
        step_ = 8;
        send("Generating security keys...", "");
        token_secret_ = random_secret(64);
        admin_password_ = random_secret(16);
        const std::string server_id = uuid_v4();
        const std::string created_at = rfc3339_utc(std::chrono::system_clock::now());
        // The file holds the database password and the token secret, so it
        // is created 0600 and never exists with a wider mode. The service
        // user owns the folder and could have put a symbolic link in its
        // place: the write replaces such a link and chown -h never follows one.
        const std::string env(templates::kEnvPath);
        if (!must("rm -f " + env) || !write_file(env, templates::env_file(database_password_, token_secret_), 0600) ||
            !must("chown -h korvane:korvane " + env)) {
            return false;
        }
        connection_key_ = connection_key(target_.host, server_id, created_at);
        send("Keys generated", "");
        return true;
    }

    bool start_service() {
        step_ = 9;
        send("Configuring systemd service...", "");
        const std::string unit(templates::kServiceUnitPath);
        // The unit file is built by appending, so an old one has to go first, or a repeated
        // installation would leave its lines in the file twice.
        if (!must("rm -f " + unit)) return false;
        for (std::string_view line : templates::kServiceUnitLines) {
            // Single quotes keep the remote shell from expanding anything in the line. A template
            // line must therefore not contain a single quote itself.
            if (!must("echo '" + std::string(line) + "' >> " + unit)) return false;
        }
        send("Configuring auto-updater...", "");
        // Written anew by root with its final mode: root:root 0755, with no
        // chmod or chown by path that a planted link could redirect.
        if (!write_file(std::string(templates::kUpdateScriptPath), std::string(templates::kUpdateScript), 0755)) {
            return false;
        }
        // An invalid rule file is removed on the server and the run goes on.
        const std::string rule(templates::kSudoersPath);
        // The chain reaches "echo ok" only if visudo accepts the file; a failure before that runs
        // the group after ||, which removes it. Either way the run goes on. Further down,
        // daemon-reload has to come before enable and restart, so that systemd works with the new
        // unit and drop-in and not with what it had loaded earlier.
        if (!output("echo '" + std::string(templates::kSudoersRule) + "' > " + rule + " && chmod 0440 " + rule +
                    " && visudo -c -f " + rule + " >/dev/null && echo ok || (rm -f " + rule +
                    "; echo sudoers-invalid)") ||
            !must("mkdir -p /etc/systemd/system/korvane.service.d && printf '[Service]\\nKillMode=process\\n' > " +
                  std::string(templates::kKillModeDropInPath)) ||
            !must("systemctl daemon-reload && systemctl enable korvane && systemctl restart korvane")) {
            return false;
        }
        return wait_for_health();
    }

    bool wait_for_health() {
        // Each pass waits first and probes afterwards. With the default pause, an answer on the
        // third probe has failed = 2 and reports 3 * (2 + 1) = 9 seconds; giving up takes ten
        // pauses, or 30 seconds plus the time of the probes.
        for (int failed = 0; failed < kHealthAttempts;) {
            options_.health_pause();
            // "echo FAIL" turns a refused connection into ordinary text, which lacks the status
            // marker and so counts as one failed attempt.
            auto answer = output("curl -sk https://localhost:8443/api/health 2>/dev/null || echo FAIL");
            if (!answer) return false;
            // The match is on exact text: an answer with a space after the colon would not count
            // as healthy.
            if (answer->find("\"status\":\"ok\"") != std::string::npos) {
                send("Service running",
                     "Verified after " + std::to_string(kHealthIntervalSeconds * (failed + 1)) + "s: " + trim(*answer));
                healthy_ = true;
                return true;
            }
            ++failed;
            send("Waiting for server to start...", "Attempt " + std::to_string(failed) + "/10...");
        }
        auto logs = output("journalctl -u korvane -n 10 --no-pager 2>/dev/null || echo 'no logs'");
        if (!logs) return false;
        send("Server may not be responding", "Logs:\n" + trim(*logs));
        // A silent service does not fail the step. healthy_ stays false, and run() reads it after
        // the firewall step.
        return true;
    }

    bool open_firewall() {
        step_ = 10;
        send("Securing server...", "");
        // The SSH port in use, which need not be 22, is opened before the firewall is enabled. ufw
        // denies incoming connections by default, so the other order could lock the administrator
        // out.
        if (!must("ufw allow " + std::to_string(target_.port) + "/tcp comment SSH") ||
            !must("ufw allow 8443/tcp comment KorvaneAPI") || !must("ufw --force enable")) {
            return false;
        }
        send("Server secured", "Firewall configured");
        return true;
    }

    bool harden() {
        step_ = 11;
        send("Hardening installation...", "");
        // The build tool's caches are left behind by servers once built from source.
        if (!must("rm -rf /opt/korvane/src") || !must("rm -rf /root/.cargo/registry /root/.cargo/git") ||
            !must("chown -R korvane:korvane /opt/korvane") || !must("chmod 700 /opt/korvane")) {
            return false;
        }
        auto listing = output("ls -la /opt/korvane/ 2>&1 | head -10");
        if (!listing) return false;
        send("Installation hardened", "Source removed, permissions locked. /opt/korvane contents:\n" + trim(*listing));
        return true;
    }

    void finish() {
        step_ = 12;
        // Closed before the event goes out, as in fail_step(), so the connection has been given up
        // by the time a listener sees "done".
        session_.reset();
        send("Installation complete!", "Server running at https://" + target_.host + ":8443", true, false,
             connection_key_, admin_password_);
    }

    EventSink& events_;
    const SshTarget& target_;
    const ServerRelease& release_;
    const InstallOptions& options_;
    std::shared_ptr<SshSession> session_;
    // Set at the start of each step, so a failure event carries the number of the step in which it
    // happened.
    unsigned step_ = 1;
    bool healthy_ = false;
    std::string database_password_;
    std::string token_secret_;
    std::string admin_password_;
    std::string connection_key_;
};

}  // namespace

void run_install(EventSink& events, const SshTarget& target, const ServerRelease& release,
                 const InstallOptions& options) {
    InstallRun(events, target, release, options).run();
}

Status start_install(EventSink& events, SshTarget target, const ReleaseSite& site, InstallOptions options) {
    auto release = load_server_release(site);
    if (!release) return release.error();
    // The closure owns the target, the release and the options, because this function returns
    // while the run is still going. `events` is held by reference only.
    std::thread([&events, target = std::move(target), release = std::move(*release), options = std::move(options)] {
        run_install(events, target, release, options);
    }).detach();
    return {};
}

}  // namespace kx::installer
