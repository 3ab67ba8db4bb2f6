import { describe, expect, it } from 'vitest';
import { columnsFor, drawnIndexes, gridHeight, gridPlace, rowRange } from './pageWindow';

describe('rowRange', () => {
  it.each([
    ['the list starts below the view: its first rows', -300, 800, 50, 10_000, 2, { first: 0, end: 12 }],
    ['scrolled into the list: the rows seen and two either side', 5_000, 800, 50, 10_000, 2, { first: 98, end: 118 }],
    ['a row cut at the top is drawn', 5_025, 800, 50, 10_000, 0, { first: 100, end: 117 }],
    ['near the end: nothing past the last row', 499_500, 800, 50, 10_000, 2, { first: 9_988, end: 10_000 }],
    ['scrolled past the list: nothing', 600_000, 800, 50, 10_000, 2, { first: 10_000, end: 10_000 }],
    ['the list below the view entirely: nothing', -900, 800, 50, 10_000, 0, { first: 0, end: 0 }],
    ['an empty list', 0, 800, 50, 0, 2, { first: 0, end: 0 }],
  ])('%s', (_, top, height, rowHeight, rowCount, overscan, expected) => {
    expect(rowRange(top, height, rowHeight, rowCount, overscan)).toEqual(expected);
  });

  it('draws no more rows at 10,000 users than at 100', () => {
    const size = (count: number) => {
      const { first, end } = rowRange(2_000, 900, 48, count, 2);
      return end - first;
    };
    expect(size(10_000)).toBe(size(100));
  });
});

describe('columnsFor', () => {
  it.each([
    [0, 1],
    [329, 1],
    [330, 1],
    [671, 1],
    [672, 2],
    [1400, 4],
  ])('%i px → %i columns of 330 px with 12 px gaps', (width, columns) => {
    expect(columnsFor(width, 330, 12)).toBe(columns);
  });
});

describe('drawnIndexes', () => {
  it.each([
    ['the window alone', 10, 14, [-1, -1], [10, 11, 12, 13]],
    ['a kept item before and one after the window, in order', 10, 13, [500, 2], [2, 10, 11, 12, 500]],
    ['a kept item inside the window, not twice', 10, 13, [11, 11], [10, 11, 12]],
    ['an empty window with a kept item', 0, 0, [7, -1], [7]],
  ])('%s', (_, from, to, kept, expected) => {
    expect(drawnIndexes(from, to, kept)).toEqual(expected);
  });
});

describe('gridPlace and gridHeight', () => {
  it.each([
    [0, 3, { top: 0, left: 'calc((100% - 32px) / 3 * 0 + 0px)' }],
    [5, 3, { top: 228, left: 'calc((100% - 32px) / 3 * 2 + 32px)' }],
    [7, 1, { top: 7 * 228, left: 'calc((100% - 0px) / 1 * 0 + 0px)' }],
  ])('card %i of %i columns', (index, columns, place) => {
    expect(gridPlace(index, columns, 212, 16)).toMatchObject({ ...place, height: 212 });
  });

  it.each([
    [0, 3, 0],
    [1, 3, 212],
    [3, 3, 212],
    [4, 3, 212 + 228],
  ])('%i cards in %i columns stand %i px high', (count, columns, height) => {
    expect(gridHeight(count, columns, 212, 16)).toBe(height);
  });
});
