// The console's self-update through the real program: a feed published on a
// local release site is offered, a tampered package and a feed older than one
// already seen are refused, a relaunch that cannot start is reported, the
// signed package replaces the program file and the program relaunches into it.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { appendFileSync, chmodSync, copyFileSync, mkdtempSync, readFileSync, readdirSync, readlinkSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openConsole } from './support/console.mjs';
import { ReleaseSite } from './support/install_target.mjs';
import { Program, programPath } from './support/program.mjs';
import { ReferenceServer } from './support/reference_server.mjs';
import { click, css, textOf, waitForElement } from './support/screens.mjs';
import { releaseDownloadsBase } from './support/test_build.mjs';
import { waitFor } from './support/wait.mjs';

const repo = path.resolve(import.meta.dirname, '../..');
const platform = process.arch === 'arm64' ? 'linux-aarch64' : 'linux-x86_64';
const sha256 = (file) => createHash('sha256').update(readFileSync(file)).digest('hex');

// Signs and publishes `program` as `version`; `options` are more publish
// options, e.g. ['--sequence', '1'].
function publish(version, program, site, options = []) {
  execFileSync(
    process.execPath,
    [
      path.join(repo, 'dev/update-feed/update-feed.mjs'),
      'publish',
      '--key',
      path.join(repo, 'tests/e2e/fixtures/test-update-signing-key.pem'),
      '--base',
      releaseDownloadsBase,
      '--version',
      version,
      '--notes',
      'Faster reports.',
      ...options,
      '--out',
      site,
      `${platform}=${program}`,
    ],
    { stdio: 'ignore' },
  );
  return path.join(site, `korvane-admin-${version}-${platform}`);
}

function processesRunning(file) {
  return readdirSync('/proc')
    .filter((pid) => /^\d+$/.test(pid))
    .filter((pid) => {
      try {
        return readlinkSync(`/proc/${pid}/exe`) === file;
      } catch {
        return false;
      }
    });
}

/** Waits until `installed` runs in a process that is not among `running`; their ids. */
function waitForRelaunch(installed, running) {
  return waitFor(
    () => {
      const relaunched = processesRunning(installed).filter((pid) => !running.includes(pid));
      return relaunched.length > 0 && relaunched;
    },
    { what: `${installed} to start again` },
  );
}

// A local release site with its own certificate, and a copy of the program
// to update (the program replaces its own file).
async function makeUpdateWorld() {
  const folder = mkdtempSync(path.join(tmpdir(), 'korvane-update-'));
  const world = { folder, installed: path.join(folder, 'korvane-admin') };
  copyFileSync(programPath, world.installed);
  world.releaseSite = await ReleaseSite.start();
  world.site = world.releaseSite.downloads;
  world.program = await Program.start({ binary: world.installed, env: { KORVANE_TEST_RELEASE_CA: world.releaseSite.certificateFile } });
  world.stop = async () => {
    await world.program?.stop();
    for (const pid of processesRunning(world.installed)) process.kill(Number(pid));
    await world.releaseSite.stop();
    rmSync(folder, { recursive: true, force: true });
  };
  // The next version: the same program with a marker appended, so its file differs.
  world.nextVersion = () => {
    const next = path.join(folder, 'next-program');
    copyFileSync(world.installed, next);
    appendFileSync(next, '\nkorvane-test-update-0.3.0\n');
    return next;
  };
  return world;
}

describe('console self-update', () => {
  let world, program, site, installed;

  before(async () => {
    world = await makeUpdateWorld();
    ({ program, site, installed } = world);
  });
  after(() => world?.stop());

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

  test('a signed feed older than the newest one seen is refused', async () => {
    publish('0.3.0', installed, site, ['--sequence', '1']);
    await assert.rejects(shell('updater.check'), /Update feed invalid: the feed \(sequence 1\) is older than one already seen/);
  });

  test('a relaunch that cannot start the program file is an error and the console stays open', async () => {
    chmodSync(installed, 0o644);
    try {
      await assert.rejects(shell('process.restart'), /Relaunch failed: .*Permission denied/);
    } finally {
      chmodSync(installed, 0o755);
    }
    assert.equal(await program.execute(() => document.readyState), 'complete');
  });

  test('a newer signed version is offered, installed with progress and relaunched', async () => {
    const pkg = publish('0.3.0', world.nextVersion(), site);

    const offer = await shell('updater.check');
    assert.equal(offer.version, '0.3.0');
    assert.equal(offer.notes, 'Faster reports.');

    const progress = await program.run(async () => {
      const events = [];
      let finished;
      const done = new Promise((resolve) => (finished = resolve));
      const stop = window.__korvane.listen('updater-progress', (p) => {
        events.push(p);
        if (p.event === 'Finished') finished();
      });
      await window.__korvane.shell('updater.downloadAndInstall');
      await done;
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
    assert.ok((await waitForRelaunch(installed, running)).length > 0, 'the program started again from the updated file');
  });
});

describe('update notice of the signed-in console', () => {
  let world, server;

  before(async () => {
    server = await ReferenceServer.start();
    world = await makeUpdateWorld();
  });
  after(async () => {
    await world?.stop();
    await server?.stop();
  });

  test('offers the published version and "Install & restart" relaunches into it', async () => {
    const pkg = publish('0.3.0', world.nextVersion(), world.site);
    const { program, installed } = world;
    await openConsole(program, server);
    await waitForElement(program, css('[data-testid="update-notice"][data-phase="available"]'));
    assert.match(await textOf(program, 'update-notice'), /0\.3\.0/);

    const running = processesRunning(installed);
    await click(program, 'update-install').catch(() => {});
    assert.ok((await waitForRelaunch(installed, running)).length > 0, 'the program started again from the updated file');
    assert.equal(sha256(installed), sha256(pkg));
  });
});
