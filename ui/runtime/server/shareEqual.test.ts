import { describe, expect, test } from 'vitest';
import { shareEqual } from './shareEqual';

describe('shareEqual', () => {
  const previous = {
    health: { version: '1.0', up: 10 },
    users: [
      { id: 'a', online: true },
      { id: 'b', online: false },
    ],
  };

  test('an equal answer is the previous one itself', () => {
    expect(shareEqual(previous, structuredClone(previous))).toBe(previous);
  });

  test('a changed record is new; its unchanged neighbours and siblings are the old objects', () => {
    const next = structuredClone(previous);
    next.users[1].online = true;
    const shared = shareEqual(previous, next);
    expect(shared).toEqual(next);
    expect(shared).not.toBe(previous);
    expect(shared.users).not.toBe(previous.users);
    expect(shared.users[0]).toBe(previous.users[0]);
    expect(shared.users[1]).not.toBe(previous.users[1]);
    expect(shared.health).toBe(previous.health);
  });

  test.each([
    ['a longer list', { ...structuredClone(previous), users: [...structuredClone(previous).users, { id: 'c', online: true }] }],
    ['a shorter list', { ...structuredClone(previous), users: [{ id: 'a', online: true }] }],
    ['a member more', { ...structuredClone(previous), extra: 1 }],
    ['a member fewer', { users: structuredClone(previous).users }],
    ['a member turned null', { ...structuredClone(previous), health: null }],
  ])('%s is a change', (_, next) => {
    const shared = shareEqual<unknown>(previous, next);
    expect(shared).not.toBe(previous);
    expect(shared).toEqual(next);
  });

  test('a missing member is not mistaken for one set to undefined', () => {
    const before: Record<string, unknown> = { a: 1, b: undefined };
    const after: Record<string, unknown> = { a: 1, c: undefined };
    expect(shareEqual(before, after)).not.toBe(before);
  });

  test('dates and other objects count as equal only when they are the same object', () => {
    const at = new Date(0);
    const kept = { at };
    expect(shareEqual(kept, { at })).toBe(kept);
    expect(shareEqual(kept, { at: new Date(0) })).not.toBe(kept);
  });
});
