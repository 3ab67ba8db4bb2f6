// Benchmarks of the console against B0, a bare WebKitGTK window from the same
// packages (bench/b0): both are started alternately under the current display
// through WebKitWebDriver, and each figure is printed as the console's value,
// B0's value and their ratio (median, min and max over ROUNDS rounds), then
// written as JSON. See scripts/bench. It asserts nothing.
import { execFileSync, spawn } from 'node:child_process';
import { readdir, readFile, stat, writeFile, mkdir, copyFile, rm, mkdtemp } from 'node:fs/promises';
import { loadavg, tmpdir, cpus } from 'node:os';
import path from 'node:path';
import { setTimeout as delay } from 'node:timers/promises';
import { brotliCompressSync, constants as zlib } from 'node:zlib';
import { Program, processesWithHome } from '../../tests/e2e/support/program.mjs';
import { ReferenceServer, signInByCommands } from '../../tests/e2e/support/reference_server.mjs';
import { openConsole, waitForLiveClient } from '../../tests/e2e/support/console.mjs';
import { TlsFront } from './tls_front.mjs';

const root = path.resolve(import.meta.dirname, '../..');
const env = process.env;
const productBin = env.KORVANE_BIN;
const b0Bin = env.B0_BIN;
const rounds = Number(env.ROUNDS ?? 5);
const idleSeconds = Number(env.IDLE_SECONDS ?? 60);
const longIdle = env.LONG_IDLE === '1';
// Which groups of figures to run: programs (G1-G5), network (G6, G7), size (G9, G10).
const groups = new Set((env.FIGURES ?? 'programs,network,size').split(','));
const resultsFile = env.RESULTS ?? path.join(root, 'bench/results/latest.json');
const uiDist = path.join(root, 'ui/dist');
const calls = 200;
const floodCount = 20000;
// The reference server's own default push interval.
const defaultLiveIntervalMs = 4000;

const sorted = (values) => [...values].sort((a, b) => a - b);
const median = (values) => sorted(values)[Math.floor(values.length / 2)];
const summary = (values) => (values.length ? { median: median(values), min: Math.min(...values), max: Math.max(...values), n: values.length } : null);
const brotliSize = (bytes) => brotliCompressSync(bytes, { params: { [zlib.BROTLI_PARAM_QUALITY]: 11 } }).length;

// ---- processes of one program (its home marks them) ----

const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK']).toString());

async function processes(home) {
  const found = [];
  for (const pid of await processesWithHome(home)) {
    try {
      const comm = (await readFile(`/proc/${pid}/comm`, 'utf8')).trim();
      if (comm === 'WebKitWebDriver') continue;
      const fields = (await readFile(`/proc/${pid}/stat`, 'utf8')).split(') ')[1].split(' ');
      const rollup = await readFile(`/proc/${pid}/smaps_rollup`, 'utf8');
      found.push({
        pid, comm,
        cpuTicks: Number(fields[11]) + Number(fields[12]),  // utime + stime
        startTicks: Number(fields[19]),
        pssKiB: Number(/^Pss:\s+(\d+) kB/m.exec(rollup)?.[1] ?? 0),
      });
    } catch {
      // Ended meanwhile, or not ours.
    }
  }
  return found;
}

const pssMiB = async (home) => (await processes(home)).reduce((sum, p) => sum + p.pssKiB, 0) / 1024;
const cpuTicks = async (home) => (await processes(home)).reduce((sum, p) => sum + p.cpuTicks, 0);

/** Wall-clock time (ms since the epoch) at which the program's main process started. */
async function startedAt(home) {
  const main = (await processes(home)).filter((p) => !p.comm.startsWith('WebKit')).sort((a, b) => a.startTicks - b.startTicks)[0];
  const uptime = Number((await readFile('/proc/uptime', 'utf8')).split(' ')[0]);
  return Date.now() - uptime * 1000 + (main.startTicks / ticksPerSecond) * 1000;
}

/** Memory once the page has been quiet for a moment (the web process returns freed memory lazily). */
async function settledPss(program) {
  await delay(3000);
  return pssMiB(program.home);
}

// ---- in the page ----

