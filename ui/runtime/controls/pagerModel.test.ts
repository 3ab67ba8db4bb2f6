import { describe, expect, it } from 'vitest';
import { pageRange, pagerShown, pageWindow } from './pagerModel';

const span = (first: number, last: number) => Array.from({ length: last - first + 1 }, (_, i) => first + i);

describe('pageWindow', () => {
  it.each([
    // total, size, page, numbers
    [500, 25, 3, span(1, 7)],
    [500, 25, 4, span(1, 7)],
    [500, 25, 5, span(2, 8)],
    [500, 25, 10, span(7, 13)],
    [500, 25, 16, span(13, 19)],
    [500, 25, 17, span(14, 20)],
    [500, 25, 18, span(14, 20)],
    [500, 25, 20, span(14, 20)],
    [500, 25, 99, span(14, 20)],
    [175, 25, 6, span(1, 7)],
    [26, 25, 1, [1, 2]],
    [0, 25, 1, [1]],
    [100, 0, 1, span(1, 7)],
    [Number.NaN, 25, -3, [1]],
  ])('%d rows of %d, page %d', (total, size, page, numbers) => {
    expect(pageWindow(total, size, page)).toEqual(numbers);
  });
});

describe('pagerShown', () => {
  it.each([
    [25, 25, false],
    [26, 25, true],
    [0, 25, false],
    [-5, 25, false],
  ])('%d rows of %d: %s', (total, size, shown) => expect(pagerShown(total, size)).toBe(shown));
});

describe('pageRange', () => {
  it.each([
    [60, 25, 1, { from: 1, to: 25, total: 60 }],
    [60, 25, 2, { from: 26, to: 50, total: 60 }],
    [60, 25, 3, { from: 51, to: 60, total: 60 }],
    [60, 25, 9, { from: 51, to: 60, total: 60 }],
    [0, 25, 1, { from: 0, to: 0, total: 0 }],
  ])('%d rows of %d, page %d', (total, size, page, range) => expect(pageRange(total, size, page)).toEqual(range));
});
