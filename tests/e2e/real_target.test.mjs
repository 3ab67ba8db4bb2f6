// The installer on a real Debian 12 machine (dev/debian-target): the setup
// wizard installs the server build from the local release site over real SSH,
// the machine is checked from inside, the console signs in to the installed
// server, a second installation converges on the same machine, and the
// server's update worker replaces and rolls back the program for real. The
// tests share one sequence and run in order.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { X509Certificate } from 'node:crypto';
import { readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { Program } from './support/program.mjs';
import { ReleaseSite } from './support/install_target.mjs';
import { demoAccounts } from './support/reference_server.mjs';
import {
  DebianTarget,
  buildServer,
  envValues,
  installByCommand,
  installEvents,
  recordInstallEvents,
  targetSettings,
} from './support/real_target.mjs';
import { click, textOf, type, waitForElement, waitForScreen, waitForText } from './support/screens.mjs';

// Package downloads and PostgreSQL's first start take minutes on a small machine.
const installTimeout = 20 * 60 * 1000;
const slow = { timeout: installTimeout + 60000 };

const firstVersion = '2.5.0';
const newerVersion = '2.6.0';

// The six root commands the update worker may run through sudo, as `sudo -l` lists them.
const updaterCommands = [
  '/bin/systemctl stop korvane',
  '/bin/systemctl start korvane',
  '/bin/systemctl restart korvane',
  '/usr/bin/install -m 0755 -o korvane -g korvane /tmp/korvane-server-new /opt/korvane/korvane-server',
  '/usr/bin/install -m 0755 -o korvane -g korvane /opt/korvane/korvane-server.bak /opt/korvane/korvane-server',
  '/usr/bin/cp -a /opt/korvane/korvane-server /opt/korvane/korvane-server.bak',
];

// The firewall rules `ufw status` lists, in its order; anything else is refused.
async function firewallRules(target) {
  const status = await target.check('ufw status verbose');
  assert.match(status, /^Status: active$/m);
  assert.match(status, /^Default: deny \(incoming\)/m);
  return status
    .split('\n')
    .filter((line) => /\bALLOW\b/.test(line))
    .map((line) => line.replace(/\s+/g, ' ').trim());
}

// The database password of the server configuration, and whether the role logs in with a password.
async function databasePassword(target) {
  const url = envValues(await target.check('cat /opt/korvane/.env')).DATABASE_URL;
  const m = /^postgres:\/\/korvane:([A-Za-z0-9]+)@localhost\/korvane$/.exec(url);
  assert.ok(m, `DATABASE_URL of the configuration: ${url}`);
  return m[1];
}

const logsIn = (target, password) =>
  target.sh(`PGPASSWORD='${password}' psql -h localhost -U korvane -d korvane -tAc 'SELECT current_user'`);

// What the files an installation writes hold, to tell what a second one changed.
async function installedState(target) {
  const files = [
    '/opt/korvane/.env',
    '/etc/systemd/system/korvane.service',
    '/opt/korvane/update.sh',
    '/etc/sudoers.d/korvane-updater',
    '/etc/systemd/system/korvane.service.d/killmode.conf',
    '/opt/korvane/korvane-server',
    '/var/lib/korvane/identity/cert.pem',
  ];
  const sums = await target.check(`sha256sum ${files.join(' ')}`);
  return Object.fromEntries(sums.split('\n').map((line) => line.split(/\s+/).reverse()));
}

const health = (target) => target.check('curl -sk https://localhost:8443/api/health').then((text) => JSON.parse(text));

const sameFingerprint = (a, b) => a.replace(/:/g, '').toLowerCase() === b.replace(/:/g, '').toLowerCase();

// A machine that cannot boot the target fails here with the target's own message.
describe('installation on a real Debian 12 machine', () => {
  let site, target, program, firstRun, firstRules, firstState;
  const { sshPort, rootPassword } = targetSettings;

  before(async () => {
    site = await ReleaseSite.start();
    const build = path.join(site.dir, 'korvane-server');
    await buildServer(build, firstVersion);
    await site.publish(await readFile(build), firstVersion);
    target = await DebianTarget.up({ sshPort, rootPassword, releaseCa: site.certificateFile, keepDir: targetSettings.keepDir });
    program = await Program.start({ env: { KORVANE_TEST_RELEASE_CA: site.certificateFile } });
  }, slow);

  after(async () => {
    await program?.stop();
    await target?.down();
    await site?.stop();
  }, slow);

  test('the wizard tests the machine, installs, and every step arrives in order', slow, async () => {
    await waitForScreen(program, 'firstlaunch');
    await click(program, 'firstlaunch-install');
    await waitForScreen(program, 'install');
    await type(program, 'wizard-host', target.host);
    await type(program, 'wizard-port', String(target.port));
    await click(program, 'wizard-auth-password');
    // One character short of the password: the machine refuses it.
    await type(program, 'wizard-password', rootPassword.slice(0, -1));
    await click(program, 'wizard-test');
    await waitForElement(program, 'wizard-test-error');
    await type(program, 'wizard-password', rootPassword);
    await click(program, 'wizard-test');
    assert.match(await waitForText(program, 'wizard-test-result', { timeout: 60000 }), /Debian GNU\/Linux 12/);
    await program.waitFor(() => document.querySelector('[data-testid="wizard-validation"]')?.dataset.passed === 'true');

    await recordInstallEvents(program);
    await click(program, 'wizard-install');
    firstRun = await installEvents(program, installTimeout);
    const failure = firstRun.find((event) => event.error);
    assert.equal(failure, undefined, failure && `step ${failure.step}: ${failure.label}\n${failure.log}`);
    await waitForElement(program, 'wizard-complete');

    assert.ok(firstRun.every((event) => event.total === 12));
    const steps = firstRun.map((event) => event.step);
    assert.deepEqual(
      steps,
      [...steps].sort((a, b) => a - b),
      'steps never go back',
    );
    assert.deepEqual([...new Set(steps)], [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12], firstRun.map((e) => `${e.step} ${e.label}`).join('\n'));
    const last = firstRun.at(-1);
    assert.equal(last.label, 'Installation complete!');
    assert.ok(last.connection_key.startsWith('KVX-') && last.admin_password.length === 16);
    assert.equal(await textOf(program, 'wizard-connection-key'), last.connection_key);
    assert.equal(await textOf(program, 'wizard-admin-password'), last.admin_password);
    const installed = firstRun.find((event) => event.label === 'Binary installed');
    assert.match(installed.log, new RegExp(`korvane-server ${firstVersion}`));
  });

  test('the machine runs the server as the installation set it up', async () => {
    assert.equal(await target.check('systemctl is-active korvane postgresql'), 'active\nactive');
    assert.equal((await logsIn(target, await databasePassword(target))).stdout.trim(), 'korvane');
    assert.equal(await target.check('stat -c "%a %U:%G" /opt/korvane/.env'), '600 korvane:korvane');
    assert.equal(await target.check('stat -c "%a %U" /opt/korvane /opt/korvane/korvane-server'), '700 korvane\n700 korvane');

    firstRules = await firewallRules(target);
    const ports = [...new Set(firstRules.map((rule) => rule.split(' ')[0]))].sort();
    assert.deepEqual(ports, [`${sshPort}/tcp`, '8443/tcp'].sort());

    assert.equal((await target.sh('visudo -c -f /etc/sudoers.d/korvane-updater')).code, 0);
    // sudo wraps long lines; the commands are separated by commas.
    const listed = (await target.check('sudo -l -U korvane')).replace(/\s+/g, ' ');
    const allowed = listed
      .slice(listed.indexOf('NOPASSWD:') + 'NOPASSWD:'.length)
      .split(',')
      .map((c) => c.trim());
    assert.deepEqual(allowed, updaterCommands);
    assert.deepEqual(await health(target).then((h) => [h.status, h.db_connected]), ['ok', true]);
    // The health answer follows the database.
    await target.check('systemctl stop postgresql');
    try {
      assert.deepEqual(await health(target).then((h) => [h.status, h.db_connected]), ['database unavailable', false]);
    } finally {
      await target.check('systemctl start postgresql');
    }
    assert.deepEqual(await health(target).then((h) => [h.status, h.db_connected]), ['ok', true]);
  });

  test('the console connects with the key of the last event, pins the installed certificate and signs in', async () => {
    await click(program, 'wizard-continue');
    await waitForScreen(program, 'login');
    const key = JSON.parse(Buffer.from(firstRun.at(-1).connection_key.slice(4), 'base64').toString('utf8'));
    assert.deepEqual(await program.invoke('get_connection_info', {}), {
      ok: true,
      value: { server_url: target.host, server_port: key.port },
    });
    const signedIn = await program.invoke('authenticate', { password: demoAccounts.admin.password });
    assert.equal(signedIn.ok, true, signedIn.error);
    const pin = await program.invoke('get_pin_fingerprint', {});
    const certificate = new X509Certificate(await target.check('cat /var/lib/korvane/identity/cert.pem'));
    assert.ok(sameFingerprint(pin.value, certificate.fingerprint256), `${pin.value} pins ${certificate.fingerprint256}`);

    // The health answer crosses the guest's firewall to the console.
    const answer = await program.invoke('api_get', { endpoint: '/api/health' });
    assert.equal(answer.ok, true, answer.error);
    assert.equal(answer.value.status, 'ok');
    assert.equal(answer.value.db_connected, true);
    assert.equal(answer.value.version, firstVersion);
  });

  test('a second installation converges on the same machine', slow, async (t) => {
    const oldPassword = await databasePassword(target);
    firstState = await installedState(target);
    const fstabSwap = await target.check('grep -c swapfile /etc/fstab || true');
    await target.check(
      `runuser -u postgres -- psql -d korvane -qc "DROP TABLE IF EXISTS kept_between_runs; CREATE TABLE kept_between_runs (note text); INSERT INTO kept_between_runs VALUES ('made between the runs')"`,
    );

    const secondRun = await installByCommand(program, target, rootPassword, installTimeout);
    assert.equal(secondRun.at(-1).label, 'Installation complete!');
    assert.notEqual(secondRun.at(-1).connection_key, firstRun.at(-1).connection_key);

    const newPassword = await databasePassword(target);
    assert.notEqual(newPassword, oldPassword);
    assert.notEqual((await logsIn(target, oldPassword)).code, 0, 'the old password no longer logs in');
    assert.equal((await logsIn(target, newPassword)).stdout.trim(), 'korvane');
    assert.equal(
      await target.check(`runuser -u postgres -- psql -d korvane -tAc 'SELECT note FROM kept_between_runs'`),
      'made between the runs',
    );
    assert.equal(await target.check("grep -c '^korvane:' /etc/passwd"), '1');
    assert.equal(await target.check('grep -c swapfile /etc/fstab || true'), fstabSwap);
    assert.deepEqual(await firewallRules(target), firstRules);
    assert.equal((await health(target)).status, 'ok');

    const secondState = await installedState(target);
    const changed = Object.keys(firstState).filter((file) => firstState[file] !== secondState[file]);
    t.diagnostic(`the second run changed: ${changed.join(', ')}; new database password, token secret and connection key`);
    assert.deepEqual(changed, ['/opt/korvane/.env']);
  });

  test('the update worker replaces the program through sudo and rolls a broken one back', slow, async () => {
    const stage = async (name, content) => {
      await writeFile(path.join(site.downloads, name), content);
      await target.check(
        `curl -fsS -o /tmp/korvane-server-new https://127.0.0.1:47443/downloads/${name} && chown korvane:korvane /tmp/korvane-server-new && chmod 755 /tmp/korvane-server-new`,
      );
    };
    // As the server starts it: a process of the service (in its cgroup, so that
    // stopping the service would end it but for KillMode=process), as its user,
    // with no terminal and no password for sudo.
    const update = () =>
      target.sh(`group=$(systemctl show -P ControlGroup korvane) && [ -n "$group" ] &&
      for tree in /sys/fs/cgroup /sys/fs/cgroup/unified /sys/fs/cgroup/systemd; do
        [ -f "$tree$group/cgroup.procs" ] && echo $$ >"$tree$group/cgroup.procs"; done;
      exec runuser -u korvane -- /opt/korvane/update.sh </dev/null`);

    const newer = path.join(site.dir, 'korvane-server-newer');
    await buildServer(newer, newerVersion);
    await stage('korvane-server-newer', await readFile(newer));
    const updated = await update();
    assert.equal(updated.code, 0, updated.stderr);
    assert.match(updated.stderr, new RegExp(`update SUCCESS: ${newerVersion}`));
    assert.equal(await target.check('test -e /tmp/korvane-server-new && echo staged || echo gone'), 'gone');
    assert.equal(await target.check('/opt/korvane/korvane-server --version'), `korvane-server ${newerVersion}`);
    assert.deepEqual([(await health(target)).status, (await health(target)).version], ['ok', newerVersion]);

    await stage('korvane-server-broken', '#!/bin/sh\n[ "$1" = --version ] && echo "korvane-server 9.9.9" && exit 0\nexit 1\n');
    const rolledBack = await update();
    assert.equal(rolledBack.code, 2, rolledBack.stderr);
    assert.match(rolledBack.stderr, /restored previous binary/);
    await target.check(
      'for i in $(seq 60); do curl -sfk https://localhost:8443/api/health | grep -q "\\"status\\":\\"ok\\"" && exit 0; sleep 1; done; exit 1',
    );
    assert.equal((await health(target)).version, newerVersion);
    assert.equal(await target.check('/opt/korvane/korvane-server --version'), `korvane-server ${newerVersion}`);
  });

  test('a machine whose host key changed is refused', async () => {
    const args = { host: target.host, port: target.port, username: 'root', password: rootPassword, privateKey: '' };
    assert.equal((await program.invoke('ssh_test_connection', args)).ok, true);
    await target.check('rm -f /etc/ssh/ssh_host_* && ssh-keygen -q -A && systemctl restart ssh');
    const refused = await program.invoke('ssh_test_connection', args);
    assert.equal(refused.ok, false);
    assert.match(refused.error, /host key .* has changed/);
  });
});
