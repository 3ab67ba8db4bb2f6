/** The languages of the console, in the order of the language menu. */
export const languages = [
  { code: 'en', name: 'English', flag: '🇬🇧' },
  { code: 'es', name: 'Español', flag: '🇪🇸' },
  { code: 'uk', name: 'Українська', flag: '🇺🇦' },
] as const;

export type Language = (typeof languages)[number];
export type Lang = Language['code'];

/** Local-storage key of the chosen language. */
export const LANG_STORAGE_KEY = 'korvane_lang';

export function isLang(value: unknown): value is Lang {
  return languages.some((language) => language.code === value);
}

/** The menu row of a language code; an unknown code yields the first row (English). */
export function languageFor(code: string): Language {
  return languages.find((language) => language.code === code) ?? languages[0];
}

/**
 * The language at start: a stored "en", "es" or "uk" wins; otherwise the first two letters of
 * the preferred language tag decide ("es" → Spanish, "uk" or "ru" → Ukrainian, else English).
 * `readStored` may throw (storage unavailable); that counts as nothing stored.
 */
export function chooseInitialLang(readStored: () => string | null, preferredTag: string | undefined): Lang {
  let stored: string | null = null;
  try {
    stored = readStored();
  } catch {
    // Storage unavailable: nothing stored.
  }
  if (isLang(stored)) return stored;
  const prefix = (preferredTag || 'en').slice(0, 2).toLowerCase();
  if (prefix === 'es') return 'es';
  if (prefix === 'uk' || prefix === 'ru') return 'uk';
  return 'en';
}

/** The start language from the webview's local storage and preferred language. */
export function initialLang(): Lang {
  const preferred = typeof navigator === 'undefined' ? undefined : navigator.language;
  return chooseInitialLang(() => window.localStorage.getItem(LANG_STORAGE_KEY), preferred);
}

/** Remembers the language and marks the document with it; a storage failure is ignored. */
export function applyLang(lang: Lang): void {
  try {
    window.localStorage.setItem(LANG_STORAGE_KEY, lang);
  } catch {
    // The choice then lasts only for this run.
  }
  document.documentElement.lang = lang;
}
