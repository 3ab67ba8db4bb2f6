// A hostile server floods the live channel of the real program: its memory
// stays within a generous multiple of the idle program's, a bridge call
// answers throughout, and the latest message of each kind reaches the page.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { Program } from './support/program.mjs';
import { FloodServer, floods } from './support/flood_server.mjs';
import { pss } from './support/memory.mjs';

const floodBytes = 100 << 20;
// Before the live feed was bounded, such floods grew the program sixfold and more.
const maxGrowth = 3;

describe('a live channel flood', () => {
  let program, server, idle;
  before(async () => {
    [program, server] = await Promise.all([Program.start(), FloodServer.start()]);
    const key = 'KVX-' + Buffer.from(JSON.stringify({ port: server.port, server_url: '127.0.0.1' })).toString('base64');
    const saved = await program.invoke('save_connection', { serverUrl: '127.0.0.1', serverPort: server.port, connectionKey: key });
    assert.equal(saved.ok, true, saved.error);
    await program.execute(() => {
      window.__live = [];
      window.__korvane.listen('ws-message', (payload) => {
        const { type, n } = JSON.parse(payload);
        window.__live.push({ type, n });
      });
    });
    assert.deepEqual(await program.invoke('connect_websocket', {}), { ok: true, value: null });
    await server.connection();
    idle = await pss(program.home);
  });
  after(async () => {
    await program?.stop();
    await server?.stop();
  });

  for (const [name, kind] of Object.entries(floods)) {
    test(`${name} frames: memory stays bounded, get_version answers and the latest of each kind arrives`, async () => {
      await program.execute(() => (window.__live = []));
      const flood = await server.flood(kind);
      let peak = idle;
      let answered = 0;
      while (flood.sent < floodBytes) {
        assert.deepEqual(await program.invoke('get_version', {}), { ok: true, value: '0.2.0' });
        answered++;
        const now = await pss(program.home);
        if (now.total > peak.total) peak = now;
      }
      await flood.stop();
      await server.send({ type: 'flood-end', n: flood.messages });

      assert.ok(answered > 0);
      assert.ok(
        peak.total <= idle.total * maxGrowth,
        `peak ${JSON.stringify(peak.byName)} KiB against idle ${JSON.stringify(idle.byName)} KiB`,
      );
      const received = await program.waitFor(() => window.__live.at(-1)?.type === 'flood-end' && window.__live, { timeout: 120000 });
      // The flood's last message of each kind was never dropped: it replaced
      // an older one still waiting, and reached the page before the end.
      const last = flood.messages - 1;
      for (let n = last; n > last - kind.kinds.length && n >= 0; n--) {
        const latest = { type: kind.kinds[n % kind.kinds.length], n };
        assert.ok(
          received.some((message) => message.type === latest.type && message.n === latest.n),
          JSON.stringify(latest),
        );
      }
    });
  }
});
