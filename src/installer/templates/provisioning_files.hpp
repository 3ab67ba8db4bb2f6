// The files an installation leaves on the server besides the server build:
// configuration, service unit and drop-in, sudoers rule and update worker.
// Their text is fixed here; only the configuration carries generated secrets.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kx::installer::templates {

inline constexpr std::string_view kEnvPath = "/opt/korvane/.env";
inline constexpr std::string_view kServiceUnitPath = "/etc/systemd/system/korvane.service";
inline constexpr std::string_view kUpdateScriptPath = "/opt/korvane/update.sh";
inline constexpr std::string_view kSudoersPath = "/etc/sudoers.d/korvane-updater";
inline constexpr std::string_view kKillModeDropInPath = "/etc/systemd/system/korvane.service.d/killmode.conf";

// "/opt/korvane/.env": eight lines, each ending with a line feed. Both
// secrets are letters and digits only, so they need no quoting.
std::string env_file(std::string_view database_password, std::string_view token_secret);

// "/etc/systemd/system/korvane.service", one entry per line (no line ends);
// the installer appends them one echo command per line.
inline constexpr std::array<std::string_view, 15> kServiceUnitLines = {
    "[Unit]",
    "Description=Korvane X Server",
    "After=network.target postgresql.service",
    "",
    "[Service]",
    "Type=simple",
    "User=korvane",
    "WorkingDirectory=/opt/korvane",
    "EnvironmentFile=/opt/korvane/.env",
    "ExecStart=/opt/korvane/korvane-server",
    "Restart=always",
    "RestartSec=5",
    "",
    "[Install]",
    "WantedBy=multi-user.target",
};

// The drop-in's content: stopping the service ends only its main process, so
// the update worker the server started survives the stop it asks for.
inline constexpr std::string_view kKillModeDropIn = "[Service]\nKillMode=process\n";

// The one sudoers line: the six root commands the update worker may run.
inline constexpr std::string_view kSudoersRule =
    "korvane ALL=(root) NOPASSWD: /bin/systemctl stop korvane, /bin/systemctl start korvane, "
    "/bin/systemctl restart korvane, /usr/bin/install -m 0755 -o korvane -g korvane "
    "/tmp/korvane-server-new /opt/korvane/korvane-server, /usr/bin/install -m 0755 -o korvane -g korvane "
    "/opt/korvane/korvane-server.bak /opt/korvane/korvane-server, /usr/bin/cp -a /opt/korvane/korvane-server "
    "/opt/korvane/korvane-server.bak";

// "/opt/korvane/update.sh": replaces the server program with a staged build,
// restarts the service, checks its health and rolls back on failure.
// Exit statuses: 0 updated; 1 new build missing or not runnable; 2 health
// check failed, previous build restored; 3 health check failed, no backup.
extern const std::string_view kUpdateScript;

}  // namespace kx::installer::templates