/** The page's time origin (wall clock) and its first contentful paint (ms after it). */
const paintTimes = (program) => program.execute(() => {
  const paint = performance.getEntriesByType('paint').find((entry) => entry.name === 'first-contentful-paint');
  return { origin: performance.timeOrigin, firstPaint: paint ? paint.startTime : null };
});

// The page's clock ticks in whole milliseconds, so calls are timed as a batch.

/**
 * The typical time in ms of a call: the median of `batches` batch means of `size` calls
 * each. It stands for the median call (a single call cannot be timed with this clock)
 * and is not moved by the odd call that waits for the scheduler.
 */
const typicalCallTime = (program, name, args, batches = 9, size = 11) => program.run(async (name, args, batches, size) => {
  const means = [];
  for (let b = 0; b < batches; b++) {
    const t0 = performance.now();
    for (let i = 0; i < size; i++) await window.__korvane.invoke(name, args);
    means.push((performance.now() - t0) / size);
  }
  return means.sort((x, y) => x - y)[Math.floor(batches / 2)];
}, name, args, batches, size);

/** Mean time in ms of `count` sequential calls of `name` with `args`. */
const callTime = (program, name, args, count) => typicalCallTime(program, name, args, 1, count);

/** Mean time in ms to fetch `url` whole, 20 times. */
const fetchTime = (program, url) => program.run(async (url) => {
  const t0 = performance.now();
  for (let i = 0; i < 20; i++) {
    const bytes = await (await fetch(url, { cache: 'no-store' })).arrayBuffer();
    if (bytes.byteLength === 0) throw new Error('empty asset');
  }
  return (performance.now() - t0) / 20;
}, url);

const threeMiB = 'x'.repeat(3 << 20);

// ---- the two programs ----

async function startTimed(binary, extraEnv = {}) {
  const program = await Program.start({ binary, env: extraEnv, followsTestClock: binary !== b0Bin });
  const started = await startedAt(program.home);
  // The driver's first call through the page's bridge, made as soon as the driver has the page.
  await program.invoke(binary === b0Bin ? 'echo' : 'get_version', {});
  const bridgeAnswer = Date.now() - started;
  const paint = await paintTimes(program);
  return {
    program, bridgeAnswer,
    firstPaint: paint.firstPaint === null ? null : paint.origin + paint.firstPaint - started,
  };
}

async function largestAsset() {
  const files = await readdir(path.join(uiDist, 'assets'));
  let best = null;
  for (const name of files) {
    const { size } = await stat(path.join(uiDist, 'assets', name));
    if (!best || size > best.size) best = { name, size };
  }
  return best;
}

// ---- figures ----

const figures = {};
const add = (key, label, product, b0, target) => {
  figures[key] ??= { label, target, product: [], b0: [], ratio: [] };
  if (product === null || b0 === null) return;  // not measured this round (e.g. no paint entry)
  figures[key].product.push(product);
  figures[key].b0.push(b0);
  figures[key].ratio.push(product / b0);
};

