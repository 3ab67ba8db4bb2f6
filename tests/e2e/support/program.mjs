// Starts the real program under WebKitWebDriver with a fresh home of its own,
// and offers the page's bridge to tests.
import { spawn } from 'node:child_process';
import { mkdtemp, mkdir, rm, writeFile, chmod, readFile, readdir } from 'node:fs/promises';
import { connect, createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { clockOffsetMs, consoleTimeZone, testNow } from './test_clock.mjs';
import { waitFor } from './wait.mjs';
import { WebDriverSession } from './webdriver.mjs';

export const programPath = process.env.KORVANE_BIN ?? path.resolve(import.meta.dirname, '../../../build/src/korvane-admin');

export async function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

/** Whether something accepts TCP connections on the loopback `port` now. */
export function acceptsConnections(port) {
  return new Promise((resolve) => {
    const socket = connect(port, '127.0.0.1');
    socket.once('connect', () => resolve(socket.end() && true));
    socket.once('error', () => resolve(false));
  });
}

// A fresh home with XDG folders, and a default handler for web addresses that
// records what it was asked to open instead of starting a browser.
async function makeHome() {
  const home = await mkdtemp(path.join(tmpdir(), 'korvane-e2e-'));
  const dirs = {
    HOME: home,
    XDG_CONFIG_HOME: path.join(home, '.config'),
    XDG_DATA_HOME: path.join(home, '.local/share'),
    XDG_CACHE_HOME: path.join(home, '.cache'),
    XDG_RUNTIME_DIR: path.join(home, 'run'),
  };
  for (const dir of Object.values(dirs)) await mkdir(dir, { recursive: true, mode: 0o700 });
  const opened = path.join(home, 'opened.txt');
  const recorder = path.join(home, 'record-open');
  await writeFile(recorder, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  await chmod(recorder, 0o755);
  const apps = path.join(dirs.XDG_DATA_HOME, 'applications');
  await mkdir(apps, { recursive: true });
  await writeFile(
    path.join(apps, 'korvane-test-opener.desktop'),
    `[Desktop Entry]\nType=Application\nName=Test opener\nExec=${recorder} %u\n` +
      'MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;x-scheme-handler/tel;application/pdf;\n',
  );
  const types = ['x-scheme-handler/http', 'x-scheme-handler/https', 'x-scheme-handler/mailto', 'x-scheme-handler/tel', 'application/pdf'];
  await writeFile(
    path.join(dirs.XDG_CONFIG_HOME, 'mimeapps.list'),
    `[Default Applications]\n${types.map((t) => `${t}=korvane-test-opener.desktop`).join('\n')}\n`,
  );
  return { home, dirs, opened };
}

/** The ids of the processes started with this home (the program, its web processes and the driver). */
export async function processesWithHome(home) {
  const marker = `\0HOME=${home}\0`;
  const pids = [];
  for (const entry of await readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (`\0${await readFile(`/proc/${entry}/environ`, 'latin1')}`.includes(marker)) pids.push(Number(entry));
    } catch {
      // Ended meanwhile, or not ours to read.
    }
  }
  return pids;
}

export class Program {
  /**
   * `binary`: the program file to run (the build's by default); `followsTestClock`: false
   * for a program without the test build's clock (the benchmarks' bare window).
   */
  static async start({ env = {}, binary = programPath, followsTestClock = true } = {}) {
    const { home, dirs, opened } = await makeHome();
    const program = new Program(home, dirs, opened, env, binary, followsTestClock);
    try {
      await program.launch();
    } catch (error) {
      // A launch that fails after the driver started (a page that never gets its script,
      // a clock that is not the test clock) leaves nothing running either.
      await program.stop().catch(() => {});
      throw error;
    }
    return program;
  }

  constructor(home, dirs, openedFile, env, binary, followsTestClock) {
    Object.assign(this, { home, dirs, openedFile, env, binary, followsTestClock, log: [] });
  }

  // Starts WebKitWebDriver and, through it, the program in this home.
  async launch() {
    const port = await freePort();
    const driverEnv = {
      ...process.env,
      ...this.dirs,
      TZ: consoleTimeZone,
      KORVANE_AUTOMATION: '1',
      KORVANE_TEST_CLOCK_OFFSET_MS: String(clockOffsetMs),
      ...this.env,
    };
    for (const key of ['APPDATA', 'LOCALAPPDATA', 'USERPROFILE', 'DBUS_SESSION_BUS_ADDRESS']) {
      if (!(key in this.env)) delete driverEnv[key];
    }
    const driver = spawn('WebKitWebDriver', [`--port=${port}`], { env: driverEnv, stdio: ['ignore', 'pipe', 'pipe'] });
    const log = (this.log = []);
    driver.stdout.on('data', (chunk) => log.push(chunk.toString()));
    driver.stderr.on('data', (chunk) => log.push(chunk.toString()));
    this.driver = driver;
    try {
      await waitFor(
        () => {
          if (driver.exitCode !== null || driver.signalCode !== null) throw new Error('WebKitWebDriver exited');
          return acceptsConnections(port);
        },
        { what: `WebKitWebDriver to listen on port ${port}`, seen: () => log.join('') },
      );
      this.session = await WebDriverSession.create(`http://127.0.0.1:${port}`, {
        'webkitgtk:browserOptions': { binary: this.binary, args: [] },
      });
    } catch (error) {
      await this.endDriver();
      throw new Error(`${error.message}\n${log.join('')}`, { cause: error });
    }
    const { session } = this;
    await session.setTimeouts({ script: 60000 });
    await this.waitFor(() => typeof window.__korvane === 'object');
    const pageNow = await this.execute(() => Date.now());
    if (this.followsTestClock && Math.abs(pageNow - testNow()) > 60_000) {
      throw new Error(
        `the page's clock reads ${new Date(pageNow).toISOString()}, not the test clock's ${new Date(testNow()).toISOString()}`,
      );
    }
  }

  /** Ends the program and starts it again with the same home. */
  async restart() {
    await this.session.close().catch(() => {});
    await this.endDriver();
    await this.launch();
  }

  // Ends WebKitWebDriver, then makes sure that the program it started (and
  // the program's web processes) ended too: the driver ends the program only
  // some time after a session is closed, and a driver killed before that
  // leaves it running, still holding the driver's output pipes and this home.
  async endDriver() {
    if (this.driver.exitCode === null && this.driver.signalCode === null) {
      const exited = new Promise((resolve) => this.driver.once('exit', resolve));
      this.driver.kill();
      await exited;
    }
    const ended = async () => (await processesWithHome(this.home)).length === 0;
    const what = `the processes of ${this.home} to end`;
    for (const signal of ['SIGTERM', 'SIGKILL']) {
      try {
        return await waitFor(ended, { what, timeout: 2000 });
      } catch {
        for (const pid of await processesWithHome(this.home)) {
          try {
            process.kill(pid, signal);
          } catch {
            // Already gone.
          }
        }
      }
    }
    await waitFor(ended, { what, timeout: 6000, seen: () => processesWithHome(this.home) });
  }

  /**
   * Calls a command through the page's bridge: {ok, value} or {ok: false, error}.
   * The only place that reads the bridge's reply.
   */
  invoke(name, args) {
    return this.session.executeAsync(
      `const [name, args, done] = arguments;
       window.__korvane.invoke(name, args).then(
         (value) => done({ ok: true, value }),
         (error) => done({ ok: false, error: String(error) }));`,
      [name, args],
    );
  }

  /** Calls a command that has to succeed: its value; its error text fails the test. */
  async call(name, args) {
    const answer = await this.invoke(name, args);
    if (!answer.ok) throw new Error(`${name}${args?.endpoint ? ` ${args.endpoint}` : ''}: ${answer.error}`);
    return answer.value;
  }

  execute(fn, ...args) {
    return this.session.execute(`return (${fn}).apply(null, arguments)`, args);
  }

  /**
   * Waits until the finite animations and transitions on the element `css` and its
   * ancestors (a view that rises into place), or with no `css` on the whole page
   * (a theme's colours), have finished, so that a click lands where it aims and a
   * screenshot shows the final look.
   */
  settle(css = null) {
    return this.run((selector) => {
      const element = selector && document.querySelector(selector);
      const moving = document
        .getAnimations()
        .filter(
          (animation) =>
            (!element || animation.effect?.target?.contains(element)) && animation.effect?.getComputedTiming().endTime !== Infinity,
        );
      return Promise.all(moving.map((animation) => animation.finished.catch(() => undefined))).then(() => true);
    }, css);
  }

  /** Runs an async function in the page and returns what it resolves to. */
  run(fn, ...args) {
    return this.session
      .executeAsync(
        `const done = arguments[arguments.length - 1];
       Promise.resolve((${fn}).apply(null, Array.prototype.slice.call(arguments, 0, -1)))
         .then((value) => done({ value }), (error) => done({ error: String(error) }));`,
        args,
      )
      .then((result) => {
        if ('error' in result) throw new Error(result.error);
        return result.value;
      });
  }

  /**
   * `waitFor` with a condition that runs in the page: `predicate` with `args`. A
   * script error (say, a page that is being reloaded) counts as not yet.
   */
  waitFor(predicate, { args = [], what, timeout } = {}) {
    let failure = null;
    const holds = async () => {
      try {
        const value = await this.execute(predicate, ...args);
        failure = null;
        return value;
      } catch (error) {
        failure = error;
        return undefined;
      }
    };
    return waitFor(holds, {
      what: what ?? `${predicate}${args.length ? ` with ${JSON.stringify(args)}` : ''}`,
      timeout,
      seen: () => failure && `the page's last error: ${failure.message}`,
    });
  }

  /** Addresses that the program handed to the default handler. */
  async openedAddresses() {
    try {
      return (await readFile(this.openedFile, 'utf8')).split('\n').filter(Boolean);
    } catch {
      return [];
    }
  }

  /**
   * Waits until the addresses handed to the default handler pass `accept`;
   * returns what `accept` returned.
   */
  waitForOpened(accept, what) {
    return waitFor(async () => accept(await this.openedAddresses()), {
      what,
      seen: async () => `opened: ${JSON.stringify(await this.openedAddresses())}`,
    });
  }

  /** Waits until the default handler was asked to open `count` files; their paths. */
  async openedFiles(count) {
    const opened = await this.waitForOpened((list) => list.length >= count && list, `${count} files to be opened`);
    return opened.map((uri) => (uri.startsWith('file:') ? decodeURIComponent(new URL(uri).pathname) : uri));
  }

  async screenshot(file) {
    await writeFile(file, await this.session.screenshot());
  }

  async stop() {
    await this.session?.close().catch(() => {});
    if (this.driver) await this.endDriver();
    await rm(this.home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
}
