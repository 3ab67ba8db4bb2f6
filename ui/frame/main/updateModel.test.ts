import { describe, expect, test } from 'vitest';
import { applyProgress, installingLabel, offeredVersion, type UpdateState } from './updateModel';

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
    ['no total', [{ event: 'Started', data: {} }, { event: 'Progress', data: { chunkLength: 10 } }]],
    ['a zero total', [{ event: 'Started', data: { contentLength: 0 } }, { event: 'Finished' }]],
    ['malformed events', ['junk', { event: 'Started', data: { contentLength: 'big' } }, { event: 'Progress' }]],
  ])('%s shows no percentage', (_, events) => {
    const state = run(events);
    expect(installingLabel(state as Extract<UpdateState, { phase: 'installing' }>)).toBe('Installing…');
  });

  test('a size reported too small never shows more than 100%', () => {
    const state = run([{ event: 'Started', data: { contentLength: 10 } }, { event: 'Progress', data: { chunkLength: 25 } }]);
    expect(installingLabel(state as Extract<UpdateState, { phase: 'installing' }>)).toBe('Installing — 100%');
  });

  test('events outside an installation change nothing', () => {
    const idle: UpdateState = { phase: 'idle' };
    expect(applyProgress(idle, { event: 'Progress', data: { chunkLength: 5 } })).toBe(idle);
  });
});
