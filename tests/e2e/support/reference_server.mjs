// Starts the reference monitoring server on free ports for one test file and
// offers its control endpoint (fault switches, live pushes).
import { X509Certificate } from 'node:crypto';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startReadyProcess } from './ready_process.mjs';
import { testNow } from './test_clock.mjs';

const serverDir = path.resolve(import.meta.dirname, '../../../dev/reference-server');

export const demoAccounts = {
  admin: { username: 'admin', password: 'korvane-admin' },
  limited: { username: 'auditor', password: 'korvane-reports' },
};

export class ReferenceServer {
  /** `args`: further command-line flags of the server. */
  static async start({ liveIntervalMs = 0, faults = [], args: extra = [] } = {}) {
    const stateDir = await mkdtemp(path.join(tmpdir(), 'korvane-refserver-'));
    const options = [
      '--clock',
      `${new Date(testNow()).toISOString().slice(0, 19)}Z`,
      '--live-interval-ms',
      String(liveIntervalMs),
      ...(faults.length ? ['--fault', ...faults] : []),
      ...extra,
    ];
    const { child, port, control } = await launch(stateDir, 0, 0, options);
    return new ReferenceServer(child, stateDir, port, control, options);
  }

  constructor(child, stateDir, port, controlPort, options) {
    Object.assign(this, { child, stateDir, port, controlPort, options });
  }

  /** Restarts on the same ports with a newly made certificate, as after a renewal. */
  async restartWithNewCertificate() {
    await this.#exit();
    await rm(path.join(this.stateDir, 'cert.pem'));
    await rm(path.join(this.stateDir, 'key.pem'));
    this.child = (await launch(this.stateDir, this.port, this.controlPort, this.options)).child;
  }

  /** The PEM text of the certificate the server presents. */
  certificatePem() {
    return readFile(path.join(this.stateDir, 'cert.pem'), 'utf8');
  }

  /** The SHA-256 fingerprint of the certificate the server presents, as the console shows it. */
  async certificateFingerprint() {
    return new X509Certificate(await this.certificatePem()).fingerprint256;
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
    return connectionKeyFor(this.port);
  }

  async stop() {
    await this.#exit();
    await rm(this.stateDir, { recursive: true, force: true });
  }

  async #exit() {
    if (this.child.exitCode === null) {
      const exited = new Promise((resolve) => this.child.once('exit', resolve));
      this.child.kill('SIGTERM');
      await exited;
    }
  }
}

/** A connection key naming a server on this machine's `port`, as the installer hands it out. */
export function connectionKeyFor(port) {
  const payload = { created_at: new Date(testNow()).toISOString(), port, server_id: 'e2e', server_url: '127.0.0.1' };
  return 'KVX-' + Buffer.from(JSON.stringify(payload)).toString('base64');
}

/** Starts the server on `port` and `controlPort` (0: free ones) and waits for its READY line. */
async function launch(stateDir, port, controlPort, options) {
  const args = [
    '--import',
    'tsx',
    path.join(serverDir, 'src/main.ts'),
    '--port',
    String(port),
    '--control-port',
    String(controlPort),
    '--state-dir',
    stateDir,
    ...options,
  ];
  // Always on UTC, whatever zone the tests and the console run in.
  return startReadyProcess('reference server', args, { cwd: serverDir, env: { ...process.env, TZ: 'UTC' } });
}

/** Saves a connection to `server` and signs in through the native commands. */
export async function signInByCommands(program, server, account = demoAccounts.admin) {
  await program.call('save_connection', { serverUrl: '127.0.0.1', serverPort: server.port, connectionKey: server.connectionKey() });
  return program.call('authenticate', { password: account.password });
}
