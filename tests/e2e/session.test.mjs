// A signed-in session through restarts of the real program: the token and the
// server's pinned certificate come back from their sealed files, and no file
// of the program holds them in clear.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { Program } from './support/program.mjs';
import { RecordingProxy } from './support/recording_proxy.mjs';
import { demoAccounts, ReferenceServer } from './support/reference_server.mjs';
import { waitForScreen } from './support/screens.mjs';

async function filesUnder(dir) {
  const files = [];
  for (const entry of await readdir(dir, { withFileTypes: true, recursive: true })) {
    if (entry.isFile()) files.push(path.join(entry.parentPath ?? entry.path, entry.name));
  }
  return files;
}

describe('a signed-in session', () => {
  let program, server, proxy, signIn;
  before(async () => {
    [program, server] = await Promise.all([Program.start(), ReferenceServer.start()]);
    proxy = await RecordingProxy.start(server);
    const saved = await program.invoke('save_connection', {
      serverUrl: '127.0.0.1',
      serverPort: proxy.port,
      connectionKey: proxy.connectionKey(),
    });
    assert.equal(saved.ok, true, saved.error);
    const signedIn = await program.invoke('authenticate', { password: demoAccounts.admin.password });
    assert.deepEqual(signedIn, { ok: true, value: { username: 'admin', must_change_password: false } });
    [signIn] = proxy.signIns;
  });
  after(async () => {
    await program?.stop();
    await proxy?.stop();
    await server?.stop();
  });

  test('survives a restart: the program opens signed in and its calls carry the stored token', async () => {
    await program.restart();
    await waitForScreen(program, 'main');
    assert.deepEqual(await program.invoke('has_valid_token', {}), { ok: true, value: true });
    const me = await program.invoke('api_get', { endpoint: '/api/auth/me' });
    assert.equal(me.ok, true, me.error);
    assert.equal(me.value.username, 'admin');
    assert.equal(proxy.signIns.length, 1, 'no second sign-in happened');
  });

  test("no file in the program's home holds the token, the certificate body or the master key in clear", async () => {
    assert.match(signIn.token, /^[0-9a-f]{64}$/);
    const secrets = {
      token: signIn.token,
      // Each full Base64 line of the certificate body, as a PEM file would hold it.
      ...Object.fromEntries(
        signIn.server_cert_pem
          .split('\n')
          .filter((line) => line.length === 64)
          .map((line, i) => [`certificate line ${i}`, line]),
      ),
      'master key': signIn.master_key,
      'master key (upper case)': signIn.master_key.toUpperCase(),
    };
    const files = await filesUnder(program.home);
    const names = files.map((file) => path.basename(file));
    for (const sealed of ['.korvane-admin-token', 'server_pin.bin', 'mk.bin']) {
      assert.ok(names.includes(sealed), `${sealed} is among the scanned files`);
    }
    for (const file of files) {
      const content = await readFile(file, 'latin1');
      for (const [name, secret] of Object.entries(secrets)) {
        assert.ok(!content.includes(secret), `${path.relative(program.home, file)} holds the ${name} in clear`);
      }
    }
  });

  test('the pinned certificate is back after the restart: a server with another certificate is refused', async () => {
    const other = await ReferenceServer.start();
    try {
      const saved = await program.invoke('save_connection', {
        serverUrl: '127.0.0.1',
        serverPort: other.port,
        connectionKey: other.connectionKey(),
      });
      assert.equal(saved.ok, true, saved.error);
      const signedIn = await program.invoke('authenticate', { password: demoAccounts.admin.password });
      assert.equal(signedIn.ok, false);
      assert.match(signedIn.error, /^Server connection error: /);
    } finally {
      await other.stop();
    }
  });
});
