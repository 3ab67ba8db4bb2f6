// The command bridge and the window host, driven through the real program.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { createServer as createTcpServer } from 'node:net';
import { Program } from './support/program.mjs';
import { click, css } from './support/screens.mjs';

/** Adds a link over the page and clicks it with the real pointer. */
async function clickLink(program, href, target = '') {
  await program.execute(
    (address, where) => {
      document.getElementById('test-link')?.remove();
      const link = document.createElement('a');
      link.href = address;
      link.target = where;
      link.id = 'test-link';
      link.style.cssText = 'position:fixed;left:40%;top:40%;z-index:2147483647;padding:20px;background:#fff';
      link.textContent = 'link';
      document.body.append(link);
    },
    href,
    target,
  );
  await click(program, css('#test-link'));
}

/** Waits until the default handler was asked to open `address`. */
const waitForOpened = (program, address) => program.waitForOpened((opened) => opened.includes(address), `${address} to be opened`);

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
    [
      'save_connection',
      { serverUrl: 'h', serverPort: 70000, connectionKey: 'k' },
      'invalid args `serverPort` for command `save_connection`: invalid value: integer `70000`, expected u16',
    ],
    [
      'save_connection',
      { serverUrl: 7, serverPort: 8443, connectionKey: 'k' },
      'invalid args `serverUrl` for command `save_connection`: invalid type: integer `7`, expected a string',
    ],
    ['no_such_command', {}, 'command no_such_command not found'],
    ['api_post', { endpoint: '/api/x', body: nested(65) }, 'malformed bridge message: nesting deeper than 64 levels'],
  ];
  for (const [name, args, error] of rejected) {
    test(`rejects ${name} ${JSON.stringify(args)} before any handler runs`, async () => {
      assert.deepEqual(await program.invoke(name, args), { ok: false, error });
    });
  }

  // The page sees each failure's code beside its exact text; only an answer of
  // the server carries a status.
  test('a failure reaches the page with its code beside its text', async () => {
    const failures = await program.run(async () => {
      const failure = (call) =>
        call.then(
          () => 'answered',
          (error) => ({ text: String(error), message: error.message, code: error.code, status: error.status ?? null }),
        );
      return Promise.all([
        failure(window.__korvane.invoke('api_post', { endpoint: '/api/users' })),
        failure(window.__korvane.invoke('no_such_command', {})),
        failure(window.__korvane.shell('window.fly', {})),
        failure(window.__korvane.invoke('api_get', { endpoint: '/api/users' })),
      ]);
    });
    const failure = (text, code) => ({ text, message: text, code, status: null });
    assert.deepEqual(failures, [
      failure('command api_post missing required key body', 'Args'),
      failure('command no_such_command not found', 'UnknownCommand'),
      failure('unknown shell operation window.fly', 'UnknownCommand'),
      failure('No server connection configured', 'NotConfigured'),
    ]);
  });

  test('a message larger than the limit is refused with a clear text', async () => {
    const answer = await program.run(() =>
      window.__korvane.invoke('api_post', { endpoint: '/api/x', body: 'x'.repeat(64 * 1024 * 1024) }).then(
        () => 'answered',
        (error) => String(error),
      ),
    );
    assert.equal(answer, 'malformed bridge message: JSON text larger than 67108864 bytes');
  });

  test('a message posted around the page script is refused unread and the bridge keeps answering', async () => {
    const answers = await program.run(async () => {
      const handler = window.webkit.messageHandlers.korvane;
      const outcomes = await Promise.allSettled(
        [
          '{"kind": "command", "name": "get_version", "args": {}}',
          '0'.repeat(64) + '{"kind": "command", "name": "get_version", "args": {}}',
          '{"name": "get_version", "kind": 5}',
          'not json',
        ].map((message) => handler.postMessage(message)),
      );
      return [
        ...outcomes.map((outcome) => (outcome.status === 'rejected' ? String(outcome.reason) : outcome.value)),
        await window.__korvane.invoke('get_version', {}),
      ];
    });
    assert.deepEqual(answers, [...Array(4).fill('Error: refused'), '0.2.0']);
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
      const first = [],
        second = [];
      let allHeard;
      const heard = new Promise((resolve) => (allHeard = resolve));
      const stopFirst = window.__korvane.listen('order-check', (n) => first.push(n) === 300 && allHeard());
      const stopSecond = window.__korvane.listen('order-check', (n) => second.push(n));
      await window.__korvane.invoke('test_emit', { event: 'order-check', count: 300 });
      await heard;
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
      let marked;
      const marker = new Promise((resolve) => (marked = resolve));
      const stopMarker = window.__korvane.listen('quiet-marker', () => marked());
      await window.__korvane.invoke('test_emit', { event: 'quiet', count: 5 });
      await window.__korvane.invoke('test_emit', { event: 'quiet-marker', count: 1 });
      await marker;
      stopMarker();
      return heard;
    });
    assert.equal(count, 0);
  });
});

