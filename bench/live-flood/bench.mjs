// Floods the real program's live channel from a hostile server on loopback and
// prints its memory and the answer time of a trivial bridge call, each as a
// ratio to the same program idle; see ./run.
import { performance } from 'node:perf_hooks';
import { readFile } from 'node:fs/promises';
import { Program, processesWithHome } from '../../tests/e2e/support/program.mjs';
import { FloodServer, floods } from '../../tests/e2e/support/flood_server.mjs';
import { pss } from '../../tests/e2e/support/memory.mjs';

const floodBytes = Number(process.env.FLOOD_MIB ?? 330) << 20;
const mib = (kib) => `${(kib / 1024).toFixed(0)} MiB`;
/** CPU seconds used so far by the program's own process (not its web processes). */
async function programCpu(home) {
  let ticks = 0;
  for (const pid of await processesWithHome(home)) {
    try {
      const stat = await readFile(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      if (stat.includes('(korvane-admin)')) ticks += Number(fields[11]) + Number(fields[12]);
    } catch {
      // Ended meanwhile.
    }
  }
  return ticks / 100;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function versionTime(program) {
  const start = performance.now();
  const answer = await program.invoke('get_version', {});
  if (!answer.ok) throw new Error(`get_version failed: ${answer.error}`);
  return performance.now() - start;
}

const server = await FloodServer.start();
const program = await Program.start();
try {
  const key = 'KVX-' + Buffer.from(JSON.stringify({ port: server.port, server_url: '127.0.0.1' })).toString('base64');
  await program.invoke('save_connection', { serverUrl: '127.0.0.1', serverPort: server.port, connectionKey: key });
  await program.execute(() => {
    window.__live = { count: 0, last: null };
    window.__korvane.listen('ws-message', (payload) => {
      window.__live.count++;
      window.__live.last = payload.length < 200 ? payload : payload.slice(0, 80);
    });
  });
  await program.invoke('connect_websocket', {});
  await server.connection();
  const idle = [];
  for (let i = 0; i < 20; i++) idle.push(await versionTime(program));
  const base = await pss(program.home);
  console.log(`idle: ${mib(base.total)} (${Object.entries(base.byName).map(([n, k]) => `${n} ${mib(k)}`).join(', ')}), get_version ${median(idle).toFixed(1)} ms`);

  for (const [name, kind] of Object.entries(floods)) {
    const flood = await server.flood(kind);
    const times = [];
    let peak = base;
    const started = performance.now();
    const cpuBefore = await programCpu(program.home);
    while (flood.sent < floodBytes) {
      times.push(await versionTime(program));
      const now = await pss(program.home);
      if (now.total > peak.total) peak = now;
    }
    const seconds = (performance.now() - started) / 1000;
    const cpu = (await programCpu(program.home)) - cpuBefore;
    await flood.stop();
    await server.send({ type: 'flood-end', flood: name });
    const arrived = await program.waitFor(() => window.__live.last?.includes('flood-end') && window.__live.count, { timeout: 120000 });
    console.log(
      `${name} frames: ${mib(flood.sent / 1024)} in ${seconds.toFixed(1)} s (${flood.messages} sent, ${arrived} reached the page, ` +
        `program CPU ${(cpu / seconds).toFixed(2)} s/s); ` +
        `peak ${mib(peak.total)} = ${(peak.total / base.total).toFixed(2)}x idle (${Object.entries(peak.byName).map(([n, k]) => `${n} ${mib(k)}`).join(', ')}); ` +
        `get_version median ${median(times).toFixed(1)} ms = ${(median(times) / median(idle)).toFixed(1)}x idle, ${times.length} calls`,
    );
    await program.execute(() => { window.__live = { count: 0, last: null }; });
  }
} finally {
  await program.stop();
  await server.stop();
}
