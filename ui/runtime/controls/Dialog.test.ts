import { describe, expect, it } from 'vitest';
import { tabStop } from './Dialog';

describe('tabStop keeps the focus inside the dialog', () => {
  it.each([
    // count, focused index (-1: the card itself), backwards, next focus (null: the browser's own step)
    [3, 2, false, 0],
    [3, 0, false, null],
    [3, -1, false, 0],
    [3, 0, true, 2],
    [3, -1, true, 2],
    [3, 2, true, null],
    [1, 0, false, 0],
    [1, 0, true, 0],
  ])('%d elements, at %d, backwards %s → %s', (count, index, backwards, next) => {
    expect(tabStop(count, index, backwards)).toBe(next);
  });
});
