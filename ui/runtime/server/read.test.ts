import { describe, expect, test } from 'vitest';
import { numberOf, readList, requireList, textOf, totalOf } from './read';

describe('readList', () => {
  test.each([
    ['a bare array', [{ id: 1 }, 'junk', { id: 2 }]],
    ['a wrapped array', { users: [{ id: 1 }, null, { id: 2 }], total: 2 }],
  ])('accepts %s and keeps only records', (_, answer) => {
    expect(readList(answer, 'users')).toEqual([{ id: 1 }, { id: 2 }]);
  });

  test.each([null, 'text', 42, { alerts: [] }, { users: 'x' }])('finds no list in %j', (answer) => {
    expect(readList(answer, 'users')).toBeNull();
    expect(() => requireList(answer, 'users', (item) => item)).toThrow('no list "users"');
  });
});

test('members of the wrong kind read as safe defaults', () => {
  expect([textOf('a'), textOf(7), textOf(null), textOf({}), textOf(Number.NaN)]).toEqual(['a', '7', '', '', '']);
  expect([numberOf(3.5), numberOf('3'), numberOf(Infinity), numberOf(null, -1)]).toEqual([3.5, 0, 0, -1]);
});

test.each([
  [{ items: [], total: 40 }, 3, 40],
  [{ total: -1 }, 3, 3],
  [{ total: 2.5 }, 3, 3],
  [{ total: '40' }, 3, 3],
  [[1, 2, 3], 3, 3],
])('total of %j with %i rows is %i', (answer, length, total) => {
  expect(totalOf(answer, length)).toBe(total);
});
