// The two colour themes, selected by the "data-theme" attribute of the root element.
// index.html applies the stored theme before the first paint with the same rule.
import { useSyncExternalStore } from 'react';

export type Theme = 'dark' | 'light';

export const themeStorageKey = 'korvane_theme';

/** The stored theme: "light" or "dark"; anything else, or a storage failure, gives "dark". */
export function readStoredTheme(storage: Pick<Storage, 'getItem'> | undefined): Theme {
  try {
    return storage?.getItem(themeStorageKey) === 'light' ? 'light' : 'dark';
  } catch {
    return 'dark';
  }
}

function browserStorage(): Storage | undefined {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}

let current: Theme = typeof window === 'undefined' ? 'dark' : readStoredTheme(browserStorage());
const subscribers = new Set<() => void>();

/** Sets the theme on the document and remembers it; storage failures are ignored. */
export function setTheme(theme: Theme): void {
  current = theme;
  document.documentElement.setAttribute('data-theme', theme);
  try {
    browserStorage()?.setItem(themeStorageKey, theme);
  } catch {
    // The theme still applies for this run.
  }
  subscribers.forEach((notify) => notify());
}

export function toggleTheme(): void {
  setTheme(current === 'dark' ? 'light' : 'dark');
}

function subscribe(notify: () => void): () => void {
  subscribers.add(notify);
  return () => subscribers.delete(notify);
}

export function useTheme(): { theme: Theme; toggle: () => void; setTheme: (theme: Theme) => void } {
  const theme = useSyncExternalStore(subscribe, () => current);
  return { theme, toggle: toggleTheme, setTheme };
}
