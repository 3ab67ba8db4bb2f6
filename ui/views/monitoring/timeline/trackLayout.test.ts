import { describe, expect, test } from 'vitest';
import { blockAt, blockSpan, firstBlock, moveBlock, rowsInView, trackHeight, type BlockKey } from './trackLayout';
import { block, columnsOf } from './columnsFixture';
const noon = { start: 39600, end: 46800 };

test.each<[string, [number, number], { x: number; width: number } | null]>([
  ['inside: placed by its share of the span', [41400, 43200], { x: 250, width: 250 }],
  ['starting before the window: clipped at the left', [36000, 41400], { x: 0, width: 250 }],
  ['ending after the window: clipped at the right', [45000, 50000], { x: 750, width: 250 }],
  ['ending at the window start: not drawn', [36000, 39600], null],
  ['starting at the window end: not drawn', [46800, 50000], null],
])('a block %s', (_, [start, end], span) => {
  expect(blockSpan(block(start, end), noon, 1000)).toEqual(span);
});

test.each([
  [0, 60],
  [1, 60],
  [2, 72],
  [500, 16008],
])('%i users make a track %i px high', (users, height) => {
  expect(trackHeight(users)).toBe(height);
});

describe('on a track of three rows, 1000 px wide, showing noon to two', () => {
  const rows = columnsOf([[block(43200, 44000), block(40000, 41000, 'idle')], [], [block(39600, 39610), block(45000, 46000)]]);

  test('rows hold their blocks sorted by start', () => {
    expect([...rows.starts.subarray(rows.blockOffsets[0], rows.blockOffsets[1])]).toEqual([40000, 43200]);
  });

  test.each<[string, number, number, { row: number; index: number } | null]>([
    ['on a block', 600, 16, { row: 0, index: 1 }],
    ['on the block band top edge', 600, 6, { row: 0, index: 1 }],
    ['just above the block', 600, 5, null],
    ['just below the block', 600, 26, null],
    ['between blocks', 300, 16, null],
    ['a row without blocks', 600, 48, null],
    ['a block narrower than a pixel, hit on its first pixel', 1, 80, { row: 2, index: 0 }],
    ['below the last row', 600, 120, null],
  ])('%s', (_, x, y, hit) => {
    expect(blockAt(rows, noon, 1000, x, y)).toEqual(hit);
  });

  test.each<[string, { row: number; index: number }, BlockKey, { row: number; index: number }]>([
    ['→ goes to the next block of the row', { row: 0, index: 0 }, 'ArrowRight', { row: 0, index: 1 }],
    ['→ stays on the last block', { row: 0, index: 1 }, 'ArrowRight', { row: 0, index: 1 }],
    ['← stays on the first block', { row: 0, index: 0 }, 'ArrowLeft', { row: 0, index: 0 }],
    ['↓ skips a row without blocks, to the nearest in time', { row: 0, index: 1 }, 'ArrowDown', { row: 2, index: 1 }],
    ['↑ from the first row stays', { row: 0, index: 0 }, 'ArrowUp', { row: 0, index: 0 }],
    ['↑ comes back to the nearest in time', { row: 2, index: 0 }, 'ArrowUp', { row: 0, index: 0 }],
    ['End goes to the last block of the row', { row: 2, index: 0 }, 'End', { row: 2, index: 1 }],
    ['Home goes to the first', { row: 2, index: 1 }, 'Home', { row: 2, index: 0 }],
  ])('%s', (_, from, key, to) => {
    expect(moveBlock(rows, from, key)).toEqual(to);
  });

  test('the keyboard starts on the first block inside the window', () => {
    expect(firstBlock(rows, { start: 44500, end: 46800 })).toEqual({ row: 2, index: 1 });
    expect(firstBlock(rows, { start: 0, end: 100 })).toEqual({ row: 0, index: 0 });
    expect(firstBlock(columnsOf([[], []]), noon)).toBeNull();
  });
});

test.each<[string, number, number, number, number, { first: number; last: number }]>([
  ['the top of a long track', 100, 0, 320, 0, { first: 0, last: 9 }],
  ['a view between rows, with overscan', 1000, 3216, 320, 2, { first: 98, last: 112 }],
  ['overscan stops at the last row', 100, 3000, 320, 10, { first: 83, last: 99 }],
  ['a track shorter than the view', 3, 0, 320, 10, { first: 0, last: 2 }],
  ['no rows', 0, 0, 320, 10, { first: 0, last: -1 }],
])('rows in view: %s', (_, rows, top, height, overscan, range) => {
  expect(rowsInView(rows, top, height, overscan)).toEqual(range);
});
