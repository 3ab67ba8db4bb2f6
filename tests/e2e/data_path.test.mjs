// The data path: the page reads large server answers as bytes from
// korvane://app/data/..., only with the bridge's key, only in the top frame.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { Program } from './support/program.mjs';
import { ReferenceServer, signInByCommands } from './support/reference_server.mjs';

// How WebDriver names an element in a command's body.
const elementKey = 'element-6066-11e4-a52e-4f735466cecf';

describe('data path', () => {
  let program, server;
  before(async () => {
    [program, server] = await Promise.all([Program.start(), ReferenceServer.start({ liveIntervalMs: 0 })]);
    await signInByCommands(program, server);
  });
  after(async () => {
    await program?.stop();
    await server?.stop();
  });

  test('the page reads the same value through the data path as through "api_get"', async () => {
    for (const endpoint of ['/api/users', '/api/screenshots?per_page=2']) {
      const relayed = await program.invoke('api_get', { endpoint });
      assert.equal(relayed.ok, true, relayed.error);
      const read = await program.run((address) => window.__korvane.data(address), endpoint);
      assert.deepEqual(read, relayed.value, endpoint);
    }
  });

  test('a failure reaches the page as the same CommandError "api_get" gives', async () => {
    const failures = await program.run(async () => {
      const failure = (call) =>
        call.then(
          () => 'answered',
          (error) => ({
            name: error.name,
            text: String(error),
            code: error.code,
            status: error.status ?? null,
            body: error.body ?? null,
          }),
        );
      return Promise.all([
        failure(window.__korvane.data('/api/no-such-endpoint')),
        failure(window.__korvane.invoke('api_get', { endpoint: '/api/no-such-endpoint' })),
      ]);
    });
    assert.equal(failures[0].code, 'Http');
    assert.equal(failures[0].status, 404);
    assert.deepEqual(failures[0], failures[1]);
  });

  test('a request without the key, or with another key, is refused', async () => {
    const answers = await program.run(async () => {
      const attempt = (headers) =>
        fetch('korvane://app/data/api/users', { headers }).then(
          async (response) => ({ status: response.status, body: await response.json() }),
          (error) => ({ failed: String(error) }),
        );
      return Promise.all([attempt({}), attempt({ 'X-Korvane-Key': '0'.repeat(64) }), attempt({ 'X-Korvane-Key': '' })]);
    });
    const refused = { status: 403, body: { ok: false, error: 'refused', code: 'NotAllowed' } };
    assert.deepEqual(answers, [refused, refused, refused]);
  });

  test('a frame of the page cannot read the data path', async () => {
    await program.execute(() => {
      const frame = document.createElement('iframe');
      frame.id = 'inner';
      frame.srcdoc = '<p>inner</p>';
      document.body.append(frame);
    });
    const frame = await program.session.findElement('#inner');
    await program.session.command('POST', '/frame', { id: { [elementKey]: frame } });
    const outcome = await program.session.executeAsync(
      `const done = arguments[0];
       fetch('korvane://app/data/api/users', { headers: { 'X-Korvane-Key': '0'.repeat(64) } }).then(
         async (response) => done({ status: response.status, body: await response.text(), bridge: typeof window.__korvane }),
         (error) => done({ failed: String(error), bridge: typeof window.__korvane }));`,
    );
    await program.session.command('POST', '/frame', { id: null });
    await program.execute(() => document.getElementById('inner').remove());
    // The frame has no page script, so no key, and its guess is refused.
    assert.equal(outcome.bridge, 'undefined');
    assert.equal(outcome.status, 403);
    assert.deepEqual(JSON.parse(outcome.body), { ok: false, error: 'refused', code: 'NotAllowed' });
    // The page itself still reads.
    assert.ok((await program.run(() => window.__korvane.data('/api/users'))).users.length > 0);
  });
});
