// A real Debian 12 machine for installations (dev/debian-target), the
// installed server build (dev/reference-server/server-build) and the console's
// view of the installation events.
//
// Knobs: KORVANE_TARGET_SSH_PORT (the guest's SSH port, 2222 unless set),
// KORVANE_TARGET_ROOT_PASSWORD (the guest's root password) and
// KORVANE_TARGET_KEEP=DIR (the target is made in DIR and left running;
// `dev/debian-target/debian-target down DIR` ends it).
import { execFile, spawn } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { promisify } from 'node:util';

const run = promisify(execFile);
const repo = path.resolve(import.meta.dirname, '../../..');
const targetScript = path.join(repo, 'dev/debian-target/debian-target');
const serverDir = path.join(repo, 'dev/reference-server');

/** A root password that a shell would mangle if it ever met it unquoted. */
export const awkwardPassword = `it's "$HOME" \`id -u\` $(id) ; a b\\`;

export const targetSettings = {
  sshPort: Number(process.env.KORVANE_TARGET_SSH_PORT || 2222),
  rootPassword: process.env.KORVANE_TARGET_ROOT_PASSWORD || awkwardPassword,
  keepDir: process.env.KORVANE_TARGET_KEEP || null,
};

/** Builds the installed server program of `version` into `file`. */
export async function buildServer(file, version) {
  await run(process.execPath, [path.join(serverDir, 'server-build/build.mjs'), file, version], { cwd: serverDir });
}

export class DebianTarget {
  /** Boots a target that trusts `releaseCa`; fails with the script's own message when the machine cannot. */
  static async up({ sshPort, rootPassword, releaseCa, keepDir }) {
    const dir = keepDir ?? path.join(await mkdtemp('/var/tmp/korvane-target-'), 'target');
    const target = new DebianTarget(dir, !keepDir);
    // A kept target that still runs is used again, trusting the new release site.
    const kept = keepDir && (await readFile(path.join(dir, 'ready'), 'utf8').catch(() => ''));
    const running = kept && /^READY host=(\S+) port=(\d+)$/m.exec(kept);
    if (running && Number(running[2]) === sshPort) {
      await run(targetScript, ['trust', dir, releaseCa]);
      return Object.assign(target, { host: running[1], port: sshPort });
    }
    const args = ['up', dir, '--ssh-port', String(sshPort), '--release-ca', releaseCa];
    const env = { ...process.env, KORVANE_TARGET_ROOT_PASSWORD: rootPassword };
    const child = spawn(targetScript, args, { stdio: ['ignore', 'pipe', 'pipe'], env });
    const errors = [];
    child.stderr.on('data', (chunk) => errors.push(chunk.toString()));
    let ready = null;
    createInterface({ input: child.stdout }).on('line', (line) => {
      const m = /^READY host=(\S+) port=(\d+)$/.exec(line);
      if (m) ready = { host: m[1], port: Number(m[2]) };
    });
    const code = await new Promise((resolve) => child.once('close', resolve));
    if (code !== 0 || !ready) {
      await target.down();
      throw new Error(`the Debian target did not start (exit ${code}): ${errors.join('').trim()}`);
    }
    Object.assign(target, ready);
    return target;
  }

  constructor(dir, removeWhenDown) {
    Object.assign(this, { dir, removeWhenDown, host: '', port: 0 });
  }

  /** Runs a bash command in the guest as root: {code, stdout, stderr}, whatever the exit status. */
  async sh(command) {
    try {
      const { stdout, stderr } = await run(targetScript, ['run', this.dir, '--', 'bash', '-c', command], { maxBuffer: 1 << 24 });
      return { code: 0, stdout, stderr };
    } catch (error) {
      if (typeof error.code !== 'number') throw error;
      return { code: error.code, stdout: error.stdout, stderr: error.stderr };
    }
  }

  /** Runs a bash command in the guest and returns its trimmed output; a non-zero exit fails. */
  async check(command) {
    const result = await this.sh(command);
    if (result.code !== 0) throw new Error(`${command}: exit ${result.code}: ${result.stderr}${result.stdout}`);
    return result.stdout.trim();
  }

  /** Powers the guest off and removes all it made; kept targets (KORVANE_TARGET_KEEP) stay. */
  async down({ keep = !this.removeWhenDown } = {}) {
    if (keep) return;
    await run(targetScript, ['down', this.dir]);
    await rm(path.dirname(this.dir), { recursive: true, force: true });
  }
}

/** Starts recording the console's "install-progress" events in the page. */
export function recordInstallEvents(program) {
  return program.execute(() => {
    window.__installEvents = [];
    window.__korvane.listen('install-progress', (payload) => window.__installEvents.push(payload));
  });
}

/** The events recorded since `recordInstallEvents`, once the run's last one has arrived. */
export async function installEvents(program, timeout) {
  await program.waitFor(() => window.__installEvents?.some((event) => event.done), { timeout });
  return program.execute(() => window.__installEvents);
}

/** One installation through the command bridge: the run's events, its last one failing the call when it failed. */
export async function installByCommand(program, target, password, timeout) {
  await recordInstallEvents(program);
  const started = await program.invoke('install_server', {
    host: target.host,
    port: target.port,
    username: 'root',
    password,
    privateKey: '',
  });
  if (!started.ok) throw new Error(`install_server: ${started.error}`);
  const events = await installEvents(program, timeout);
  const last = events.at(-1);
  if (last.error) throw new Error(`installation failed at step ${last.step}: ${last.label}\n${last.log}`);
  return events;
}

/** The "KEY=value" lines of a file's text. */
export function envValues(text) {
  return Object.fromEntries(
    text
      .split('\n')
      .filter(Boolean)
      .map((line) => [line.slice(0, line.indexOf('=')), line.slice(line.indexOf('=') + 1)]),
  );
}