async function roundOfPrograms(round, servers, asset) {
  // B0 first, then the console against the quiet server, then one against the live one.
  const b0 = await startTimed(b0Bin, { B0_ASSET_BYTES: String(asset.size) });
  const product = await startTimed(productBin);
  const b0Echo = await callTime(b0.program, 'echo', {}, calls);
  const b0Json = await callTime(b0.program, 'echo_json', {}, calls);
  const b0Idle = await callTime(b0.program, 'echo_idle', {}, calls);
  const b0Post = await callTime(b0.program, 'post', {}, calls);
  const b0Big = await callTime(b0.program, 'echo', { payload: threeMiB }, 5);
  const b0BigJson = await callTime(b0.program, 'echo_json', { payload: threeMiB }, 5);
  const b0Asset = await fetchTime(b0.program, 'b0://app/asset.bin');

  const noop = await callTime(product.program, 'get_version', {}, calls);
  const task = await callTime(product.program, 'test_sleep', { ms: 0 }, calls);
  const big = await callTime(product.program, 'get_version', { payload: threeMiB }, 5);
  const productAsset = await fetchTime(product.program, `assets/${asset.name}`);

  add('G1', 'cold start to first paint (ms)', product.firstPaint, b0.firstPaint, '<= 1.3');
  add('G1b', 'cold start to the bridge answering (ms)', product.bridgeAnswer, b0.bridgeAnswer, '<= 1.3');
  add('G4', 'no-op command round trip (ms)', noop, b0Echo, '<= 1.5');
  add('G4json', 'no-op round trip / B0 echo with JSON on both sides (ms)', noop, b0Json, 'info');
  add('G4idle', 'no-op round trip / B0 echo answered a main-loop turn later (ms)', noop, b0Idle, 'info');
  add('G4task', 'task command (worker thread, then the main-thread queue) / B0 echo a main-loop turn later (ms)', task, b0Idle, 'info');
  add('G4post', 'no-op round trip / B0 message + evaluate_javascript (ms)', noop, b0Post, 'info');
  add('G4big', '3 MiB argument round trip / B0 3 MiB echo (ms)', big, b0Big, '<= 1.5');
  add('G4bigjson', '3 MiB argument round trip / B0 3 MiB echo with JSON (ms)', big, b0BigJson, 'info');
  add('G5', `fetch of the largest embedded asset, ${(asset.size / 1024).toFixed(0)} KiB (ms)`, productAsset, b0Asset, '<= 1.2');

  await openConsole(product.program, servers.quiet);
  const liveProgram = await Program.start({ binary: productBin });
  await openConsole(liveProgram, servers.live);
  await waitForLiveClient(servers.live);

  add('G2', 'PSS idle, signed in on the dashboard (MiB)', await settledPss(product.program), await pssMiB(b0.program.home), '<= 1.5');

  // The dashboard's clock ticks each second; B0 with the same tick (and the same kept
  // formatter) shows what the engine alone spends on it.
  const b0Clock = await Program.start({ binary: b0Bin, followsTestClock: false });
  await b0Clock.execute(() => {
    const clock = document.body.appendChild(document.createElement('time'));
    const format = new Intl.DateTimeFormat('en-GB', { hour: '2-digit', minute: '2-digit', second: '2-digit', hourCycle: 'h23' });
    const tick = () => {
      const now = new Date();
      clock.textContent = format.format(now);
      setTimeout(tick, 1000 - (now.getTime() % 1000));
    };
    tick();
  });

  // Idle CPU of all four over the same window.
  const idlers = [product.program, liveProgram, b0.program, b0Clock];
  const before = await Promise.all(idlers.map((program) => cpuTicks(program.home)));
  await delay(idleSeconds * 1000);
  const after = await Promise.all(idlers.map((program) => cpuTicks(program.home)));
  const ms = (i) => Math.max(((after[i] - before[i]) / ticksPerSecond) * 1000, 1);
  add('G3', `CPU over ${idleSeconds} s idle, live channel quiet (ms)`, ms(0), ms(2), '<= 1.5');
  add('G3clock', `CPU over ${idleSeconds} s idle, live channel quiet / B0 with a clock ticking each second (ms)`, ms(0), ms(3), 'info');
  add('G3live', `CPU over ${idleSeconds} s idle, default live traffic (ms)`, ms(1), ms(2), 'info');
  console.log(`round ${round + 1}/${rounds} done (load ${loadavg().map((l) => l.toFixed(2)).join(' ')})`);

  await Promise.all(idlers.map((program) => program.stop()));
}

