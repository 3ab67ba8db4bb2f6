// The settings page against the reference server: values loaded and saved, refused
// input, object storage with a write-only secret, administrators created, changed
// and deleted (and signed in with in a second program), the recovery key, the wipe,
// and a server that fails under the page.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { X509Certificate } from 'node:crypto';
import { stat, readFile, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { Program } from './support/program.mjs';
import { ReferenceServer } from './support/reference_server.mjs';
import { listOf, openConsole, serverGet } from './support/console.mjs';
import {
  click,
  css,
  isEnabled,
  openPage,
  screenshotBothThemes,
  screenshotFolder,
  textOf,
  type,
  valueOf,
  waitForElement,
  waitForGone,
  waitForScreen,
  waitForState,
  waitForText,
  waitForTextToBe,
} from './support/screens.mjs';

const settingsOf = async (program) =>
  Object.fromEntries((await serverGet(program, '/api/settings')).settings.map(({ key, value }) => [key, value]));
const saveState = (program) => program.execute(() => document.querySelector('[data-testid="settings-save"]')?.dataset.state);

async function openSettings(program) {
  await openPage(program, 'settings');
  await waitForState(program, 'settings', 'loaded');
}

describe('settings page', () => {
  let program, second, server, shots;
  before(async () => {
    [program, server] = await Promise.all([Program.start(), ReferenceServer.start()]);
    shots = await screenshotFolder();
    await openConsole(program, server);
    await openSettings(program);
  });
  after(async () => {
    await second?.stop();
    await program?.stop();
    await shots?.remove();
    await server?.stop();
  });

  test("shows the server's values", async () => {
    const settings = await settingsOf(program);
    const health = await serverGet(program, '/api/health');
    const users = listOf(await serverGet(program, '/api/users?per_page=500&include_dismissed=true'), 'users');
    assert.equal(await valueOf(program, 'settings-log_retention_days'), settings.log_retention_days);
    assert.equal(await valueOf(program, 'settings-batch_size'), settings.batch_size);
    assert.equal(await valueOf(program, 'settings-screenshot_interval'), settings.screenshot_interval);
    assert.equal(await valueOf(program, 'settings-server-url'), '127.0.0.1');
    assert.equal(await valueOf(program, 'settings-server-port'), String(server.port));
    assert.match(
      await textOf(program, 'settings-health-line'),
      new RegExp(`^Server v${health.version} · Status: ${health.status} · Uptime: \\d+h \\d+m · DB: OK$`),
    );
    assert.equal(await textOf(program, 'settings-about-server-version'), `v${health.version}`);
    const certificate = new X509Certificate(await readFile(path.join(server.stateDir, 'cert.pem')));
    assert.equal(await textOf(program, 'settings-fingerprint'), certificate.fingerprint256);
    assert.equal(await textOf(program, 'agents-online'), `${users.filter((u) => u.online === true).length}/${users.length} online`);
    assert.equal(await textOf(program, 'statuses-count'), `${JSON.parse(settings.inactivity_statuses).length} / 6`);
    await waitForElement(program, 'settings-updates');
    await screenshotBothThemes(program, shots, 'settings');
  });

  test('lays out as the other pages: title at the left, one width, the save bar below the content, a one-line fingerprint', async () => {
    // A small window, where a fingerprint that may wrap does.
    const window = await program.session.command('GET', '/window/rect');
    await program.session.command('POST', '/window/rect', { width: 1024, height: 700 });
    await program.waitFor(() => window.innerWidth <= 1024);
    const layout = await program.execute(() => {
      const rect = (css) => document.querySelector(css).getBoundingClientRect();
      const sections = [...document.querySelectorAll('[data-testid="view-settings"] .kx-panel')];
      const fingerprint = document.createRange();
      fingerprint.selectNodeContents(document.querySelector('[data-testid="settings-fingerprint"]'));
      return {
        titleLeft: rect('[data-testid="view-settings"] .kx-view__title').left,
        sectionLefts: [...new Set(sections.map((section) => Math.round(section.getBoundingClientRect().left)))],
        sectionWidths: [...new Set(sections.map((section) => Math.round(section.getBoundingClientRect().width)))],
        contentBottom: rect('[data-testid="view-settings"] .kx-view__scroll').bottom,
        saveTop: rect('[data-testid="settings-save"]').top,
        fingerprintLines: fingerprint.getClientRects().length,
      };
    });
    await program.session.command('POST', '/window/rect', { width: window.width, height: window.height });
    assert.equal(layout.sectionLefts.length, 1);
    assert.equal(Math.round(layout.titleLeft), layout.sectionLefts[0]);
    assert.equal(layout.sectionWidths.length, 1);
    assert.ok(
      layout.saveTop >= layout.contentBottom,
      `the save button (top ${layout.saveTop}) lies over the content (bottom ${layout.contentBottom})`,
    );
    assert.equal(layout.fingerprintLines, 1);
  });

  test('a fourth and further statuses keep the add button and the preview at their size', async () => {
    const rows = () => program.execute(() => document.querySelectorAll('[data-testid^="status-row-"]').length);
    const before = await rows();
    while ((await rows()) < 5) await click(program, 'status-add');
    const sizes = await program.execute(() => ({
      add: document.querySelector('[data-testid="status-add"]').getBoundingClientRect().height,
      strip: document.querySelector('.statuses-strip').getBoundingClientRect().height,
    }));
    assert.deepEqual(sizes, { add: 30, strip: 32 });
    while ((await rows()) > before) await click(program, `status-remove-${(await rows()) - 1}`);
    assert.equal(await program.execute(() => document.querySelector('[data-testid="view-settings"]').dataset.unsaved), 'false');
  });

  test('an out-of-range value is refused before any request', async () => {
    const before = await settingsOf(program);
    await type(program, 'settings-log_retention_days', '0');
    assert.equal(await waitForText(program, 'settings-log_retention_days-problem'), 'Must be at least 1');
    await click(program, 'settings-save');
    assert.equal(await saveState(program), 'invalid');
    assert.equal(await textOf(program, 'settings-save'), 'Fix the marked fields first');
    assert.deepEqual(await settingsOf(program), before);
    await type(program, 'settings-log_retention_days', before.log_retention_days);
    assert.equal(await textOf(program, 'settings-log_retention_days-problem'), null);
  });

  test('changed retention, intervals and statuses are saved and read back from the server', async () => {
    await type(program, 'settings-log_retention_days', '45');
    await type(program, 'settings-screenshot_interval', '120');
    await type(program, 'settings-inactivity_timeout', '300');
    await type(program, 'status-label-0', 'Обед');
    assert.equal(await textOf(program, 'status-id-0'), 'id: obed');
    await type(program, 'status-label-1', 'Обед');
    assert.equal(await textOf(program, 'status-id-1'), 'id: obed_2');
    await click(program, 'status-color-0');
    await type(program, 'status-color-0-hex', '#12ab34');
    await click(program, 'settings-save');
    await program.waitFor(() => document.querySelector('[data-testid="settings-save"]').dataset.state === 'saved', {
      what: 'the settings to be saved',
    });
    const saved = await settingsOf(program);
    assert.equal(saved.log_retention_days, '45');
    assert.equal(saved.screenshot_interval, '120');
    assert.equal(saved.inactivity_timeout, '300');
    const statuses = JSON.parse(saved.inactivity_statuses);
    assert.deepEqual(
      statuses.slice(0, 2).map((s) => [s.id, s.label]),
      [
        ['obed', 'Обед'],
        ['obed_2', 'Обед'],
      ],
    );
    assert.equal(statuses[0].color, '#12AB34');
  });

  test('the saved statuses colour the monitoring timeline legend', async () => {
    const statuses = JSON.parse((await settingsOf(program)).inactivity_statuses);
    await openPage(program, 'monitoring');
    await waitForElement(program, 'timeline-legend-status');
    const legend = await program.execute(() =>
      [...document.querySelector('[data-testid="timeline-card"]').querySelectorAll('[data-testid="timeline-legend-status"]')].map(
        (item) => [item.textContent.trim(), getComputedStyle(item.firstElementChild).backgroundColor],
      ),
    );
    const rgb = (hex) => `rgb(${[1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)).join(', ')})`;
    assert.deepEqual(
      legend,
      statuses.map((s) => [s.label, rgb(s.color)]),
    );
    assert.equal(legend[0][1], 'rgb(18, 171, 52)');
    await openSettings(program);
  });

  test('the S3 form is tested and saved with a secret; the page then shows only that one is held', async () => {
    await click(program, 'storage-backend-s3');
    await type(program, 'storage-endpoint', 'https://s3.eu-central-1.amazonaws.com');
    await type(program, 'storage-bucket', 'korvane-shots');
    await type(program, 'storage-accessKeyId', 'AKIAE2E');
    await click(program, 'storage-test');
    assert.match(await waitForText(program, 'storage-test-list'), /^✗ List access — Failed: AccessDenied/);

    await type(program, 'storage-secret', 'e2e-secret-value');
    await click(program, 'storage-test');
    await waitForElement(program, css('[data-testid="storage-test-result"][data-passed="true"]'));
    assert.equal(await textOf(program, 'storage-test-delete'), '✓ Delete access — OK');

    await click(program, 'storage-save');
    assert.equal(await waitForText(program, 'storage-secret-held'), 'Leave empty to keep the saved secret');
    assert.equal(await valueOf(program, 'storage-secret'), '');
    const stored = await serverGet(program, '/api/settings/screenshot-storage');
    assert.equal(stored.backend, 's3');
    assert.equal(stored.s3_bucket, 'korvane-shots');
    assert.equal(stored.has_secret, true);
    assert.ok(!JSON.stringify(stored).includes('e2e-secret-value'));
    assert.ok(!(await program.execute(() => document.body.innerHTML.includes('e2e-secret-value'))));
  });

  test('a created administrator signs in with the shown key and password in a second program', async () => {
    await click(program, 'admin-create-open');
    await type(program, 'admin-create-username', 'e2e-ops');
    await type(program, 'admin-create-password', 'short');
    await click(program, 'admin-create-submit');
    assert.equal(await waitForText(program, 'admin-create-error'), 'Password must be at least 8 characters');
    await click(program, 'admin-create-regenerate');
    assert.match(await valueOf(program, 'admin-create-password'), /^[A-HJ-NP-TW-Za-hj-km-np-tw-z2-9!@#$]{14}$/);
    await click(program, 'policy-page-reports');
    await click(program, 'admin-create-submit');
    await waitForElement(program, 'admin-created');
    const password = await valueOf(program, 'admin-created-password');
    const key = await valueOf(program, 'admin-created-key');
    assert.match(key, /^KVX-/);
    await click(program, 'admin-created-done');
    await waitForElement(program, 'admin-actions-e2e-ops');
    assert.ok(
      !(await program.execute((secret) => document.body.innerHTML.includes(secret), password)),
      'the password is gone with its dialog',
    );
    const created = (await serverGet(program, '/api/admins')).find((a) => a.username === 'e2e-ops');
    assert.equal(created.permissions.pages.reports, true);

    second = await Program.start();
    await waitForScreen(second, 'firstlaunch');
    await click(second, 'firstlaunch-connect');
    await type(second, 'connect-key', key);
    await type(second, 'connect-password', password);
    await click(second, 'connect-submit');
    await waitForScreen(second, 'login');
    const signedIn = await second.invoke('authenticate', { password });
    assert.deepEqual(signedIn, { ok: true, value: { username: 'e2e-ops', must_change_password: true } });
  });

  test("a refused password change shows the server's words; an accepted one closes; delete removes the account", async () => {
    const actions = '[data-testid="admin-actions-e2e-ops"]';
    await click(program, css(`${actions} [data-testid="admin-password-open"]`));
    await type(program, 'admin-password-input', 'korvane-reports');
    await click(program, 'admin-password-save');
    assert.equal(await waitForText(program, 'admin-password-error'), 'Choose another password: it is in use by another account');
    await type(program, 'admin-password-input', 'e2e-new-password');
    await click(program, 'admin-password-save');
    await waitForGone(program, 'admin-password');
    assert.equal((await second.invoke('authenticate', { password: 'e2e-new-password' })).ok, true);

    await click(program, css(`${actions} [data-testid="admin-delete-open"]`));
    await click(program, 'admin-delete-confirm');
    await waitForGone(program, css(actions));
    assert.ok(!(await serverGet(program, '/api/admins')).some((a) => a.username === 'e2e-ops'));
  });

  test("deleting one's own account shows the server's refusal", async () => {
    await click(program, css('[data-testid="admin-actions-admin"] [data-testid="admin-delete-open"]'));
    await click(program, 'admin-delete-confirm');
    assert.equal(await waitForText(program, 'notice-error'), 'Could not delete the admin: You cannot delete your own account');
    assert.ok((await serverGet(program, '/api/admins')).some((a) => a.username === 'admin'));
  });

  test('a regenerated recovery key is shown once', async () => {
    const old = (await server.control('GET', '/recovery-key')).recovery_key;
    await click(program, 'recovery-regenerate');
    await click(program, 'recovery-confirm-confirm');
    const shown = await waitForText(program, 'recovery-key');
    assert.notEqual(shown, old);
    assert.equal((await server.control('GET', '/recovery-key')).recovery_key, shown);
    await click(program, 'recovery-done');
    assert.ok(!(await program.execute((key) => document.body.innerHTML.includes(key), shown)), 'the key is gone with its dialog');
  });

  test('the wipe needs "WIPE" and the recovery key, then empties the server\'s data', async () => {
    const key = (await server.control('GET', '/recovery-key')).recovery_key;
    await click(program, 'wipe-open');
    await type(program, 'wipe-word', 'wipe');
    await type(program, 'wipe-key', key);
    assert.equal(await isEnabled(program, 'wipe-submit'), false);
    await type(program, 'wipe-key', 'KVXR-0000-0000-0000-0000');
    await type(program, 'wipe-word', 'WIPE');
    await click(program, 'wipe-submit');
    assert.ok((await waitForText(program, 'wipe-error')).length > 0);
    await type(program, 'wipe-key', key);
    await click(program, 'wipe-submit');
    assert.match(await waitForText(program, 'wipe-done'), /Wipe complete\. [\d,]+ files deleted\. Reload the page\./);
    assert.deepEqual(listOf(await serverGet(program, '/api/users?per_page=500&include_dismissed=true'), 'users'), []);
    assert.deepEqual(await serverGet(program, '/api/groups'), []);
    await click(program, 'wipe-done-reload');
    await waitForScreen(program, 'main');
  });

  test('the recovery key resets the password on the sign-in screen', async () => {
    const shown = (await server.control('GET', '/recovery-key')).recovery_key;
    await second.execute(() => location.reload());
    await waitForScreen(second, 'login');
    await click(second, 'login-forgot');
    await type(second, 'login-recovery-key', shown);
    await click(second, 'login-recovery-submit');
    await waitForTextToBe(second, 'login-subtitle', 'Set New Password');
    await type(second, 'login-new-password', 'recovered-pass');
    await type(second, 'login-confirm-password', 'recovered-pass');
    await click(second, 'login-reset-submit');
    assert.equal(await waitForText(second, 'login-message'), 'Password reset. Sign in with the new password.');
    await click(second, 'login-submit');
    await waitForScreen(second, 'main');
  });

  test('write_file creates its file readable by its owner only', async () => {
    const folder = await mkdtemp(path.join(tmpdir(), 'korvane-conf-'));
    try {
      const file = path.join(folder, 'client.conf');
      assert.deepEqual(await program.invoke('write_file', { path: file, content: '{"auth_key":"x"}' }), { ok: true, value: null });
      assert.equal((await stat(file)).mode & 0o777, 0o600);
      assert.equal(await readFile(file, 'utf8'), '{"auth_key":"x"}');
    } finally {
      await rm(folder, { recursive: true, force: true });
    }
  });
});

describe('settings page on a failing server', () => {
  let program, server;
  before(async () => {
    [program, server] = await Promise.all([Program.start(), ReferenceServer.start()]);
    await openConsole(program, server);
    await openSettings(program);
  });
  after(async () => {
    await program?.stop();
    await server?.stop();
  });

  test('a failed save reads "Error saving" and a failed test "Disconnected"', async () => {
    await server.control('POST', '/faults/error500');
    await click(program, 'settings-save');
    await program.waitFor(() => document.querySelector('[data-testid="settings-save"]').dataset.state === 'error');
    assert.equal(await textOf(program, 'settings-save'), 'Error saving');

    await server.control('POST', '/faults/down');
    await click(program, 'settings-test-connection');
    assert.equal(await waitForText(program, 'settings-connection-badge'), 'Disconnected');
    await server.control('POST', '/faults/reset');
    await click(program, 'settings-test-connection');
    await waitForTextToBe(program, 'settings-connection-badge', 'Connected');
  });
});
