// Benchmark of the reference server at the size of a large deployment: starts it with
// --users USERS, signs in, and sends each endpoint a bounded number of requests one after
// another, timing each from the request (on a new TLS connection, as agent: false makes it)
// to the last byte of its answer. Prints the server's
// resident memory (after start, after the run, and its peak) and per endpoint the median
// and 95th percentile time and the answer's size. It asserts nothing.
import { readFileSync } from 'node:fs';
import { request } from 'node:https';
import { ReferenceServer, demoAccounts } from '../../tests/e2e/support/reference_server.mjs';

const users = Number(process.env.USERS ?? 10000);
const rounds = Number(process.env.ROUNDS ?? 20);
/** Answers that hold a whole deployment's day or month get fewer rounds. */
const heavyRounds = Math.max(1, Math.min(rounds, Number(process.env.HEAVY_ROUNDS ?? 5)));

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};
const memory = (pid) => {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const kb = (key) => Number(new RegExp(`^${key}:\\s+(\\d+)`, 'm').exec(status)[1]);
  return { rss: kb('VmRSS') / 1024, peak: kb('VmHWM') / 1024 };
};

function send(server, ca, path, { token, body } = {}) {
  const data = body === undefined ? undefined : Buffer.from(JSON.stringify(body));
  return new Promise((resolve, reject) => {
    const started = process.hrtime.bigint();
    const req = request({
      host: '127.0.0.1', port: server.port, path, method: data ? 'POST' : 'GET', ca, agent: false,
      headers: { ...(token ? { Authorization: `Bearer ${token}` } : {}), ...(data ? { 'Content-Type': 'application/json', 'Content-Length': data.length } : {}) },
    }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => {
        const raw = Buffer.concat(chunks);
        if (res.statusCode !== 200) return reject(new Error(`${path}: ${res.statusCode} ${raw.toString().slice(0, 200)}`));
        resolve({ ms: Number(process.hrtime.bigint() - started) / 1e6, raw });
      });
      res.on('error', reject);
    });
    req.on('error', reject);
    req.end(data);
  });
}

const server = await ReferenceServer.start({ args: ['--users', String(users)] });
try {
  const ca = await server.certificatePem();
  const pid = server.child.pid;
  const atStart = memory(pid);
  const signIn = await send(server, ca, '/api/auth/login', { body: { password: demoAccounts.admin.password, os_username: 'bench' } });
  const token = JSON.parse(signIn.raw).token;
  const get = async (path) => JSON.parse((await send(server, ca, path, { token })).raw);
  const today = JSON.parse((await send(server, ca, '/api/health', { token })).raw).server_time.slice(0, 10);
  const dayBefore = (n) => new Date(Date.parse(`${today}T00:00:00Z`) - n * 86400000).toISOString().slice(0, 10);
  const group = (await get('/api/groups'))[7];
  const someone = (await get('/api/users?per_page=1&page=4321')).users[0];
  const shot = (await get(`/api/screenshots?date_from=${dayBefore(3)}&date_to=${dayBefore(3)}&per_page=1`)).screenshots[0];

  const endpoints = [
    ['users, first page', '/api/users'],
    ['users, 500 a page', '/api/users?per_page=500&page=7'],
    ['groups', '/api/groups'],
    ['health', '/api/health'],
    ['alerts', '/api/alerts?per_page=50'],
    ['logs, first page', '/api/logs'],
    ['logs, page 3000', '/api/logs?page=3000'],
    ['logs of one type', '/api/logs?log_type=disconnect'],
    ['screenshots, first page', '/api/screenshots'],
    ['screenshots, page 100000', '/api/screenshots?page=100000'],
    ['screenshots, one day', `/api/screenshots?date_from=${dayBefore(1)}&date_to=${dayBefore(1)}&page=40`],
    ['screenshots of a user, 30 days', `/api/screenshots?user_id=${someone.id}&date_from=${dayBefore(29)}&date_to=${today}`],
    ['screenshots of a group, 7 days', `/api/screenshots?group_id=${group.id}&date_from=${dayBefore(6)}&date_to=${today}&page=3`],
    ['screenshots, search, one day', `/api/screenshots?search=budget&date_from=${dayBefore(1)}&date_to=${dayBefore(1)}`],
    ['screenshots, search, every day', '/api/screenshots?search=budget', true],
    ['screenshot thumbnail', `/api/screenshots/${shot.id}/image?size=thumb`],
    ['screenshot image', `/api/screenshots/${shot.id}/image`],
    ['keystrokes, first page', '/api/keylogs'],
    ['keystrokes of a user', `/api/keylogs?user_id=${someone.id}`],
    ['keystrokes, search, one day', `/api/keylogs?search=invoice&date_from=${dayBefore(1)}&date_to=${dayBefore(1)}`],
    ['file transfers, first page', '/api/filetransfers'],
    ['file transfers, one action', '/api/filetransfers?action=usb_copy'],
    ['screenshot forecast', '/api/screenshots/forecast'],
    ['storage usage', '/api/settings/storage-usage'],
    ['reports', '/api/reports'],
    ['analytics today, one group', `/api/analytics?period=today&group=${group.id}`],
    ['analytics month, one group', `/api/analytics?period=month&group=${group.id}`, true],
    ['monitoring, one day of everyone', `/api/monitoring/${dayBefore(1)}`, true],
    ['analytics today, everyone', '/api/analytics?period=today', true],
    ['analytics month, everyone', '/api/analytics?period=month', true],
  ];
  console.log(`reference server benchmark: ${users} users; ${rounds} requests per endpoint (${heavyRounds} for the marked ones), one at a time`);
  console.log(`  resident memory after start: ${atStart.rss.toFixed(0)} MB`);
  console.log(`  ${'endpoint'.padEnd(34)} ${'p50 ms'.padStart(9)} ${'p95 ms'.padStart(9)} ${'answer'.padStart(11)}`);
  for (const [name, path, heavy] of endpoints) {
    const times = [];
    let size = 0;
    for (let i = 0; i < (heavy ? heavyRounds : rounds); i++) {
      const a = await send(server, ca, path, { token });
      times.push(a.ms);
      size = a.raw.length;
    }
    const kb = size >= 1048576 ? `${(size / 1048576).toFixed(1)} MB` : `${(size / 1024).toFixed(1)} KB`;
    console.log(`  ${(heavy ? `${name} *` : name).padEnd(34)} ${quantile(times, 0.5).toFixed(1).padStart(9)} ${quantile(times, 0.95).toFixed(1).padStart(9)} ${kb.padStart(11)}`);
  }
  const atEnd = memory(pid);
  console.log(`  resident memory after the run: ${atEnd.rss.toFixed(0)} MB, peak ${atEnd.peak.toFixed(0)} MB`);
} finally {
  await server.stop();
}
