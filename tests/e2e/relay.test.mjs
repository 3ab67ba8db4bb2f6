// The relay commands and the live channel through the real program, against
// the reference server.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:https';
import { Program } from './support/program.mjs';
import { ReferenceServer, signInByCommands } from './support/reference_server.mjs';
import { waitForLiveClient } from './support/console.mjs';
import { releaseDownloadsBase as downloadsBase } from './support/test_build.mjs';
import { loopbackIdentity } from './support/loopback_identity.mjs';

describe('server relay', () => {
  let program, server;
  before(async () => {
    [program, server] = await Promise.all([Program.start(), ReferenceServer.start({ liveIntervalMs: 0 })]);
    await signInByCommands(program, server);
  });
  after(async () => {
    await program?.stop();
    await server?.stop();
  });

  test('"api_get" answers the endpoint\'s JSON', async () => {
    const answer = await program.invoke('api_get', { endpoint: '/api/users' });
    assert.equal(answer.ok, true, answer.error);
    assert.ok(answer.value.users.length > 0);
    assert.equal(answer.value.total, answer.value.users.length);
  });

  test('"api_get" of a missing endpoint fails with the status and the body', async () => {
    const answer = await program.invoke('api_get', { endpoint: '/api/no-such-endpoint' });
    assert.equal(answer.ok, false);
    assert.match(answer.error, /^API error 404: .+/);
  });

  test('"api_get_image" answers a JPEG data address', async () => {
    const list = await program.invoke('api_get', { endpoint: '/api/screenshots?per_page=1' });
    assert.equal(list.ok, true, list.error);
    const [shot] = list.value.screenshots;
    const image = await program.invoke('api_get_image', { endpoint: `/api/screenshots/${shot.id}/image?size=thumb` });
    assert.equal(image.ok, true, image.error);
    const prefix = 'data:image/jpeg;base64,';
    assert.ok(image.value.startsWith(prefix));
    const bytes = Buffer.from(image.value.slice(prefix.length), 'base64');
    assert.deepEqual([...bytes.subarray(0, 3)], [0xff, 0xd8, 0xff]);
  });

  test('"api_delete" answered with 200 is {"ok": true}', async () => {
    assert.deepEqual(await program.invoke('api_delete', { endpoint: '/api/alerts' }), { ok: true, value: { ok: true } });
  });

  test('"api_delete" answered with 204 is an error with the status and the empty body', async () => {
    await server.control('POST', '/faults/no-content');
    try {
      assert.deepEqual(await program.invoke('api_delete', { endpoint: '/api/alerts' }), { ok: false, error: 'API error 204: ' });
      const failure = await program.run(() =>
        window.__korvane.invoke('api_delete', { endpoint: '/api/alerts' }).then(
          () => 'answered',
          (error) => ({ code: error.code, status: error.status, body: error.body }),
        ),
      );
      assert.deepEqual(failure, { code: 'Http', status: 204, body: '' });
    } finally {
      await server.control('POST', '/faults/reset');
    }
  });

  test('"open_external_url" opens only addresses of the release download folder', async () => {
    const cases = [
      ['https://example.com/downloads/agent.exe', false],
      [`${downloadsBase.replace(/\/$/, 'X/')}agent.exe`, false],
      [`${downloadsBase.replace(/^https:/, 'http:')}agent.exe`, false],
      [`${downloadsBase}korvane-agent-setup.exe`, true],
    ];
    for (const [url, allowed] of cases) {
      const answer = await program.invoke('open_external_url', { url });
      assert.deepEqual(answer, allowed ? { ok: true, value: null } : { ok: false, error: 'url not allowed' }, url);
    }
    await program.waitForOpened((opened) => opened.length > 0, 'an address to be opened');
    assert.deepEqual(await program.openedAddresses(), [`${downloadsBase}korvane-agent-setup.exe`]);
  });

  test('"connect_websocket" relays a pushed live message as a "ws-message" event', async () => {
    await program.execute(() => {
      window.__liveMessages = [];
      window.__korvane.listen('ws-message', (payload) => window.__liveMessages.push(payload));
    });
    assert.deepEqual(await program.invoke('connect_websocket', {}), { ok: true, value: null });
    await waitForLiveClient(server);
    const { sent } = await server.control('POST', '/live/push', { type: 'new_alert' });
    assert.ok(sent.length >= 1);
    const received = await program.waitFor(() => window.__liveMessages.length > 0 && window.__liveMessages);
    assert.equal(typeof received[0], 'string');
    assert.deepEqual(JSON.parse(received[0]), sent[0]);
  });
});

describe('a server answering deeply nested JSON', () => {
  let program, server;
  const deepAnswer = '['.repeat(100_000) + ']'.repeat(100_000);
  before(async () => {
    server = createServer(await loopbackIdentity(), (request, response) => {
      request.resume();
      request.on('end', () => response.writeHead(200, { 'Content-Type': 'application/json' }).end(deepAnswer));
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    program = await Program.start();
    const key = 'KVX-' + Buffer.from(JSON.stringify({ port: server.address().port, server_url: '127.0.0.1' })).toString('base64');
    const saved = await program.invoke('save_connection', {
      serverUrl: '127.0.0.1',
      serverPort: server.address().port,
      connectionKey: key,
    });
    assert.equal(saved.ok, true, saved.error);
  });
  after(async () => {
    await program?.stop();
    server?.close();
  });

  const calls = [
    ['api_get', { endpoint: '/api/auth/me' }, 'Parse error: nesting deeper than 64 levels'],
    ['api_post', { endpoint: '/api/users', body: {} }, 'Parse error: nesting deeper than 64 levels'],
    ['authenticate', { password: 'pw' }, 'error decoding response body: nesting deeper than 64 levels'],
  ];
  for (const [name, args, error] of calls) {
    test(`"${name}" fails with a clear text and the program keeps answering`, async () => {
      assert.deepEqual(await program.invoke(name, args), { ok: false, error });
      assert.deepEqual(await program.invoke('get_version', {}), { ok: true, value: '0.2.0' });
    });
  }
});
