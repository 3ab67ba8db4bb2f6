// What an installation through the program needs: a local release site on the
// loopback port that the test build names (tests/e2e/test-build.cmake), with a
// server build and a manifest signed by the test key, and a sandboxed machine
// reached over real SSH (dev/install-sandbox) whose system commands are
// stand-ins that a test can make fail.
import { execFile, spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdir, mkdtemp, rm, unlink, writeFile, readFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { promisify } from 'node:util';
import { acceptsConnections, freePort } from './program.mjs';
import { releaseDownloadsBase, releaseSitePort } from './test_build.mjs';
import { waitFor } from './wait.mjs';

const run = promisify(execFile);
const repo = path.resolve(import.meta.dirname, '../../..');
const sandboxScript = path.join(repo, 'dev/install-sandbox/install-sandbox');
const signingKey = path.join(repo, 'tests/e2e/fixtures/test-release-signing-key.pem');

export const serverBuildName = 'korvane-server-linux-x64';

async function stopChild(child, signal = 'SIGTERM') {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const exited = new Promise((resolve) => child.once('exit', resolve));
  child.kill(signal);
  await exited;
}

export class ReleaseSite {
  static async start() {
    const dir = await mkdtemp(path.join(tmpdir(), 'korvane-release-site-'));
    const downloads = path.join(dir, 'downloads');
    await mkdir(downloads);
    const cert = path.join(dir, 'cert.pem');
    const key = path.join(dir, 'key.pem');
    await run('openssl', [
      'req',
      '-x509',
      '-newkey',
      'ec',
      '-pkeyopt',
      'ec_paramgen_curve:prime256v1',
      '-nodes',
      '-subj',
      '/CN=127.0.0.1',
      '-addext',
      'subjectAltName=IP:127.0.0.1',
      '-days',
      '2',
      '-keyout',
      key,
      '-out',
      cert,
    ]);
    const child = spawn(
      process.execPath,
      [
        path.join(repo, 'dev/release-site/server.mjs'),
        '--root',
        downloads,
        '--cert',
        cert,
        '--key',
        key,
        '--port',
        String(releaseSitePort),
      ],
      { stdio: ['ignore', 'pipe', 'pipe'] },
    );
    const errors = [];
    child.stderr.on('data', (chunk) => errors.push(chunk.toString()));
    const site = new ReleaseSite(dir, downloads, cert, child);
    try {
      await new Promise((resolve, reject) => {
        createInterface({ input: child.stdout }).once('line', (line) =>
          line.startsWith('listening ') ? resolve() : reject(new Error(line)),
        );
        child.once('exit', (code) => reject(new Error(`release site exited (${code}): ${errors.join('')}`)));
      });
    } catch (error) {
      await site.stop();
      throw error;
    }
    return site;
  }

  constructor(dir, downloads, certificateFile, child) {
    Object.assign(this, { dir, downloads, certificateFile, child });
  }

  /** Publishes a server build and a manifest for it signed with the test key. */
  async publish(build, version = '1.4.2') {
    await writeFile(path.join(this.downloads, serverBuildName), build, { mode: 0o755 });
    const manifest = {
      server: {
        'linux-x64': {
          version,
          sha256: createHash('sha256').update(build).digest('hex'),
          url: releaseDownloadsBase + serverBuildName,
        },
      },
    };
    const unsigned = path.join(this.dir, 'manifest.unsigned.json');
    await writeFile(unsigned, JSON.stringify(manifest));
    const { stdout } = await run(process.execPath, [path.join(repo, 'dev/release-site/sign-manifest.mjs'), 'sign', signingKey, unsigned]);
    await writeFile(path.join(this.downloads, 'manifest.json'), stdout);
  }

  async stop() {
    await stopChild(this.child);
    await rm(this.dir, { recursive: true, force: true });
  }
}

export class InstallSandbox {
  static rootPassword = 'sandbox-root-pass';

  static async start(trustAnchorFile) {
    const dir = await mkdtemp('/var/tmp/korvane-e2e-sandbox-');
    const port = await freePort();
    await run(sandboxScript, ['prepare', dir, String(port), InstallSandbox.rootPassword, trustAnchorFile]);
    // Its own process group, so that its SSH sessions end with it.
    const sshd = spawn(sandboxScript, ['run', dir], { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
    const log = [];
    sshd.stderr.on('data', (chunk) => log.push(chunk.toString()));
    const sandbox = new InstallSandbox(dir, port, sshd);
    try {
      await waitFor(
        () => {
          if (sshd.exitCode !== null) throw new Error('sandbox sshd exited');
          return acceptsConnections(port);
        },
        { what: `the sandbox sshd to listen on port ${port}` },
      );
    } catch (error) {
      await sandbox.stop();
      throw new Error(`${error.message}: ${log.join('')}`, { cause: error });
    }
    await sandbox.write('/etc/os-release', 'PRETTY_NAME="Debian GNU/Linux 12 (bookworm)"\nNAME="Debian GNU/Linux"\nID=debian\n');
    return sandbox;
  }

  constructor(dir, port, sshd) {
    Object.assign(this, { dir, port, sshd });
  }

  /** Writes a file of the sandboxed machine. */
  async write(machinePath, content) {
    const file = path.join(this.dir, 'root', machinePath);
    await rm(file, { force: true });
    await writeFile(file, content);
  }

  /** Sets one of the machine's answers (ram_mb, disk_gb, …); null removes it. */
  async configure(name, value) {
    const file = path.join(this.dir, 'state/config', name);
    if (value === null) await unlink(file).catch(() => {});
    else await writeFile(file, String(value));
  }

  /**
   * Tells the stand-in `command`, when its call line contains `text`, to fail
   * ("fail": exit status 100) or to drop the SSH connection ("drop"); a null
   * text takes the order back.
   */
  async tell(order, command, text) {
    const file = path.join(this.dir, 'state', order, command);
    if (text === null) await unlink(file).catch(() => {});
    else await writeFile(file, text);
  }

  async calls() {
    return (await readFile(path.join(this.dir, 'state/calls.log'), 'utf8')).split('\n').filter(Boolean);
  }

  async stop() {
    if (this.sshd.exitCode === null && this.sshd.signalCode === null) {
      const exited = new Promise((resolve) => this.sshd.once('exit', resolve));
      try {
        process.kill(-this.sshd.pid, 'SIGTERM');
      } catch {
        this.sshd.kill('SIGTERM');
      }
      await exited;
    }
    await rm(this.dir, { recursive: true, force: true });
  }
}