/** G6 and G7: one console signed in through the loopback TLS front. */
async function networkFigures(servers, front) {
  const b0 = await Program.start({ binary: b0Bin, followsTestClock: false });
  const product = await Program.start({ binary: productBin });
  try {
    await signInByCommands(product, front);
    await product.execute(() => location.reload());
    await product.waitFor(() => document.querySelector('[data-testid="screen-main"]') !== null);

    // Wall time per connection of openssl s_time (its own figure is in whole seconds). It runs
    // as a child process: the front answers from this process, which must not block.
    const sTime = (mode) => new Promise((resolve, reject) => {
      const t0 = Date.now();
      const child = spawn('openssl', ['s_time', '-connect', `127.0.0.1:${front.port}`, mode, '-time', '2', '-www', '/api/bench/ping?close=1'],
        { stdio: ['ignore', 'pipe', 'ignore'] });
      let out = '';
      child.stdout.on('data', (chunk) => { out += chunk; });
      child.on('exit', () => {
        const match = /(\d+) connections in \d+ real seconds/.exec(out);
        match ? resolve((Date.now() - t0) / Number(match[1])) : reject(new Error(`openssl s_time: ${out}`));
      });
    });
    // api_get of a small answer, every call on a new connection, then on the kept one: the
    // typical call (p50) of each round. The first batch only warms up, while the dashboard
    // finishes loading.
    await callTime(product, 'api_get', { endpoint: '/api/bench/ping?close=1' }, 21);
    for (let round = 0; round < rounds; round++) {
      const fresh = await typicalCallTime(product, 'api_get', { endpoint: '/api/bench/ping?close=1' });
      const reused = await typicalCallTime(product, 'api_get', { endpoint: '/api/bench/ping' });
      const sNew = await sTime('-new');
      const sReuse = await sTime('-reuse');
      add('G6', 'api_get p50, new connection each call / openssl s_time -new (ms)', fresh, sNew, '<= 1.3');
      add('G6resumed', 'api_get p50, new connection each call / openssl s_time -reuse (ms)', fresh, sReuse, 'info');
      add('G6reused', 'api_get p50, kept connection / openssl s_time -new (ms)', reused, sNew, 'info');
    }

    // G7: messages per second reaching a page listener.
    for (let i = 0; i < 200 && front.liveSockets.size === 0; i++) await delay(100);
    for (let round = 0; round < rounds; round++) {
      const counting = product.run((count) => new Promise((resolve) => {
        let seen = 0, first = 0;
        const stop = window.__korvane.listen('ws-message', () => {
          const now = performance.now();
          if (seen++ === 0) first = now;
          if (seen === count) { stop(); resolve(((count - 1) * 1000) / (now - first)); }
        });
        window.__bench_ready = true;
      }), floodCount);
      await product.waitFor(() => window.__bench_ready === true);
      await product.execute(() => { window.__bench_ready = false; });
      front.flood(floodCount);
      const productRate = await counting;
      const b0Rate = await b0.run(async (count) => {
        window.__b0_ticks = 0;
        await window.__korvane.invoke('flood', { count });
        while (window.__b0_ticks < count) await new Promise((resolve) => setTimeout(resolve, 10));
        return ((count - 1) * 1000) / (window.__b0_last - window.__b0_first);
      }, floodCount);
      add('G7', 'live messages per second to a page listener / B0 evaluate loop (per s)', productRate, b0Rate, '>= 0.8');
    }
  } finally {
    await Promise.all([product.stop(), b0.stop()]);
  }
}

/**
 * Brotli bytes of what a built page loads before its first screen: its index.html and the
 * local scripts, style sheets and preloaded modules the document names (chunks loaded later
 * by the code itself are not counted).
 */
async function firstScreenBytes(dist) {
  const html = await readFile(path.join(dist, 'index.html'), 'utf8');
  const named = [...html.matchAll(/<(?:script|link)\b[^>]*?(?:src|href)="(\.?\/?[^":]+)"/g)].map((match) => match[1]);
  const files = ['index.html', ...new Set(named)];
  let bytes = 0;
  for (const file of files) bytes += brotliSize(await readFile(path.join(dist, file)));
  return { bytes, files };
}

