import { expect, test } from 'vitest';
import { clockText, longDate } from './clock';

const afternoon = new Date(2026, 2, 5, 14, 7, 9);
const morning = new Date(2026, 2, 5, 8, 5, 3);

test.each([
  ['en-US', 'Thursday, March 5, 2026'],
  ['es-ES', 'jueves, 5 de marzo de 2026'],
  ['uk-UA', 'четвер, 5 березня 2026 р.'],
])('the date in %s', (locale, text) => {
  expect(longDate(afternoon, locale)).toBe(text);
});

test.each(['en-US', 'es-ES', 'uk-UA'])('the clock in %s is 24-hour with leading zeros', (locale) => {
  expect(clockText(afternoon, locale)).toBe('14:07:09');
  expect(clockText(morning, locale)).toBe('08:05:03');
});
