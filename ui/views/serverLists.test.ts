import { describe, expect, test } from 'vitest';
import { readList, textOf } from './serverLists';

describe('readList', () => {
  test.each([
    ['a bare array', [{ id: 1 }, 'junk', { id: 2 }]],
    ['a wrapped array', { users: [{ id: 1 }, null, { id: 2 }], total: 2 }],
  ])('accepts %s and keeps only records', (_, answer) => {
    expect(readList(answer, 'users')).toEqual([{ id: 1 }, { id: 2 }]);
  });

  test.each([null, 'text', { alerts: [] }, { users: 'x' }])('refuses %j', (answer) => {
    expect(() => readList(answer, 'users')).toThrow();
  });
});

test('textOf writes numbers out and drops other kinds', () => {
  expect([textOf('a'), textOf(7), textOf(null), textOf({}), textOf(Number.NaN)]).toEqual(['a', '7', '', '', '']);
});
