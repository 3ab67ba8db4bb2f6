import { afterEach, describe, expect, it, vi } from 'vitest';
import { renderToString } from 'react-dom/server';
import { interpolate, translate, dictionaries, type DictionarySet, type TranslationParams } from './translate';
import { applyLang, chooseInitialLang, initialLang, languageFor, languages, type Lang } from './languages';
import { I18nProvider, useI18n } from './I18nProvider';

describe('interpolate', () => {
  it.each<[string, TranslationParams, string]>([
    ['{{online}}/{{total}} online', { online: 3, total: 10 }, '3/10 online'],
    ['{{online}}/{{total}} online', { online: 3 }, '3/{{total}} online'],
    ['{{count}} users', { count: 0 }, '0 users'],
    ['flag {{val}}', { val: false }, 'flag false'],
    ['agent{{s}}', { s: '' }, 'agent'],
    ['agent{{s}}', { s: null }, 'agent{{s}}'],
    ['agent{{s}}', { s: undefined }, 'agent{{s}}'],
    ['{{name}} and {{name}}', { name: 'Ann' }, 'Ann and Ann'],
    ['{{a_1}}{{B2}}', { a_1: 'x', B2: 'y' }, 'xy'],
    ['{{ name }} {name} {{na-me}}', { name: 'x', 'na-me': 'y' }, '{{ name }} {name} {{na-me}}'],
    ['{{constructor}}', {}, '{{constructor}}'],
    ['$& {{v}}', { v: '$1 $&' }, '$& $1 $&'],
  ])('%s with %o gives %s', (text, params, expected) => {
    expect(interpolate(text, params)).toBe(expected);
  });
});

describe('translate', () => {
  const set: DictionarySet = {
    en: { 'a.shared': 'Shared {{n}}', 'a.englishOnly': 'Only English' },
    es: { 'a.shared': 'Compartido {{n}}' },
    uk: {},
  };

  it.each<[Lang, string, TranslationParams | undefined, string]>([
    ['es', 'a.shared', { n: 1 }, 'Compartido 1'],
    ['es', 'a.englishOnly', undefined, 'Only English'],
    ['uk', 'a.englishOnly', undefined, 'Only English'],
    ['uk', 'a.shared', undefined, 'Shared {{n}}'],
    ['es', 'sidebar.unknown', undefined, 'sidebar.unknown'],
    ['en', 'toString', undefined, 'toString'],
    ['en', 'sidebar.unknown', { n: 1 }, 'sidebar.unknown'],
  ])('%s %s gives %s', (lang, key, params, expected) => {
    expect(translate(set, lang, key, params)).toBe(expected);
  });

  it('fills the built-in texts', () => {
    expect(translate(dictionaries, 'en', 'monitoring.onlineBadge', { online: 3 })).toBe('3/{{total}} online');
    expect(translate(dictionaries, 'en', 'pagination.range')).toBe('{{from}}–{{to}} of {{total}}');
    expect(translate(dictionaries, 'uk', 'settings.statuses.count', { current: 0 })).toBe('0 з 6');
    expect(translate(dictionaries, 'es', 'sidebar.settings')).toBe('Configuración');
  });
});

describe('languages', () => {
  it('lists English, Spanish and Ukrainian in menu order', () => {
    expect(languages.map((l) => [l.code, l.name])).toEqual([
      ['en', 'English'],
      ['es', 'Español'],
      ['uk', 'Українська'],
    ]);
  });

  it('yields English for an unknown code', () => {
    expect(languageFor('uk').name).toBe('Українська');
    expect(languageFor('de')).toBe(languages[0]);
  });
});

describe('initial language', () => {
  const failing = () => {
    throw new Error('storage unavailable');
  };

  it.each<[string, () => string | null, string | undefined, Lang]>([
    ['stored es', () => 'es', 'en-US', 'es'],
    ['stored uk over a Spanish webview', () => 'uk', 'es-ES', 'uk'],
    ['stored ru is refused', () => 'ru', 'en-US', 'en'],
    ['stored de is refused', () => 'de', 'es-MX', 'es'],
    ['nothing stored, Russian webview', () => null, 'ru-RU', 'uk'],
    ['nothing stored, Ukrainian webview', () => null, 'uk', 'uk'],
    ['nothing stored, upper-case tag', () => null, 'ES-AR', 'es'],
    ['nothing stored, German webview', () => null, 'de-DE', 'en'],
    ['no preferred language', () => null, undefined, 'en'],
    ['empty preferred language', () => null, '', 'en'],
    ['storage failure', failing, 'es-ES', 'es'],
  ])('%s', (_case, readStored, tag, expected) => {
    expect(chooseInitialLang(readStored, tag)).toBe(expected);
  });
});

describe('webview storage and document', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  function stubStorage(setItem: (key: string, value: string) => void, stored: string | null) {
    const root = { lang: 'en' };
    vi.stubGlobal('window', { localStorage: { getItem: () => stored, setItem } });
    vi.stubGlobal('document', { documentElement: root });
    vi.stubGlobal('navigator', { language: 'ru-RU' });
    return root;
  }

  it('reads the stored choice before the webview language', () => {
    stubStorage(() => {}, 'es');
    expect(initialLang()).toBe('es');
    stubStorage(() => {}, null);
    expect(initialLang()).toBe('uk');
  });

  it('stores the choice under korvane_lang and sets the document language', () => {
    const writes: [string, string][] = [];
    const root = stubStorage((key, value) => writes.push([key, value]), null);
    applyLang('uk');
    expect(writes).toEqual([['korvane_lang', 'uk']]);
    expect(root.lang).toBe('uk');
  });

  it('ignores a storage write failure', () => {
    const root = stubStorage(() => {
      throw new Error('quota');
    }, null);
    expect(() => applyLang('es')).not.toThrow();
    expect(root.lang).toBe('es');
  });
});

describe('useI18n', () => {
  function Probe() {
    const { lang, t } = useI18n();
    return <span>{`${lang}|${t('sidebar.settings')}|${t('dashboard.liveUsersBadge', { count: 2 })}`}</span>;
  }

  it('outside the provider gives English and the keys unchanged', () => {
    expect(renderToString(<Probe />)).toContain('en|sidebar.settings|dashboard.liveUsersBadge');
  });

  it('inside the provider translates in the current language', () => {
    expect(
      renderToString(
        <I18nProvider initial="uk">
          <Probe />
        </I18nProvider>,
      ),
    ).toContain('uk|Налаштування|2 онлайн');
  });
});
