import { describe, expect, it } from 'vitest';
import { readUsage, takeRequest, usageStorageKey, localDate, type UsageStore } from './usage';

const today = '2026-03-10';

describe('daily usage', () => {
  it.each([
    [null, 0],
    [JSON.stringify({ date: today, count: 7 }), 7],
    [JSON.stringify({ date: '2026-03-09', count: 29 }), 0],
    [JSON.stringify({ date: today, count: '12' }), 0],
    [JSON.stringify({ date: today }), 0],
    ['{not json', 0],
    ['[1,2]', 0],
    ['null', 0],
  ])('%s counts as %i today', (stored, count) => {
    expect(readUsage(stored, today)).toEqual({ date: today, count });
  });

  it('allows the 30th request of the day and refuses the 31st', () => {
    const items = new Map<string, string>([[usageStorageKey, JSON.stringify({ date: today, count: 29 })]]);
    const store: UsageStore = { getItem: (key) => items.get(key) ?? null, setItem: (key, value) => void items.set(key, value) };
    const now = new Date(2026, 2, 10, 23, 59);
    expect(localDate(now)).toBe(today);
    expect(takeRequest(store, now)).toEqual({ date: today, count: 30 });
    expect(items.get(usageStorageKey)).toBe(JSON.stringify({ date: today, count: 30 }));
    expect(takeRequest(store, now)).toBeNull();
    expect(takeRequest(store, new Date(2026, 2, 11, 0, 1))).toEqual({ date: '2026-03-11', count: 1 });
  });
});
