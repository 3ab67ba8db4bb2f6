export { I18nProvider, useI18n, type I18n, type Translate } from './I18nProvider';
export { languages, languageFor, isLang, chooseInitialLang, LANG_STORAGE_KEY, type Lang, type Language } from './languages';
export { interpolate, translate, dictionaries, type TranslationParams, type DictionarySet } from './translate';
export { translationKeys, type TranslationKey, type Dictionary } from './keys';
