import { describe, expect, it } from 'vitest';
import { isDayAllowed, monthGrid, monthShown, shiftMonth } from './calendar';

describe('monthGrid', () => {
  it.each([
    ['a month beginning on a Monday starts with that day', 2026, 5, '2026-06-01', '2026-07-12'],
    ['a month beginning on a Sunday starts six days earlier', 2026, 2, '2026-02-23', '2026-04-05'],
    ['a month beginning on a Wednesday', 2026, 3, '2026-03-30', '2026-05-10'],
    ['January reaches back into December', 2027, 0, '2026-12-28', '2027-02-07'],
    ['leap February', 2024, 1, '2024-01-29', '2024-03-10'],
  ])('%s', (_, year, month, first, last) => {
    const grid = monthGrid(year, month);
    expect(grid).toHaveLength(42);
    expect(grid[0].iso).toBe(first);
    expect(grid[41].iso).toBe(last);
    expect(new Date(grid[0].iso + 'T00:00:00').getDay()).toBe(1);
  });

  it('marks the days of the shown month', () => {
    const inMonth = monthGrid(2024, 1).filter((day) => day.inMonth);
    expect(inMonth.map((day) => day.day)).toEqual(Array.from({ length: 29 }, (_, index) => index + 1));
  });
});

describe('shiftMonth', () => {
  it.each([
    [2026, 11, 1, { year: 2027, month: 0 }],
    [2026, 0, -1, { year: 2025, month: 11 }],
    [2026, 5, 1, { year: 2026, month: 6 }],
  ])('%i-%i %+i', (year, month, delta, expected) => expect(shiftMonth(year, month, delta)).toEqual(expected));
});

describe('isDayAllowed', () => {
  it.each([
    ['2026-03-05', undefined, undefined, true],
    ['2026-03-05', '2026-03-05', '2026-03-05', true],
    ['2026-03-04', '2026-03-05', undefined, false],
    ['2026-03-06', undefined, '2026-03-05', false],
    ['2026-03-06', '', '', true],
  ])('%s in [%s, %s] → %s', (day, min, max, expected) => expect(isDayAllowed(day, min, max)).toBe(expected));
});

describe('monthShown', () => {
  const today = new Date(2026, 6, 14);
  it.each([
    ['2025-02-10', { year: 2025, month: 1 }],
    ['', { year: 2026, month: 6 }],
    ['bad', { year: 2026, month: 6 }],
  ])('%j → %j', (value, expected) => expect(monthShown(value, today)).toEqual(expected));
});
