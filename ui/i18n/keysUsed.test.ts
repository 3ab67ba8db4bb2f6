// Every translation key is used by the UI, and every key the UI uses is in the
// key list and in all three dictionaries. A key is used where its full text
// stands as a string in the UI's code; a key built from a prefix at run time
// is used through the table of such prefixes below, with the values they take.
import { describe, expect, it } from 'vitest';
import { parseSync } from 'vite';
import { pages } from '../frame/pages';
import { translationKeys } from './keys';
import { en } from './en';
import { es } from './es';
import { uk } from './uk';

// The UI's code: everything but tests, test helpers and the texts themselves.
const sources = import.meta.glob<string>(
  ['../**/*.{ts,tsx}', '!../**/*.test.{ts,tsx}', '!../node_modules/**', '!../dist/**', '!../runtime/testing/**', '!./{keys,en,es,uk}.ts'],
  { query: '?raw', import: 'default', eager: true },
);

const months = ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '10', '11'];
const periods = ['today', 'week', 'month'];
const profiles = ['quality', 'balanced', 'economy'];

// Each key the UI builds at run time, written as in the code with ${} for the
// value, and every value it takes.
const builtKeys: Record<string, readonly string[]> = {
  'sidebar.${}': pages.map((page) => page.id),
  'datepicker.month.${}': months,
  'datepicker.monthShort.${}': months,
  'datepicker.dow.${}': ['0', '1', '2', '3', '4', '5', '6'],
  'logType.${}': ['admin', 'connect', 'disconnect', 'policy', 'sync', 'alert', 'config', 'system'],
  'analytics.period.${}': periods,
  'analytics.trend.${}': periods,
  'files.action.${}': [
    'clipboard',
    'clipboard_copy',
    'clipboard_paste',
    'usb_connect',
    'usb_disconnect',
    'usb_copy',
    'upload',
    'download',
    'browser_download',
  ],
  'policies.type.${}': ['block_app', 'block_site', 'allow_app', 'allow_site', 'time_limit'],
  'settings.storage.unit${}': ['MB', 'GB', 'TB'],
  'settings.storage.profile.${}': profiles,
  'settings.storage.profile.${}.desc': profiles,
};

const keySet = new Set<string>(translationKeys);
const namespaces = new Set(translationKeys.map((key) => key.slice(0, key.indexOf('.'))));

/** Whether a text starts as a key does: a namespace of the key list, then a dot. */
const startsAsKey = (text: string) => namespaces.has(text.slice(0, text.indexOf('.')));

interface Usage {
  /** Strings that are keys. */
  keys: Set<string>;
  /** Keys built at run time (template with ${} for each value, or a prefix string ending in a dot), where found. */
  built: Map<string, string>;
  /** Strings handed to t that are no key. */
  unknown: string[];
}

type Node = { type?: unknown; [field: string]: unknown };
const isNode = (value: unknown): value is Node => typeof value === 'object' && value !== null;

/** The string a literal or a template literal without values stands for. */
function constantText(node: Node): string | null {
  if (node.type === 'Literal' && typeof node.value === 'string') return node.value;
  if (node.type === 'TemplateLiteral' && Array.isArray(node.expressions) && node.expressions.length === 0) {
    return templateText(node);
  }
  return null;
}

/** A template literal's text with ${} for each value. */
function templateText(node: Node): string {
  const quasis = node.quasis as { value: { cooked: string } }[];
  return quasis.map((quasi) => quasi.value.cooked).join('${}');
}

/** The first argument of a call of t, without its type assertion. */
function translatedArgument(node: Node): Node | null {
  if (node.type !== 'CallExpression') return null;
  const callee = node.callee as Node;
  const named = callee.type === 'Identifier' ? callee.name : callee.type === 'MemberExpression' ? (callee.property as Node).name : null;
  if (named !== 't' || !Array.isArray(node.arguments) || !isNode(node.arguments[0])) return null;
  let argument = node.arguments[0];
  while ((argument.type === 'TSAsExpression' || argument.type === 'TSSatisfiesExpression') && isNode(argument.expression)) {
    argument = argument.expression;
  }
  return argument;
}

function collect(node: unknown, where: string, usage: Usage): void {
  if (Array.isArray(node)) {
    for (const child of node) collect(child, where, usage);
    return;
  }
  if (!isNode(node)) return;
  const text = constantText(node);
  if (text !== null && keySet.has(text)) usage.keys.add(text);
  else if (text !== null && text.endsWith('.') && startsAsKey(text)) usage.built.set(`${text}\${}`, where);
  if (node.type === 'TemplateLiteral' && text === null && startsAsKey(templateText(node))) usage.built.set(templateText(node), where);

  const argument = translatedArgument(node);
  if (argument) {
    const given = constantText(argument);
    if (given !== null && !keySet.has(given)) usage.unknown.push(`${where}: ${given}`);
    // A key built from values only, such as t(`${name}`), cannot be told from its text.
    if (argument.type === 'TemplateLiteral' && given === null && !startsAsKey(templateText(argument))) {
      usage.built.set(templateText(argument), where);
    }
  }
  for (const [field, child] of Object.entries(node)) {
    if (field !== 'type') collect(child, where, usage);
  }
}

function usageOfTheUi(): Usage {
  const usage: Usage = { keys: new Set(), built: new Map(), unknown: [] };
  for (const [path, source] of Object.entries(sources)) {
    const parsed = parseSync(path, source);
    expect(parsed.errors, path).toEqual([]);
    collect(parsed.program, path, usage);
  }
  return usage;
}

const expand = (template: string) => builtKeys[template].map((value) => template.replace('${}', value));

describe('translation keys in the UI', () => {
  const usage = usageOfTheUi();

  it('reads the UI code', () => {
    expect(Object.keys(sources)).toEqual(expect.arrayContaining(['../frame/pages.ts', './I18nProvider.tsx']));
    expect(Object.keys(sources).some((path) => /\.test\.|\/(keys|en|es|uk)\.ts$/.test(path))).toBe(false);
  });

  it('builds keys at run time only from the known prefixes, and uses each', () => {
    expect([...usage.built.keys()].filter((template) => !Object.hasOwn(builtKeys, template))).toEqual([]);
    expect(Object.keys(builtKeys).filter((template) => !usage.built.has(template))).toEqual([]);
  });

  it('uses every key of the key list', () => {
    const used = new Set([...usage.keys, ...Object.keys(builtKeys).flatMap(expand)]);
    expect(translationKeys.filter((key) => !used.has(key))).toEqual([]);
  });

  it('hands t only keys of the key list', () => {
    expect(usage.unknown).toEqual([]);
  });

  it.each(Object.entries({ en, es, uk }))('finds every key it uses in %s', (_lang, dictionary) => {
    const used = [...usage.keys, ...Object.keys(builtKeys).flatMap(expand)];
    expect(used.filter((key) => !Object.hasOwn(dictionary, key))).toEqual([]);
  });
});
