// The setup wizard through the real program: a connection test with the
// requirements panel, a failed installation, and a full installation onto a
// sandboxed machine over real SSH from the local release site.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';
import { Program } from './support/program.mjs';
import { InstallSandbox, ReleaseSite } from './support/install_target.mjs';
import {
  click,
  isEnabled,
  screenshotBothThemes,
  screenshotFolder,
  textOf,
  type,
  valueOf,
  waitForElement,
  waitForScreen,
  waitForText,
} from './support/screens.mjs';

const installTimeout = { timeout: 180000 };

function validationPassed(program) {
  return program.waitFor(() => document.querySelector('[data-testid="wizard-validation"]')?.dataset.passed ?? null);
}

// Records every progress step that the progress view shows during a run.
function recordProgress(program) {
  return program.execute(() => {
    window.__progressSeen = [];
    new MutationObserver(() => {
      const step = document.querySelector('[data-testid="wizard-progress-step"]')?.textContent;
      if (step && window.__progressSeen.at(-1) !== step) window.__progressSeen.push(step);
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
}

// The sandboxed machine runs sshd in a mount namespace of its own, which needs root.
describe('setup wizard', { skip: process.getuid() !== 0 && 'the install sandbox needs root' }, () => {
  let program, site, sandbox, shots;
  before(async () => {
    site = await ReleaseSite.start();
    await site.publish("#!/bin/sh\necho 'korvane-server 1.4.2 (sandbox)'\n");
    sandbox = await InstallSandbox.start(site.certificateFile);
    program = await Program.start({ env: { KORVANE_TEST_RELEASE_CA: site.certificateFile } });
    shots = await screenshotFolder();
  });
  after(async () => {
    await program?.stop();
    await shots?.remove();
    await sandbox?.stop();
    await site?.stop();
  });

  test('a connection test shows its result and the requirements panel, which can block the installation', async () => {
    await waitForScreen(program, 'firstlaunch');
    await click(program, 'firstlaunch-install');
    await waitForScreen(program, 'install');
    assert.equal(await isEnabled(program, 'wizard-test'), false, 'nothing to test with yet');

    await type(program, 'wizard-host', '127.0.0.1');
    await type(program, 'wizard-port', String(sandbox.port));
    await click(program, 'wizard-auth-password');
    await type(program, 'wizard-password', 'not-the-root-password');
    await screenshotBothThemes(program, shots, 'wizard-form');
    await click(program, 'wizard-test');
    assert.match(await waitForText(program, 'wizard-test-error'), /auth/i);

    // Too little disk: the panel fails and the installation is blocked.
    await sandbox.configure('disk_gb', 5);
    await type(program, 'wizard-password', InstallSandbox.rootPassword);
    await click(program, 'wizard-test');
    assert.ok(await waitForText(program, 'wizard-test-result'));
    assert.equal(await validationPassed(program), 'false');
    assert.match(await textOf(program, 'wizard-validation'), /Server does not meet requirements/);
    assert.match(await textOf(program, 'wizard-validation'), /Min: 20 GB/);
    assert.equal(await isEnabled(program, 'wizard-install'), false);
    await screenshotBothThemes(program, shots, 'wizard-validation-failed');

    await sandbox.configure('disk_gb', null);
    await click(program, 'wizard-test');
    await program.waitFor(() => document.querySelector('[data-testid="wizard-validation"]')?.dataset.passed === 'true');
    assert.match(await textOf(program, 'wizard-validation'), /Server meets requirements/);
    assert.equal(await isEnabled(program, 'wizard-install'), true);
    await screenshotBothThemes(program, shots, 'wizard-validation-passed');
  });

  test('a failing step brings the form back with the failure and its log', async () => {
    // The package upgrade breaks the SSH session, as a lost network would.
    await sandbox.tell('drop', 'apt-get', 'upgrade');
    try {
      await click(program, 'wizard-install');
      await waitForElement(program, 'wizard-failure', installTimeout);
    } finally {
      await sandbox.tell('drop', 'apt-get', null);
    }
    assert.equal(await textOf(program, 'wizard-failure-label'), 'Command failed');
    assert.match(await textOf(program, 'wizard-failure-detail'), /^CMD: .*apt-get upgrade/);
    // The form is back with what was typed.
    assert.equal(await valueOf(program, 'wizard-host'), '127.0.0.1');
    assert.equal(await isEnabled(program, 'wizard-install'), true);
    await click(program, 'wizard-failure-log-toggle');
    const log = await waitForText(program, 'wizard-failure-log');
    assert.match(log, /\[1\/12\] Connecting to server\.\.\./);
    assert.match(log, /\[3\/12\] Updating system packages\.\.\./);
    await screenshotBothThemes(program, shots, 'wizard-failed');
  });

  test('an installation shows its progress, ends on the completion view, and hands over to sign-in', async () => {
    await recordProgress(program);
    await click(program, 'wizard-install');
    await waitForElement(program, 'wizard-progress');
    await waitForElement(program, 'wizard-complete', installTimeout);
    await screenshotBothThemes(program, shots, 'wizard-complete');

    // The last event replaces the progress view with the completion view.
    const seen = await program.execute(() => window.__progressSeen);
    assert.equal(seen[0], 'Step 1 of 12');
    assert.ok(seen.length > 3, `several steps were shown: ${seen}`);
    const steps = seen.map((text) => Number(/Step (\d+) of 12/.exec(text)[1]));
    assert.deepEqual(
      steps,
      [...steps].sort((a, b) => a - b),
      'steps never go back',
    );

    const key = await textOf(program, 'wizard-connection-key');
    assert.match(key, /^KVX-[A-Za-z0-9+/]+=*$/);
    const payload = JSON.parse(Buffer.from(key.slice(4), 'base64').toString('utf8'));
    assert.equal(payload.server_url, '127.0.0.1');
    assert.equal(payload.port, 8443);
    assert.ok((await textOf(program, 'wizard-admin-password')).length >= 12);
    assert.ok((await sandbox.calls()).some((line) => line.startsWith('systemctl ')));

    await click(program, 'wizard-continue');
    await waitForScreen(program, 'login');
    assert.deepEqual(await program.invoke('get_connection_info', {}), {
      ok: true,
      value: { server_url: '127.0.0.1', server_port: 8443 },
    });
  });

  test('checking a host that accepts the connection and then stays silent leaves the window answering', async () => {
    // A loopback listener that takes connections and never says a word.
    const held = [];
    let connected = () => {};
    const silent = net.createServer((socket) => {
      held.push(socket);
      connected();
    });
    await new Promise((resolve) => silent.listen(0, '127.0.0.1', resolve));
    try {
      const target = {
        host: '127.0.0.1',
        port: silent.address().port,
        username: 'root',
        password: 'x',
        privateKey: '',
      };
      for (const command of ['ssh_test_connection', 'ssh_validate_server']) {
        const connection = new Promise((resolve) => {
          connected = resolve;
        });
        await program.execute(
          (name, args) => {
            window.__silentCheck = undefined;
            window.__korvane.invoke(name, args).then(
              (value) => {
                window.__silentCheck = { ok: true, value };
              },
              (error) => {
                window.__silentCheck = { ok: false, error: String(error) };
              },
            );
          },
          command,
          target,
        );
        await connection;
        // The check is under way on the silent connection; the bridge still answers.
        assert.deepEqual(await program.invoke('get_version', {}), { ok: true, value: '0.2.0' }, command);
        assert.equal(await program.execute(() => window.__silentCheck === undefined), true, command);
        const outcome = await program.waitFor(() => window.__silentCheck, { timeout: 60000 });
        assert.deepEqual(outcome, { ok: false, error: 'SSH handshake failed: [Session(-9)] Timed out waiting on socket' });
      }
    } finally {
      for (const socket of held) socket.destroy();
      silent.close();
    }
  });
});