/** G9 and G10: sizes. */
async function sizeFigures() {
  const product = await firstScreenBytes(uiDist);
  const helloOut = await mkdtemp(path.join(tmpdir(), 'korvane-bench-hello-'));
  execFileSync(path.join(root, 'ui/node_modules/.bin/vite'), ['build', '--config', path.join(root, 'bench/full/hello-react/vite.config.mjs')],
    { env: { ...env, HELLO_OUT: helloOut }, stdio: 'ignore' });
  const hello = await firstScreenBytes(helloOut);
  await rm(helloOut, { recursive: true, force: true });
  figures.G9 = { label: `compressed bytes loaded before the first screen (${product.files.map((f) => path.basename(f)).join(', ')}) / hello-world React (KiB)`, target: '<= 3',
    product: [product.bytes / 1024], b0: [hello.bytes / 1024], ratio: [product.bytes / hello.bytes] };

  let uiBytes = 0;
  const walkUi = async (dir) => {
    for (const entry of await readdir(dir, { withFileTypes: true })) {
      const file = path.join(dir, entry.name);
      if (entry.isDirectory()) await walkUi(file);
      else uiBytes += brotliSize(await readFile(file));
    }
  };
  await walkUi(uiDist);
  const strippedSize = async (binary) => {
    const copy = path.join(await mkdtemp(path.join(tmpdir(), 'korvane-bench-strip-')), 'program');
    await copyFile(binary, copy);
    execFileSync('strip', ['--strip-all', copy]);
    const { size } = await stat(copy);
    await rm(path.dirname(copy), { recursive: true, force: true });
    return size;
  };
  const productSize = await strippedSize(productBin);
  const b0Size = await strippedSize(b0Bin);
  figures.G10 = { label: 'stripped program / (stripped B0 + compressed UI) (KiB)', target: '<= 2',
    product: [productSize / 1024], b0: [(b0Size + uiBytes) / 1024], ratio: [productSize / (b0Size + uiBytes)] };
}

/** PSS after 10 minutes idle over PSS after 1 minute, on the dashboard. */
async function longIdleFigure(server) {
  const program = await Program.start({ binary: productBin });
  try {
    await openConsole(program, server);
    await delay(60_000);
    const oneMinute = await pssMiB(program.home);
    await delay(9 * 60_000);
    const tenMinutes = await pssMiB(program.home);
    figures.G3memory = { label: 'PSS after 10 min idle / after 1 min (MiB)', target: '<= 1.05', product: [tenMinutes], b0: [oneMinute], ratio: [tenMinutes / oneMinute] };
  } finally {
    await program.stop();
  }
}

// ---- run ----

const loadAtStart = loadavg();
const servers = { quiet: await ReferenceServer.start(), live: await ReferenceServer.start({ liveIntervalMs: defaultLiveIntervalMs }) };
const front = await TlsFront.start(servers.quiet);
try {
  const asset = await largestAsset();
  if (groups.has('programs')) for (let round = 0; round < rounds; round++) await roundOfPrograms(round, servers, asset);
  if (groups.has('network')) await networkFigures(servers, front);
  if (groups.has('size')) await sizeFigures();
  if (longIdle) await longIdleFigure(servers.quiet);
} finally {
  await front.stop();
  await Promise.all([servers.quiet.stop(), servers.live.stop()]);
}

const table = Object.entries(figures).map(([key, f]) => ({
  key, label: f.label, target: f.target, product: summary(f.product), b0: summary(f.b0), ratio: summary(f.ratio),
}));
const results = {
  date: new Date().toISOString(), rounds, idleSeconds, cpus: cpus().length,
  load: { atStart: loadAtStart, atEnd: loadavg() }, figures: table,
};
await mkdir(path.dirname(resultsFile), { recursive: true });
await writeFile(resultsFile, `${JSON.stringify(results, null, 2)}\n`);

const fmt = (n) => (n === undefined || !Number.isFinite(n) ? '-' : n >= 100 ? n.toFixed(0) : n >= 10 ? n.toFixed(1) : n.toFixed(2));
console.log(`\n${'figure'.padEnd(10)} ${'console'.padStart(10)} ${'B0'.padStart(10)} ${'ratio'.padStart(7)} ${'[min-max]'.padStart(13)}  target  what`);
for (const row of table) {
  console.log(`${row.key.padEnd(10)} ${fmt(row.product?.median).padStart(10)} ${fmt(row.b0?.median).padStart(10)} ${fmt(row.ratio?.median).padStart(7)} ${`[${fmt(row.ratio?.min)}-${fmt(row.ratio?.max)}]`.padStart(13)}  ${row.target.padEnd(7)} ${row.label}`);
}
console.log(`\nload average at start ${loadAtStart.map((l) => l.toFixed(2)).join(' ')}, at end ${loadavg().map((l) => l.toFixed(2)).join(' ')}; written to ${path.relative(root, resultsFile)}`);
