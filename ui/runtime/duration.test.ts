import { expect, test } from 'vitest';
import { dictionaries, translate, type Lang, type Translate } from '../i18n';
import { durationText, type DurationUnit } from './duration';

const inLanguage =
  (lang: Lang): Translate =>
  (key, params) =>
    translate(dictionaries, lang, key, params);

test.each<[number, DurationUnit, boolean, string]>([
  [3723, 'seconds', false, '1h 2m 3s'],
  [3600, 'seconds', false, '1h 0m 0s'],
  [300, 'seconds', false, '5m 0s'],
  [59, 'seconds', false, '59s'],
  [42.9, 'seconds', false, '42s'],
  [0, 'seconds', false, '0s'],
  [-5, 'seconds', false, '0s'],
  [8159, 'minutes', false, '2h 15m'],
  [59, 'minutes', false, '0m'],
  [0, 'minutes', true, '0h 0m'],
  [3725, 'minutes', true, '1h 2m'],
  [90061, 'minutes', true, '25h 1m'],
  [7199, 'hours', false, '1h'],
  [0, 'hours', false, '0h'],
])('%f s down to %s (hours kept: %s) reads %s', (seconds, smallest, withHours, text) => {
  expect(durationText(inLanguage('en'), seconds, smallest, withHours)).toBe(text);
});

test('every language writes its own units', () => {
  expect(durationText(inLanguage('uk'), 3723, 'seconds')).toBe('1 год 2 хв 3 с');
  expect(durationText(inLanguage('es'), 3723, 'seconds')).toBe('1 h 2 min 3 s');
});
