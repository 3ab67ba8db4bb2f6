import { describe, expect, it } from 'vitest';
import { translationKeys, type Dictionary, type TranslationKey } from './keys';
import { en } from './en';
import { es } from './es';
import { uk } from './uk';

const byLang: Record<'en' | 'es' | 'uk', Dictionary> = { en, es, uk };

// The namespaces every dictionary starts from; features add keys to them or add namespaces.
const baseNamespaces = [
  'common',
  'sidebar',
  'ai',
  'header',
  'dashboard',
  'logType',
  'log',
  'analytics',
  'monitoring',
  'datepicker',
  'pagination',
  'filter',
  'screenshots',
  'keylogger',
  'files',
  'users',
  'groups',
  'policies',
  'reports',
  'activitylog',
  'settings',
];

// Every placeholder name that the texts may use.
const placeholderNames = [
  'agents',
  'bytes',
  'color',
  'count',
  'current',
  'date',
  'day',
  'days',
  'db',
  'err',
  'file',
  'from',
  'gb',
  'hostname',
  'hours',
  'id',
  'limit',
  'max',
  'min',
  'month',
  'name',
  'online',
  'role',
  's',
  'shown',
  'size',
  'source',
  'status',
  'to',
  'total',
  'uptime',
  'url',
  'user',
  'username',
  'val',
  'version',
  'year',
];

// Placeholders a language leaves out on purpose: {{s}} is the English plural suffix.
const droppedPlaceholders: Partial<Record<'es' | 'uk', Partial<Record<TranslationKey, string[]>>>> = {
  uk: { 'settings.forecast.based': ['s'] },
};

// Texts that are rightly the same as in English: names, units, codes and examples.
const sameAsEnglish: Record<'es' | 'uk', TranslationKey[]> = {
  es: [
    'dashboard.dbOk',
    'dashboard.dbError',
    'datepicker.monthShort.1',
    'datepicker.monthShort.2',
    'datepicker.monthShort.4',
    'datepicker.monthShort.5',
    'datepicker.monthShort.6',
    'datepicker.monthShort.9',
    'datepicker.monthShort.10',
    'screenshots.storage.local',
    'screenshots.storage.s3',
    'files.field.bytes',
    'users.detail.cpuRam',
    'settings.admins.role.super',
    'settings.storage.bucket',
    'settings.storage.unitMB',
    'settings.storage.unitGB',
    'settings.storage.unitTB',
    'settings.storage.presetAwsUsEast',
    'settings.storage.presetAwsEu',
    'settings.storage.presetDoSpaces',
    'settings.storage.presetB2',
    'settings.storage.presetWasabi',
    'settings.storage.presetR2',
    'settings.storage.s3.bucket',
    'settings.storage.s3.region',
    'settings.storage.s3.accessKey',
    'settings.storage.s3.secretKey',
    'settings.agents.col.cpu',
    'settings.agents.col.ram',
    'settings.statuses.id',
    'settings.danger.wipeModal.recoveryPlaceholder',
    'settings.updater.error',
  ],
  uk: [
    'dashboard.dbOk',
    'screenshots.storage.s3',
    'settings.storage.presetAwsUsEast',
    'settings.storage.presetAwsEu',
    'settings.storage.presetDoSpaces',
    'settings.storage.presetB2',
    'settings.storage.presetWasabi',
    'settings.storage.presetR2',
    'settings.storage.s3.bucket',
    'settings.storage.s3.region',
    'settings.storage.s3.accessKey',
    'settings.storage.s3.secretKey',
    'settings.statuses.id',
    'settings.danger.wipeModal.recoveryPlaceholder',
  ],
};

const PLACEHOLDER = /\{\{([A-Za-z0-9_]+)\}\}/g;

function placeholdersOf(text: string): string[] {
  return [...new Set([...text.matchAll(PLACEHOLDER)].map((match) => match[1]))].sort();
}

describe('key list', () => {
  it('holds distinct keys', () => {
    expect(new Set(translationKeys).size).toBe(translationKeys.length);
  });

  it('keeps each namespace together and holds every base namespace', () => {
    const runs: string[] = [];
    for (const key of translationKeys) {
      const namespace = key.slice(0, key.indexOf('.'));
      if (runs.at(-1) !== namespace) runs.push(namespace);
    }
    expect(new Set(runs).size).toBe(runs.length);
    expect(runs).toEqual(expect.arrayContaining(baseNamespaces));
  });
});

describe.each(Object.entries(byLang))('dictionary %s', (_lang, dictionary) => {
  it('holds exactly the keys of the key list', () => {
    expect(Object.keys(dictionary).sort()).toEqual([...translationKeys].sort());
  });

  it('has a non-empty single-line text for every key', () => {
    for (const key of translationKeys) {
      expect(dictionary[key], key).toMatch(/\S/);
      expect(dictionary[key], key).not.toMatch(/[\r\n]/);
    }
  });

  it('writes placeholders only as {{name}} with a known name', () => {
    for (const key of translationKeys) {
      const text = dictionary[key];
      expect(text.replace(PLACEHOLDER, ''), key).not.toMatch(/\{\{|\}\}/);
      for (const name of placeholdersOf(text)) expect(placeholderNames, key).toContain(name);
    }
  });

  it('keeps the product name', () => {
    for (const key of translationKeys) {
      if (en[key].includes('Korvane')) expect(dictionary[key], key).toContain('Korvane');
    }
  });
});

describe.each(['es', 'uk'] as const)('translation %s', (lang) => {
  const dictionary = byLang[lang];

  it('has the placeholders of the English text for every key', () => {
    for (const key of translationKeys) {
      const dropped = droppedPlaceholders[lang]?.[key] ?? [];
      const expected = placeholdersOf(en[key]).filter((name) => !dropped.includes(name));
      expect(placeholdersOf(dictionary[key]), key).toEqual(expected);
    }
  });

  it('differs from English except for names, units and codes', () => {
    const same = translationKeys.filter((key) => dictionary[key] === en[key]);
    expect(same).toEqual(sameAsEnglish[lang]);
  });
});

describe('English texts', () => {
  it('uses all placeholder names and no others', () => {
    const used = new Set(translationKeys.flatMap((key) => placeholdersOf(en[key])));
    expect([...used].sort()).toEqual([...placeholderNames].sort());
  });

  it.each<[TranslationKey, string]>([
    ['users.confirmDismiss.message', 'Are you sure you want to dismiss "{{name}}"? They will be hidden from active lists.'],
    ['pagination.range', '{{from}}–{{to}} of {{total}}'],
    ['settings.forecast.based', 'Based on {{count}} screenshots from {{agents}} active agent{{s}} over last 7 days. Current profile: '],
    ['settings.danger.wipeModal.confirmLabel', 'Type "WIPE" to confirm'],
    ['dashboard.serverName', 'Korvane Server'],
    ['settings.about.applicationValue', 'Korvane X — Admin Panel'],
    ['sidebar.files', 'File Transfers'],
  ])('%s reads as quoted', (key, text) => {
    expect(en[key]).toBe(text);
  });

  it('names the product Korvane in every language', () => {
    expect([en, es, uk].map((d) => d['dashboard.serverName'])).toEqual(['Korvane Server', 'Servidor Korvane', 'Сервер Korvane']);
  });
});
