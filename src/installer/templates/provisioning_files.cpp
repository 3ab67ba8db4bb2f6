#include "installer/templates/provisioning_files.hpp"

namespace kx::installer::templates {

std::string env_file(std::string_view database_password, std::string_view token_secret) {
    std::string text;
    text.append("DATABASE_URL=postgres://korvane:").append(database_password).append("@localhost/korvane\n");
    text.append("HOST=0.0.0.0\n");
    text.append("PORT=8443\n");
    text.append("JWT_SECRET=").append(token_secret).append("\n");
    text.append("KORVANE_DATA_DIR=/var/lib/korvane\n");
    text.append("LOG_RETENTION_DAYS=90\n");
    text.append("SCREENSHOT_RETENTION_DAYS=90\n");
    text.append("SCREENSHOT_STORAGE=local\n");
    return text;
}

// No exit-on-error option: every step decides for itself what a failure
// means, and the rollback must run even after failed commands.
const std::string_view kUpdateScript = R"KXSCRIPT(#!/bin/bash
# Quellis server auto-update worker.
#
# Usage:
#   /opt/korvane/update.sh [/path/to/new/korvane-server]
#
# Started by the server's `updater` module, detached, once it has downloaded
# and verified a new build (by default to /tmp/korvane-server-new).
# Runs as the service user korvane; the privileged commands below are the
# ones allowed for that user in /etc/sudoers.d/korvane-updater.
# /opt/korvane/korvane-server.bak keeps the previous build for rollback.
# Progress is logged to /tmp/korvane-update.log and, through standard error,
# to the service's journal.
set -o pipefail

LOG=/tmp/korvane-update.log
INSTALL=/opt/korvane/korvane-server
BACKUP=/opt/korvane/korvane-server.bak
HEALTH_URL=https://localhost:8443/api/health
NEW_BIN="${1:-/tmp/korvane-server-new}"

log() {
    local line
    line="[$(date '+%F %T')] $*"
    echo "$line" >> "$LOG" 2>/dev/null
    echo "$line" >&2
}

touch "$LOG" 2>/dev/null

log "update starting: new_bin=$NEW_BIN"

if [ ! -f "$NEW_BIN" ]; then
    log "FATAL: new binary not found at $NEW_BIN"
    exit 1
fi

NEW_VER=$("$NEW_BIN" --version 2>>"$LOG" | head -n 1 | awk '{print $2}')
if [ -z "$NEW_VER" ]; then
    log "FATAL: new binary did not report --version; aborting"
    exit 1
fi
log "new binary reports version: $NEW_VER"

if [ -e "$INSTALL" ]; then
    sudo -n /usr/bin/cp -a "$INSTALL" "$BACKUP"
    log "backed up current binary to $BACKUP"
fi

log "systemctl stop korvane"
if ! sudo -n /bin/systemctl stop korvane >> "$LOG" 2>&1; then
    log "WARN: systemctl stop errored"
fi

sudo -n /usr/bin/install -m 0755 -o korvane -g korvane "$NEW_BIN" "$INSTALL"
log "swapped in new binary"

log "systemctl start korvane"
sudo -n /bin/systemctl start korvane >> "$LOG" 2>&1

HEALTHY=0
for attempt in 1 2 3 4 5 6 7 8 9 10; do
    sleep 2
    if curl -sfk "$HEALTH_URL" 2>/dev/null | grep -q 'ok'; then
        log "health check passed (attempt $attempt)"
        HEALTHY=1
        break
    fi
done

if [ "$HEALTHY" -ne 1 ]; then
    log "FAIL: new binary failed health check -- rolling back to $BACKUP"
    sudo -n /bin/systemctl stop korvane >> "$LOG" 2>&1
    if [ -e "$BACKUP" ]; then
        sudo -n /usr/bin/install -m 0755 -o korvane -g korvane "$BACKUP" "$INSTALL"
        log "restored previous binary"
        sudo -n /bin/systemctl start korvane >> "$LOG" 2>&1
        exit 2
    fi
    log "no backup to restore from"
    exit 3
fi

rm -f "$NEW_BIN" 2>/dev/null
log "update SUCCESS: $NEW_VER"
exit 0
)KXSCRIPT";

}  // namespace kx::installer::templates
