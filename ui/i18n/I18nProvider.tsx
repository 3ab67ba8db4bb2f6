import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from 'react';
import { applyLang, initialLang, isLang, type Lang } from './languages';
import type { TranslationKey } from './keys';
import { dictionaries, translate, type TranslationParams } from './translate';

export type Translate = (key: TranslationKey, params?: TranslationParams) => string;

export interface I18n {
  lang: Lang;
  setLang: (lang: Lang) => void;
  t: Translate;
}

// Outside the provider the texts are the keys themselves and the language cannot change.
const I18nContext = createContext<I18n>({
  lang: 'en',
  setLang: () => {},
  t: (key) => key,
});

interface I18nProviderProps {
  children: ReactNode;
  /** Start language; by default the stored choice or the webview's preferred language. */
  initial?: Lang;
}

/** Holds the current language for everything below it. */
export function I18nProvider({ children, initial }: I18nProviderProps) {
  const [lang, setLangState] = useState<Lang>(() => initial ?? initialLang());

  useEffect(() => applyLang(lang), [lang]);

  const setLang = useCallback((next: Lang) => {
    if (isLang(next)) setLangState(next);
  }, []);

  const value = useMemo<I18n>(() => ({ lang, setLang, t: (key, params) => translate(dictionaries, lang, key, params) }), [lang, setLang]);

  return <I18nContext.Provider value={value}>{children}</I18nContext.Provider>;
}

/** The current language, the language switch and the lookup `t`. */
export function useI18n(): I18n {
  return useContext(I18nContext);
}
