// A renewed server certificate: calls are refused until the administrator
// compares the fingerprints and signs in over the new certificate, from the
// settings page or from the sign-in screen; a further certificate is refused again.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { Program } from './support/program.mjs';
import { demoAccounts, ReferenceServer } from './support/reference_server.mjs';
import { openConsole } from './support/console.mjs';
import {
  click,
  openPage,
  screenshotBothThemes,
  screenshotFolder,
  textOf,
  type,
  waitForElement,
  waitForGone,
  waitForScreen,
  waitForText,
  waitForTextToBe,
} from './support/screens.mjs';

let program, server, shots;
before(async () => {
  [program, server] = await Promise.all([Program.start(), ReferenceServer.start()]);
  if (process.env.KORVANE_E2E_SHOTS) shots = await screenshotFolder();
  await openConsole(program, server);
});
after(async () => {
  await program?.stop();
  await server?.stop();
});

const health = () => program.invoke('api_get', { endpoint: '/api/health' });

async function assertRefused() {
  const answer = await health();
  assert.equal(answer.ok, false);
  assert.match(answer.error, /^Request failed: SSL certificate problem/);
}

async function compareAndTrust(pinned, presented) {
  await waitForElement(program, 'certificate-changed');
  if (shots) await screenshotBothThemes(program, shots, 'certificate-changed');
  assert.equal(await textOf(program, 'certificate-pinned'), pinned);
  assert.equal(await textOf(program, 'certificate-presented'), presented);
  // A wrong password pins nothing.
  await type(program, 'certificate-password', 'not-the-password');
  await click(program, 'certificate-trust');
  await waitForText(program, 'certificate-error');
  assert.equal(await program.invoke('get_pin_fingerprint').then((r) => r.value), pinned);
  await type(program, 'certificate-password', demoAccounts.admin.password);
  await click(program, 'certificate-trust');
  await waitForGone(program, 'certificate-dialog');
}

test('a renewed certificate is pinned from the settings page after the fingerprints are compared', async () => {
  const first = await server.certificateFingerprint();
  await openPage(program, 'settings');
  assert.equal(await waitForText(program, 'settings-fingerprint'), first);

  await server.restartWithNewCertificate();
  const second = await server.certificateFingerprint();
  assert.notEqual(second, first);
  await assertRefused();

  await click(program, 'settings-check-certificate');
  await compareAndTrust(first, second);
  await waitForTextToBe(program, 'settings-fingerprint', second);
  assert.equal((await health()).ok, true);
});

test('a further certificate is refused again, and re-pinned from the sign-in screen', async () => {
  const pinned = await server.certificateFingerprint();
  const pinnedPem = await server.certificatePem();
  await server.restartWithNewCertificate();
  const third = await server.certificateFingerprint();
  await assertRefused();
  // The certificate pinned before cannot be forced on a server that no longer presents it.
  const forced = await program.invoke('repin_and_authenticate', { certificate: pinnedPem, password: demoAccounts.admin.password });
  assert.match(forced.error, /^Server connection error: /);

  await program.invoke('logout');
  await program.execute(() => location.reload());
  await waitForScreen(program, 'login');
  await type(program, 'login-password', demoAccounts.admin.password);
  await click(program, 'login-submit');
  assert.match(await waitForText(program, 'login-message'), /^Server connection error: /);
  await click(program, 'login-check-certificate');
  await compareAndTrust(pinned, third);
  await waitForScreen(program, 'main');
  assert.equal((await health()).ok, true);
});
