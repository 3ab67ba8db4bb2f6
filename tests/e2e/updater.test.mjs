// The console's self-update through the real program: a feed published on a
// local release site is offered, a tampered package is refused, the signed one
// replaces the program file and the program relaunches into it.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { appendFileSync, copyFileSync, mkdtempSync, readFileSync, readdirSync, readlinkSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { setTimeout as delay } from 'node:timers/promises';
import { Program, programPath } from './support/program.mjs';

const repo = path.resolve(import.meta.dirname, '../..');
const base = 'https://127.0.0.1:47443/downloads/';
const platform = process.arch === 'arm64' ? 'linux-aarch64' : 'linux-x86_64';
const sha256 = (file) => createHash('sha256').update(readFileSync(file)).digest('hex');

function publish(version, program, site) {
  execFileSync(process.execPath, [
    path.join(repo, 'dev/update-feed/update-feed.mjs'), 'publish',
    '--key', path.join(repo, 'tests/e2e/fixtures/test-update-signing-key.pem'),
    '--base', base, '--version', version, '--notes', 'Faster reports.', '--out', site, `${platform}=${program}`,
  ], { stdio: 'ignore' });
  return path.join(site, `korvane-admin-${version}-${platform}`);
}

async function startReleaseSite(root, cert, key) {
  const child = spawn(process.execPath, [path.join(repo, 'dev/release-site/server.mjs'),
    '--root', root, '--cert', cert, '--key', key, '--port', '47443'], { stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise((resolve, reject) => {
    createInterface({ input: child.stdout }).once('line', resolve);
    child.once('exit', (code) => reject(new Error(`release site exited with ${code}`)));
  });
  return child;
}

function processesRunning(file) {
  return readdirSync('/proc').filter((pid) => /^\d+$/.test(pid)).filter((pid) => {
    try {
      return readlinkSync(`/proc/${pid}/exe`) === file;
    } catch {
      return false;
    }
  });
}

describe('console self-update', () => {
  let folder, site, program, releaseSite, installed, cert;

  before(async () => {
    folder = mkdtempSync(path.join(tmpdir(), 'korvane-update-'));
    site = path.join(folder, 'site');
    cert = path.join(folder, 'cert.pem');
    const key = path.join(folder, 'key.pem');
    execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
      '-days', '1', '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1',
      '-keyout', key, '-out', cert], { stdio: 'ignore' });
    // The program updates its own file, so it runs from a copy.
    installed = path.join(folder, 'korvane-admin');
    copyFileSync(programPath, installed);
    releaseSite = await startReleaseSite(path.join(site), cert, key);
    program = await Program.start({ binary: installed, env: { KORVANE_TEST_RELEASE_CA: cert } });
  });

  after(async () => {
    await program?.stop();
    for (const pid of processesRunning(installed)) process.kill(Number(pid));
    releaseSite?.kill();
    rmSync(folder, { recursive: true, force: true });
  });

  const shell = (name) => program.run((op) => window.__korvane.shell(op), name);

  test('a version that is not newer is not offered', async () => {
    publish('0.2.0', installed, site);
    assert.equal(await shell('updater.check'), null);
  });

  test('a package whose bytes do not match the signature is refused and the program stays as it was', async () => {
    const before = sha256(installed);
    const tampered = publish('0.3.0', installed, site);
    appendFileSync(tampered, 'tampered');
    await assert.rejects(shell('updater.downloadAndInstall'), /Update verification failed/);
    assert.equal(sha256(installed), before);
  });

  test('a newer signed version is offered, installed with progress and relaunched', async () => {
    // The new version: the same program with a marker appended, so its file differs.
    const next = path.join(folder, 'next-program');
    copyFileSync(installed, next);
    appendFileSync(next, '\nkorvane-test-update-0.3.0\n');
    const pkg = publish('0.3.0', next, site);

    const offer = await shell('updater.check');
    assert.equal(offer.version, '0.3.0');
    assert.equal(offer.notes, 'Faster reports.');

    const progress = await program.run(async () => {
      const events = [];
      const stop = window.__korvane.listen('updater-progress', (p) => events.push(p));
      await window.__korvane.shell('updater.downloadAndInstall');
      await new Promise((resolve) => setTimeout(resolve, 300));
      stop();
      return events;
    });
    const size = readFileSync(pkg).length;
    assert.equal(progress[0].event, 'Started');
    assert.equal(progress.at(-1).event, 'Finished');
    const received = progress.filter((p) => p.event === 'Progress').reduce((sum, p) => sum + p.data.chunkLength, 0);
    assert.equal(received, size);
    assert.equal(sha256(installed), sha256(pkg));

    const running = processesRunning(installed);
    program.run((op) => window.__korvane.shell(op), 'process.restart').catch(() => {});
    let relaunched = [];
    for (let i = 0; i < 100 && relaunched.length === 0; i++) {
      await delay(100);
      relaunched = processesRunning(installed).filter((pid) => !running.includes(pid));
    }
    assert.ok(relaunched.length > 0, 'the program started again from the updated file');
  });
});
