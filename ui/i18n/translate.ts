import type { Lang } from './languages';
import { en } from './en';
import { es } from './es';
import { uk } from './uk';

/** Values for the {{name}} placeholders of a text. */
export type TranslationParams = Readonly<Record<string, string | number | boolean | null | undefined>>;

/** Texts per language; a key may be missing from any of them. */
export type DictionarySet = Readonly<Record<Lang, Readonly<Record<string, string>>>>;

export const dictionaries: DictionarySet = { en, es, uk };

const PLACEHOLDER = /\{\{([A-Za-z0-9_]+)\}\}/g;

/**
 * Replaces every {{name}} by its parameter as text (0 and false included); a placeholder whose
 * parameter is absent, undefined or null stays as written.
 */
export function interpolate(text: string, params: TranslationParams): string {
  return text.replace(PLACEHOLDER, (placeholder, name: string) => {
    const value = Object.hasOwn(params, name) ? params[name] : undefined;
    return value === undefined || value === null ? placeholder : String(value);
  });
}

function lookup(dictionary: Readonly<Record<string, string>>, key: string): string | undefined {
  return Object.hasOwn(dictionary, key) ? dictionary[key] : undefined;
}

/**
 * The text of `key` in `lang`, else in English, else the key itself; placeholders are filled
 * only when parameters are given.
 */
export function translate(set: DictionarySet, lang: Lang, key: string, params?: TranslationParams): string {
  const text = lookup(set[lang], key) ?? lookup(set.en, key) ?? key;
  return params ? interpolate(text, params) : text;
}
