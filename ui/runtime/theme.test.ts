import { describe, expect, it } from 'vitest';
import { readStoredTheme } from './theme';

const storage = (value: string | null) => ({ getItem: () => value });

describe('readStoredTheme', () => {
  it.each([
    ['light', 'light'],
    ['dark', 'dark'],
    ['blue', 'dark'],
    [null, 'dark'],
  ])('%j → %s', (stored, theme) => expect(readStoredTheme(storage(stored))).toBe(theme));

  it('a storage failure gives dark', () => {
    const broken = {
      getItem: () => {
        throw new Error('denied');
      },
    };
    expect(readStoredTheme(broken)).toBe('dark');
    expect(readStoredTheme(undefined)).toBe('dark');
  });
});
