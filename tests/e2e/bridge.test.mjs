// The command bridge and the window host, driven through the real program.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { setTimeout as delay } from 'node:timers/promises';
import { Program } from './support/program.mjs';

describe('command bridge', () => {
  let program;
  before(async () => {
    program = await Program.start();
  });
  after(() => program?.stop());

  test('answers the program version', async () => {
    assert.deepEqual(await program.invoke('get_version', {}), { ok: true, value: '0.2.0' });
  });

  const rejected = [
    ['api_post', { endpoint: '/api/users' }, 'command api_post missing required key body'],
    ['save_connection', { serverUrl: 'h', serverPort: 70000, connectionKey: 'k' },
      'invalid args `serverPort` for command `save_connection`: invalid value: integer `70000`, expected u16'],
    ['save_connection', { serverUrl: 7, serverPort: 8443, connectionKey: 'k' },
      'invalid args `serverUrl` for command `save_connection`: invalid type: integer `7`, expected a string'],
    ['no_such_command', {}, 'command no_such_command not found'],
  ];
  for (const [name, args, error] of rejected) {
    test(`rejects ${name} ${JSON.stringify(args)} before any handler runs`, async () => {
      assert.deepEqual(await program.invoke(name, args), { ok: false, error });
    });
  }

  test('a malformed message is refused and the bridge keeps answering', async () => {
    const answers = await program.run(async () => {
      const handler = window.webkit.messageHandlers.korvane;
      const send = (message) => handler.postMessage(message).then((text) => JSON.parse(text));
      return [
        await send('{"name": "get_version", "kind": 5}'),
        await send('[1, 2]'),
        await send('not json'),
        await window.__korvane.invoke('get_version', {}),
      ];
    });
    const refused = { ok: false, error: 'malformed bridge message' };
    assert.deepEqual(answers, [refused, refused, refused, '0.2.0']);
  });

  test('task commands run side by side: a short call started second finishes first', async () => {
    const order = await program.run(async () => {
      const finished = [];
      const slow = window.__korvane.invoke('test_sleep', { ms: 3000 }).then(() => finished.push('slow'));
      const quick = window.__korvane.invoke('test_sleep', { ms: 10 }).then(() => finished.push('quick'));
      await Promise.all([slow, quick]);
      return finished;
    });
    assert.deepEqual(order, ['quick', 'slow']);
  });

  test('events from a worker thread arrive in the order they were emitted, to every listener', async () => {
    const received = await program.run(async () => {
      const first = [], second = [];
      const stopFirst = window.__korvane.listen('order-check', (n) => first.push(n));
      const stopSecond = window.__korvane.listen('order-check', (n) => second.push(n));
      await window.__korvane.invoke('test_emit', { event: 'order-check', count: 300 });
      while (first.length < 300) await new Promise((r) => setTimeout(r, 20));
      stopFirst();
      stopSecond();
      return { first, second };
    });
    const expected = Array.from({ length: 300 }, (_, i) => i);
    assert.deepEqual(received.first, expected);
    assert.deepEqual(received.second, expected);
  });

  test('an unsubscribed listener hears nothing more', async () => {
    const count = await program.run(async () => {
      let heard = 0;
      const stop = window.__korvane.listen('quiet', () => heard++);
      stop();
      // Events arrive in the order they were emitted: once a marker emitted
      // after them is heard, the unsubscribed ones have been delivered.
      let marked = false;
      const stopMarker = window.__korvane.listen('quiet-marker', () => (marked = true));
      await window.__korvane.invoke('test_emit', { event: 'quiet', count: 5 });
      await window.__korvane.invoke('test_emit', { event: 'quiet-marker', count: 1 });
      while (!marked) await new Promise((r) => setTimeout(r, 20));
      stopMarker();
      return heard;
    });
    assert.equal(count, 0);
  });
});

describe('embedded pages', () => {
  let program;
  before(async () => {
    program = await Program.start();
  });
  after(() => program?.stop());

  test('serves the start page with its type and answers 404 for a missing path', async () => {
    const answers = await program.run(async () => {
      const page = await fetch('korvane://app/index.html');
      const missing = await fetch('korvane://app/assets/missing.js');
      return [page.status, page.headers.get('content-type'), (await page.text()).includes('id="root"'), missing.status];
    });
    assert.deepEqual(answers, [200, 'text/html', true, 404]);
    assert.match(await program.session.currentUrl(), /^korvane:\/\/app\//);
  });
});

describe('leaving the program origin', () => {
  let program, server;
  const requests = [];
  before(async () => {
    server = createServer((request, response) => {
      requests.push(request.url);
      response.end(`<script>window.webkit.messageHandlers.korvane.postMessage(
        JSON.stringify({kind: 'command', name: 'get_version', args: {}})).then(() => fetch('/reached'))</script>`);
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    program = await Program.start();
  });
  after(async () => {
    await program?.stop();
    server?.close();
  });

  test('a "_blank" link goes to the default handler as one address', async () => {
    const address = "https://example.test/docs?q=a b&x='1'";
    await program.execute((href) => {
      const link = document.createElement('a');
      link.href = href;
      link.target = '_blank';
      link.id = 'outbound';
      link.style.cssText = 'position:fixed;left:40%;top:40%;z-index:2147483647;padding:20px;background:#fff';
      link.textContent = 'docs';
      document.body.append(link);
    }, address);
    await program.session.click(await program.session.findElement('#outbound'));
    const expected = new URL(address).href;
    for (let i = 0; i < 100 && !(await program.openedAddresses()).includes(expected); i++) await delay(100);
    assert.deepEqual(await program.openedAddresses(), [expected]);
    assert.match(await program.session.currentUrl(), /^korvane:\/\/app\//);
  });

  test('a followed link to another origin opens in the default browser, not in the window', async () => {
    const foreign = `http://127.0.0.1:${server.address().port}/followed`;
    await program.execute((href) => {
      const link = document.createElement('a');
      link.href = href;
      link.id = 'same-window';
      link.style.cssText = 'position:fixed;left:40%;top:60%;z-index:2147483647;padding:20px;background:#fff';
      link.textContent = 'elsewhere';
      document.body.append(link);
    }, foreign);
    await program.session.click(await program.session.findElement('#same-window'));
    for (let i = 0; i < 100 && !(await program.openedAddresses()).includes(foreign); i++) await delay(100);
    assert.ok((await program.openedAddresses()).includes(foreign));
    assert.match(await program.session.currentUrl(), /^korvane:\/\/app\//);
  });

  test('a foreign page is never loaded by a script or a frame, so it cannot reach the bridge', async () => {
    const foreign = `http://127.0.0.1:${server.address().port}/foreign`;
    await program.execute((href) => {
      const frame = document.createElement('iframe');
      frame.src = href + '-frame';
      document.body.append(frame);
      window.location.href = href;
    }, foreign);
    await delay(1500);
    assert.deepEqual(requests, []);
    assert.match(await program.session.currentUrl(), /^korvane:\/\/app\//);
    assert.ok(!(await program.openedAddresses()).some((address) => address.startsWith(foreign)));
  });
});
