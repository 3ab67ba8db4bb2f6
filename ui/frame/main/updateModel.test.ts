import { describe, expect, test } from 'vitest';
import { applyProgress, installUpdate, installingLabel, offeredVersion, updatePackage, type UpdateState } from './updateModel';

const installing: UpdateState = { phase: 'installing', downloaded: 0, total: null };

const run = (events: unknown[]) => events.reduce<UpdateState>(applyProgress, installing);

test.each([
  [null, null],
  [{ version: '0.3.0', notes: 'x', date: '2026-01-01' }, '0.3.0'],
  [{ version: '' }, null],
  ['0.3.0', null],
])('an update check answering %j offers %j', (answer, version) => {
  expect(offeredVersion(answer)).toBe(version);
});

test.each([
  [{ version: '0.3.0', package: 'korvane-admin' }, 'korvane-admin'],
  [{ version: '0.3.0', package: null }, null],
  [{ version: '0.3.0' }, null],
  [{ version: '0.3.0', package: 'x; rm -rf /' }, null],
  [{ version: '0.3.0', package: 'Korvane' }, null],
  [{ version: '0.3.0', package: 7 }, null],
  [null, null],
])('an update check answering %j comes through the package %j', (answer, name) => {
  expect(updatePackage(answer)).toBe(name);
});

describe('progress', () => {
  test('chunks add up to a rounded percentage of the total', () => {
    const state = run([
      { event: 'Started', data: { contentLength: 3000 } },
      { event: 'Progress', data: { chunkLength: 1000 } },
      { event: 'Progress', data: { chunkLength: 1015 } },
    ]);
    expect(state).toEqual({ phase: 'installing', downloaded: 2015, total: 3000 });
    expect(installingLabel(state as Extract<UpdateState, { phase: 'installing' }>)).toBe('Installing — 67%');
  });

  test.each([
    [
      'no total',
      [
        { event: 'Started', data: {} },
        { event: 'Progress', data: { chunkLength: 10 } },
      ],
    ],
    ['a zero total', [{ event: 'Started', data: { contentLength: 0 } }, { event: 'Finished' }]],
    ['malformed events', ['junk', { event: 'Started', data: { contentLength: 'big' } }, { event: 'Progress' }]],
  ])('%s shows no percentage', (_, events) => {
    const state = run(events);
    expect(installingLabel(state as Extract<UpdateState, { phase: 'installing' }>)).toBe('Installing…');
  });

  test('a size reported too small never shows more than 100%', () => {
    const state = run([
      { event: 'Started', data: { contentLength: 10 } },
      { event: 'Progress', data: { chunkLength: 25 } },
    ]);
    expect(installingLabel(state as Extract<UpdateState, { phase: 'installing' }>)).toBe('Installing — 100%');
  });

  test('events outside an installation change nothing', () => {
    const idle: UpdateState = { phase: 'idle' };
    expect(applyProgress(idle, { event: 'Progress', data: { chunkLength: 5 } })).toBe(idle);
  });
});

describe('installUpdate', () => {
  const shell = (offer: unknown, installError?: string) => {
    const calls: string[] = [];
    let listener: ((payload: unknown) => void) | null = null;
    return {
      calls,
      shell: {
        check: async () => (calls.push('check'), offer),
        downloadAndInstall: async () => {
          calls.push('install');
          listener?.({ event: 'Progress', data: { chunkLength: 1 } });
          if (installError) throw installError;
        },
        restart: async () => calls.push('restart'),
        onProgress: (next: (payload: unknown) => void) => {
          listener = next;
          return () => {
            calls.push('unlisten');
            listener = null;
          };
        },
      },
    };
  };

  test('never installs an update that comes through a system package', async () => {
    const { calls, shell: updater } = shell({ version: '0.3.0', package: 'korvane-admin' });
    expect(await installUpdate(updater, () => undefined)).toBe(false);
    expect(calls).toEqual(['check']);
  });

  test('installs with progress, stops listening and relaunches', async () => {
    const { calls, shell: updater } = shell({ version: '0.3.0' });
    const progress: unknown[] = [];
    expect(await installUpdate(updater, (payload) => progress.push(payload))).toBe(true);
    expect(calls).toEqual(['check', 'install', 'unlisten', 'restart']);
    expect(progress).toHaveLength(1);
  });

  test('goes back to idle when the update is no longer offered', async () => {
    const { calls, shell: updater } = shell(null);
    expect(await installUpdate(updater, () => undefined)).toBe(false);
    expect(calls).toEqual(['check']);
  });

  test('a failed installation rejects with its text and never relaunches', async () => {
    const { calls, shell: updater } = shell({ version: '0.3.0' }, 'update signature verification failed');
    await expect(installUpdate(updater, () => undefined)).rejects.toBe('update signature verification failed');
    expect(calls).toEqual(['check', 'install', 'unlisten']);
  });
});
