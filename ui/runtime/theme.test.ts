import { describe, expect, it } from 'vitest';
import { chooseTheme, readStoredTheme } from './theme';

const storage = (value: string | null) => ({ getItem: () => value });

describe('readStoredTheme', () => {
  it.each([
    ['light', 'light'],
    ['dark', 'dark'],
    ['blue', null],
    [null, null],
  ])('%j → %s', (stored, theme) => expect(readStoredTheme(storage(stored))).toBe(theme));

  it('a storage failure counts as no pick', () => {
    const broken = {
      getItem: () => {
        throw new Error('denied');
      },
    };
    expect(readStoredTheme(broken)).toBeNull();
    expect(readStoredTheme(undefined)).toBeNull();
  });
});

it.each([
  [null, false, 'dark'],
  [null, true, 'light'],
  ['dark', true, 'dark'],
  ['light', false, 'light'],
] as const)('pick %j with a desktop preferring light %s gives %s', (stored, desktopLight, theme) => {
  expect(chooseTheme(stored, desktopLight)).toBe(theme);
});
