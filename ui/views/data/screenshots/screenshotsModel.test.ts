import { describe, expect, test, vi } from 'vitest';
import { filterOptions } from '../../../runtime/controls/pickerModel';
import type { GroupRecord } from '../../../runtime/server/groups';
import type { ScreenshotRecord } from '../../../runtime/server/screenshots';
import { readUser } from '../../../runtime/server/users';
import { createImageCache } from './imageCache';
import { createFullImageStore, createThumbnailLoader, growOptions, joinRows, stepFrom, userChoice, withUser } from './screenshotsModel';

const shot = (id: string, userId = 'u1'): ScreenshotRecord => ({
  id,
  userId,
  timestamp: '2026-03-05T10:00:00.000Z',
  appName: 'Excel',
  windowTitle: '',
  storage: 'local',
});

/** Loads that the test answers one by one. */
function scripted() {
  const pending = new Map<string, { resolve: (v: string) => void; reject: (e: unknown) => void }[]>();
  const load = vi.fn(
    (id: string) => new Promise<string>((resolve, reject) => pending.set(id, [...(pending.get(id) ?? []), { resolve, reject }])),
  );
  const answer = async (id: string, outcome: 'ok' | 'fail') => {
    const next = pending.get(id)!.shift()!;
    if (outcome === 'ok') next.resolve(`data:${id}`);
    else next.reject('API error 500');
    await Promise.resolve();
    await Promise.resolve();
    await Promise.resolve();
  };
  return { load, answer };
}

describe('full-image cache', () => {
  const ids = (count: number) => Array.from({ length: count }, (_, index) => `s${index + 1}`);
  test.each<[string, string[], string[]]>([
    ['50 entries are all kept', ids(50), ids(50)],
    ['the 51st evicts the oldest', ids(51), ids(51).slice(1)],
    ['a re-store moves an entry to the newest place', [...ids(50), 's1', 's51'], [...ids(50).slice(2), 's1', 's51']],
    ['storing the same id twice keeps one entry', ['a', 'a'], ['a']],
  ])('%s', (_, stored, kept) => {
    const cache = createImageCache(50);
    for (const id of stored) cache.store(id, `data:${id}`);
    expect(cache.ids()).toEqual(kept);
  });

  test('reading does not change the order', () => {
    const cache = createImageCache(2);
    cache.store('a', '1');
    cache.store('b', '2');
    expect(cache.get('a')).toBe('1');
    cache.store('c', '3');
    expect(cache.ids()).toEqual(['b', 'c']);
  });
});

describe('full images', () => {
  test('a cached image needs no request; neighbours not cached are fetched once', async () => {
    const { load, answer } = scripted();
    const cache = createImageCache(50);
    cache.store('b', 'data:b');
    const store = createFullImageStore(cache, load);
    const rows = [shot('a'), shot('b'), shot('c')];
    expect(store.cached('b')).toBe('data:b');
    store.prefetchNeighbours(rows, 'b');
    store.prefetchNeighbours(rows, 'b');
    const opened = store.fetch('c');
    expect(load.mock.calls.map(([id]) => id)).toEqual(['a', 'c']);
    await answer('c', 'ok');
    await expect(opened).resolves.toBe('data:c');
    expect(cache.ids()).toEqual(['b', 'c']);
  });
});

describe('thumbnails', () => {
  test('one request per id at a time; a failure may be retried; late answers after stop are dropped', async () => {
    const { load, answer } = scripted();
    const shown: string[] = [];
    const loader = createThumbnailLoader(load, (id, image) => shown.push(`${id}=${image}`));
    loader.request('a');
    loader.request('a');
    loader.request('b');
    expect(load).toHaveBeenCalledTimes(2);
    await answer('a', 'ok');
    loader.request('a');
    await answer('b', 'fail');
    loader.request('b');
    expect(load.mock.calls.map(([id]) => id)).toEqual(['a', 'b', 'b']);
    loader.stop();
    await answer('b', 'ok');
    expect(shown).toEqual(['a=data:a']);
  });
});

describe('rows', () => {
  const users = [readUser({ id: 'u1', display_name: 'Jane', group_id: 'g1' }), readUser({ id: 'u2', system_name: 'bob' })];
  const groups = [{ id: 'g1', name: 'Sales' } as GroupRecord];
  test.each([
    ['u1', 'Jane', 'Sales'],
    ['u2', 'bob', ''],
    ['gone', null, ''],
  ])('user %s is named %j in group %j', (userId, name, group) => {
    expect(joinRows([shot('x', userId)], { users, groups })[0]).toMatchObject({ userName: name, groupName: group });
  });

  test('while the lists are on their way a row has no name yet, and is not "Unknown"', () => {
    expect(joinRows([shot('x', 'u1'), shot('y', 'gone')], null).map((row) => [row.userName, row.groupName])).toEqual([
      ['', ''],
      ['', ''],
    ]);
  });

  test('a user that a search found names its rows like a loaded one, and is added once', () => {
    const found = readUser({ id: 'u9', display_name: 'Zoe', group_id: 'g1' });
    const references = withUser({ users, groups }, found);
    expect(joinRows([shot('x', 'u9')], references)[0]).toMatchObject({ userName: 'Zoe', groupName: 'Sales' });
    expect(withUser(references, found)).toBe(references);
    expect(withUser(references, null)).toBe(references);
  });

  test("a user's choice is found by its name, system name and hostname", () => {
    const choice = userChoice(readUser({ id: 'u3', display_name: 'Kim Park', system_name: 'kpark3', hostname: 'SAL-PC-00003' }));
    expect(choice.label).toBe('Kim Park');
    for (const typed of ['park', 'KPARK3', 'pc-00003']) expect(filterOptions([choice], typed)).toEqual([choice]);
  });
});

test.each<[string[], string[], string[]]>([
  [[], ['Word', 'Excel', 'Word', ''], ['Excel', 'Word']],
  [['Excel', 'Word'], ['Chrome'], ['Chrome', 'Excel', 'Word']],
  [['Excel', 'Word'], [], ['Excel', 'Word']],
])('options %j with %j become %j', (options, values, grown) => expect(growOptions(options, values)).toEqual(grown));

test.each<[string, -1 | 1, string | null]>([
  ['a', -1, null],
  ['a', 1, 'b'],
  ['c', 1, null],
  ['c', -1, 'b'],
  ['missing', 1, null],
])('stepping from %s by %i gives %j', (id, delta, next) => {
  expect(stepFrom([shot('a'), shot('b'), shot('c')], id, delta)).toBe(next);
});
