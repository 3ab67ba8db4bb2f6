// The start screens through the real program: the first-launch chooser, the
// connection form, sign-in with recovery, sign-out on an expired session, the
// limited admin's start page, and what survives a restart.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { Program } from './support/program.mjs';
import { demoAccounts, ReferenceServer } from './support/reference_server.mjs';
import {
  click,
  currentScreen,
  isEnabled,
  screenshotBothThemes,
  screenshotFolder,
  textOf,
  type,
  waitForScreen,
  waitForText,
  waitForTextToBe,
} from './support/screens.mjs';

describe('start screens and sign-in', () => {
  let program, server, shots;
  before(async () => {
    [program, server] = await Promise.all([Program.start(), ReferenceServer.start()]);
    shots = await screenshotFolder();
  });
  after(async () => {
    await program?.stop();
    await shots?.remove();
    await server?.stop();
  });

  test('the first start shows the chooser', async () => {
    await waitForScreen(program, 'firstlaunch');
    assert.match(await textOf(program, 'screen-firstlaunch'), /Welcome! Let's get started\./);
    await screenshotBothThemes(program, shots, 'firstlaunch');
  });

  test("the connection form shows the server's refusal, then connects with the right password", async () => {
    await click(program, 'firstlaunch-connect');
    await waitForScreen(program, 'connect');
    await screenshotBothThemes(program, shots, 'connect');
    assert.equal(await isEnabled(program, 'connect-submit'), false);

    await type(program, 'connect-key', 'KVX-bm90IGpzb24=');
    await type(program, 'connect-password', demoAccounts.admin.password);
    await click(program, 'connect-submit');
    assert.equal(await waitForText(program, 'connect-message'), 'Invalid connection key format');
    assert.deepEqual(await program.invoke('has_connection', {}), { ok: true, value: false });

    await type(program, 'connect-key', server.connectionKey());
    await type(program, 'connect-password', '   ');
    assert.equal(await isEnabled(program, 'connect-submit'), false, 'a blank password keeps Connect disabled');

    await type(program, 'connect-password', 'not-the-password');
    await click(program, 'connect-submit');
    assert.equal(await waitForText(program, 'connect-message'), 'Invalid password');

    // A failure text that can only come from the server.
    await server.control('POST', '/faults/error500');
    await type(program, 'connect-password', demoAccounts.admin.password);
    await click(program, 'connect-submit');
    assert.equal(await waitForText(program, 'connect-message'), 'Internal server error');
    await server.control('POST', '/faults/reset');

    await type(program, 'connect-password', demoAccounts.admin.password);
    await click(program, 'connect-submit');
    await waitForScreen(program, 'login');
    assert.deepEqual(await program.invoke('get_connection_info', {}), {
      ok: true,
      value: { server_url: '127.0.0.1', server_port: server.port },
    });
  });

  test("sign-in shows a wrong password's text, recovery resets the password, and the new one signs in", async () => {
    await waitForScreen(program, 'login');
    assert.equal(await textOf(program, 'login-subtitle'), 'Admin Panel');
    await screenshotBothThemes(program, shots, 'login');

    await type(program, 'login-password', 'wrong-password');
    await click(program, 'login-submit');
    assert.equal(await waitForText(program, 'login-message'), 'Invalid password');

    await click(program, 'login-forgot');
    assert.equal(await waitForText(program, 'login-subtitle'), 'Account Recovery');
    await screenshotBothThemes(program, shots, 'login-recovery');
    await type(program, 'login-recovery-key', 'KVXR-0000-0000-0000-0000');
    await click(program, 'login-recovery-submit');
    assert.match(await waitForText(program, 'login-message'), /Invalid recovery key/);

    const { recovery_key: recoveryKey } = await server.control('GET', '/recovery-key');
    assert.match(recoveryKey, /^KVXR-/);
    await type(program, 'login-recovery-key', `  ${recoveryKey}  `);
    await click(program, 'login-recovery-submit');
    await waitForTextToBe(program, 'login-subtitle', 'Set New Password');
    await screenshotBothThemes(program, shots, 'login-reset');

    await type(program, 'login-new-password', 'brand-new-pass');
    await type(program, 'login-confirm-password', 'brand-new-pasS');
    await click(program, 'login-reset-submit');
    assert.equal(await waitForText(program, 'login-message'), 'Passwords do not match');

    await type(program, 'login-confirm-password', 'brand-new-pass');
    await click(program, 'login-reset-submit');
    assert.equal(await waitForText(program, 'login-message'), 'Password reset. Sign in with the new password.');
    assert.equal(await textOf(program, 'login-subtitle'), 'Admin Panel');
    assert.equal(await isEnabled(program, 'login-submit'), true, 'the new password is filled in');

    await click(program, 'login-submit');
    await waitForScreen(program, 'main');
    assert.equal(await program.execute(() => document.querySelector('[data-testid="screen-main"]').dataset.page), 'dashboard');
  });

  test('a server call refused with 401 signs out to the sign-in screen', async () => {
    await waitForScreen(program, 'main');
    assert.deepEqual(await program.invoke('has_valid_token', {}), { ok: true, value: true });
    const { expired } = await server.control('POST', '/tokens/expire');
    assert.ok(expired >= 1);
    // Loading the page again confirms the session with the server first. The
    // page being left is marked, so that only the new page's screen counts.
    await program.execute(() => {
      window.__leftPage = true;
      window.location.reload();
    });
    await program.waitFor(() => !window.__leftPage && document.querySelector('[data-testid="screen-login"]') !== null);
    assert.equal(await textOf(program, 'login-subtitle'), 'Admin Panel');
    assert.deepEqual(await program.invoke('has_valid_token', {}), { ok: true, value: false });
    assert.deepEqual(await program.invoke('has_connection', {}), { ok: true, value: true });
  });

  test('the limited admin whose policy allows only Reports starts on the Reports page', async () => {
    await waitForScreen(program, 'login');
    await type(program, 'login-password', demoAccounts.limited.password);
    await click(program, 'login-submit');
    await waitForScreen(program, 'main');
    assert.equal(await program.execute(() => document.querySelector('[data-testid="screen-main"]').dataset.page), 'reports');
    await screenshotBothThemes(program, shots, 'main-limited');
  });

  test('the theme and the language survive a restart, and so does the session', async () => {
    await program.execute(() => {
      localStorage.setItem('korvane_theme', 'light');
      localStorage.setItem('korvane_lang', 'es');
    });
    await program.restart();
    await waitForScreen(program, 'main');
    assert.deepEqual(await program.execute(() => [document.documentElement.dataset.theme, document.documentElement.lang]), ['light', 'es']);
    assert.equal(await currentScreen(program), 'main');
  });
});
