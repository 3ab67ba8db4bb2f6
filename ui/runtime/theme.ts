// The two colour themes, selected by the "data-theme" attribute of the root element.
// Until the user picks a theme in the console it follows the desktop's light or dark
// preference; a pick is stored and wins from then on. public/theme-boot.js applies
// the same rule before the first paint.
import { useSyncExternalStore } from 'react';

export type Theme = 'dark' | 'light';

export const themeStorageKey = 'korvane_theme';

/** The user's stored pick, or null when there is none (or storage fails). */
export function readStoredTheme(storage: Pick<Storage, 'getItem'> | undefined): Theme | null {
  try {
    const stored = storage?.getItem(themeStorageKey);
    return stored === 'light' || stored === 'dark' ? stored : null;
  } catch {
    return null;
  }
}

/** The stored pick, else the desktop's preference; dark when neither says light. */
export const chooseTheme = (stored: Theme | null, desktopPrefersLight: boolean): Theme =>
  stored ?? (desktopPrefersLight ? 'light' : 'dark');

function browserStorage(): Storage | undefined {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}

const desktopLight = typeof window === 'undefined' ? undefined : window.matchMedia?.('(prefers-color-scheme: light)');

let picked: Theme | null = typeof window === 'undefined' ? null : readStoredTheme(browserStorage());
let current: Theme = chooseTheme(picked, desktopLight?.matches ?? false);
const subscribers = new Set<() => void>();

function apply(theme: Theme): void {
  current = theme;
  document.documentElement.setAttribute('data-theme', theme);
  subscribers.forEach((notify) => notify());
}

// The desktop's preference counts only while the user has not picked a theme.
desktopLight?.addEventListener('change', (event) => {
  if (picked === null) apply(event.matches ? 'light' : 'dark');
});

/** Applies the user's pick and remembers it; storage failures are ignored. */
export function setTheme(theme: Theme): void {
  picked = theme;
  try {
    browserStorage()?.setItem(themeStorageKey, theme);
  } catch {
    // The theme still applies for this run.
  }
  apply(theme);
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
