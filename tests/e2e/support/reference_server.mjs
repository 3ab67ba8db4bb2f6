// Starts the reference monitoring server on free ports for one test file and
// offers its control endpoint (fault switches, live pushes).
import { spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';

const serverDir = path.resolve(import.meta.dirname, '../../../dev/reference-server');

export const demoAccounts = {
  admin: { username: 'admin', password: 'korvane-admin' },
  limited: { username: 'auditor', password: 'korvane-reports' },
};

export class ReferenceServer {
  /** `args`: further command-line flags of the server. */
  static async start({ liveIntervalMs = 0, faults = [], args: extra = [] } = {}) {
    const stateDir = await mkdtemp(path.join(tmpdir(), 'korvane-refserver-'));
    const args = [
      '--import', 'tsx', path.join(serverDir, 'src/main.ts'),
      '--port', '0', '--control-port', '0', '--state-dir', stateDir,
      '--live-interval-ms', String(liveIntervalMs),
      ...(faults.length ? ['--fault', ...faults] : []),
      ...extra,
    ];
    // Always on UTC, whatever zone the tests and the console run in.
    const child = spawn(process.execPath, args, {
      cwd: serverDir, stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, TZ: 'UTC' },
    });
    const errors = [];
    child.stderr.on('data', (chunk) => errors.push(chunk.toString()));
    const ready = await new Promise((resolve, reject) => {
      const lines = createInterface({ input: child.stdout });
      lines.once('line', (line) => {
        const match = /^READY port=(\d+) control=(\d+)/.exec(line);
        match ? resolve({ port: Number(match[1]), control: Number(match[2]) }) : reject(new Error(line));
        lines.on('line', () => {});
      });
      child.once('exit', (code) => reject(new Error(`reference server exited (${code}): ${errors.join('')}`)));
    });
    return new ReferenceServer(child, stateDir, ready.port, ready.control);
  }

  constructor(child, stateDir, port, controlPort) {
    Object.assign(this, { child, stateDir, port, controlPort });
  }

  /** Calls the control endpoint, e.g. control('POST', '/faults/down'). */
  async control(method, route, body) {
    const response = await fetch(`http://127.0.0.1:${this.controlPort}${route}`, {
      method,
      headers: body ? { 'Content-Type': 'application/json' } : {},
      body: body ? JSON.stringify(body) : undefined,
    });
    const answer = await response.json();
    if (!response.ok) throw new Error(`${route}: ${answer.error}`);
    return answer;
  }

  /** A connection key naming this server, as the installer hands it out. */
  connectionKey() {
    const payload = { created_at: new Date().toISOString(), port: this.port, server_id: 'e2e', server_url: '127.0.0.1' };
    return 'KVX-' + Buffer.from(JSON.stringify(payload)).toString('base64');
  }

  async stop() {
    if (this.child.exitCode === null) {
      const exited = new Promise((resolve) => this.child.once('exit', resolve));
      this.child.kill('SIGTERM');
      await exited;
    }
    await rm(this.stateDir, { recursive: true, force: true });
  }
}

/** Saves a connection to `server` and signs in through the native commands. */
export async function signInByCommands(program, server, account = demoAccounts.admin) {
  const saved = await program.invoke('save_connection', {
    serverUrl: '127.0.0.1', serverPort: server.port, connectionKey: server.connectionKey(),
  });
  if (!saved.ok) throw new Error(saved.error);
  const signedIn = await program.invoke('authenticate', { password: account.password });
  if (!signedIn.ok) throw new Error(signedIn.error);
  return signedIn.value;
}