function nested(levels) {
  let value = [];
  for (let i = 1; i < levels; i++) value = [value];
  return value;
}

describe('frames', () => {
  let program;
  before(async () => {
    program = await Program.start();
  });
  after(() => program?.stop());

  // How WebDriver names an element in a command's body.
  const elementKey = 'element-6066-11e4-a52e-4f735466cecf';

  test('a sandboxed frame posting to the bridge gets nothing from a command or a window service', async () => {
    await program.execute(() => {
      const frame = document.createElement('iframe');
      frame.id = 'sandboxed';
      frame.setAttribute('sandbox', 'allow-scripts');
      frame.srcdoc = '<p>inner</p>';
      document.body.append(frame);
    });
    const frame = await program.session.findElement('#sandboxed');
    await program.session.command('POST', '/frame', { id: { [elementKey]: frame } });
    const outcomes = await program.session.executeAsync(
      `const done = arguments[0];
       const handler = window.webkit.messageHandlers.korvane;
       Promise.allSettled([
         handler.postMessage(JSON.stringify({ kind: 'command', name: 'get_username', args: {} })),
         handler.postMessage(JSON.stringify({ kind: 'shell', name: 'window.isMaximized', args: {} })),
       ]).then((all) => done(all.map((o) => o.status === 'rejected' ? String(o.reason) : o.value)));`,
    );
    await program.session.command('POST', '/frame', { id: null });
    assert.deepEqual(outcomes, ['Error: refused', 'Error: refused']);
    assert.equal(typeof (await program.invoke('get_username', {})).value, 'string');
  });
});

describe('content security policy', () => {
  let program, listener;
  let connections = 0;
  before(async () => {
    // Counts connections and closes each at once: a page that asked for
    // anything here would see its request fail only after it was counted.
    listener = createTcpServer((socket) => {
      connections++;
      socket.destroy();
    });
    await new Promise((resolve) => listener.listen(0, '127.0.0.1', resolve));
    program = await Program.start();
  });
  after(async () => {
    await program?.stop();
    listener?.close();
  });

  test('is sent with every page of the program', async () => {
    const policy = await program.run(async () => (await fetch('korvane://app/index.html')).headers.get('content-security-policy'));
    assert.match(policy, /default-src 'self'/);
  });

  const markup = [
    ['an image', (url) => `<img src="${url}/pixel.png">`],
    ['a script', (url) => `<script src="${url}/code.js"></script>`],
    ['a stylesheet', (url) => `<link rel="stylesheet" href="${url}/look.css">`],
  ];
  for (const [what, html] of markup) {
    test(`${what} from another origin in page markup is never requested`, async () => {
      const url = `https://127.0.0.1:${listener.address().port}`;
      const settled = await program.run(
        (code) =>
          new Promise((resolve) => {
            const holder = document.createElement('div');
            document.body.append(holder);
            // Markup inserted this way is parsed, so each element loads as it would from the page.
            holder.append(document.createRange().createContextualFragment(code));
            const element = holder.firstElementChild;
            element.addEventListener('load', () => resolve('load'));
            element.addEventListener('error', () => resolve('error'));
          }),
        html(url),
      );
      assert.equal(settled, 'error');
      assert.equal(connections, 0);
    });
  }

  test('a fetch from another origin is refused before any connection', async () => {
    const url = `https://127.0.0.1:${listener.address().port}/data.json`;
    const outcome = await program.run(
      (address) =>
        fetch(address).then(
          () => 'answered',
          () => 'refused',
        ),
      url,
    );
    assert.equal(outcome, 'refused');
    assert.equal(connections, 0);
  });

  test('an inline script does not run', async () => {
    const ran = await program.execute(() => {
      const script = document.createElement('script');
      script.textContent = 'window.__inlineRan = true';
      document.body.append(script); // an inline script that may run, runs during this call
      return window.__inlineRan === true;
    });
    assert.equal(ran, false);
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
    const expected = new URL(address).href;
    await clickLink(program, address, '_blank');
    await waitForOpened(program, expected);
    assert.deepEqual(await program.openedAddresses(), [expected]);
    assert.match(await program.session.currentUrl(), /^korvane:\/\/app\//);
  });

  test('a followed link to another origin opens in the default browser, not in the window', async () => {
    const foreign = `http://127.0.0.1:${server.address().port}/followed`;
    await clickLink(program, foreign);
    await waitForOpened(program, foreign);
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
    // A followed link decided after both attempts: once it reaches the default browser, both were decided.
    await clickLink(program, foreign.replace('/foreign', '/sentinel'));
    await waitForOpened(program, foreign.replace('/foreign', '/sentinel'));
    assert.deepEqual(requests, []);
    assert.match(await program.session.currentUrl(), /^korvane:\/\/app\//);
    assert.ok(!(await program.openedAddresses()).some((address) => address.startsWith(foreign)));
  });
});
