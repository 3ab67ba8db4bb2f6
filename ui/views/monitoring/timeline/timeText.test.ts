import { expect, test } from 'vitest';
import { clockText, utcToday } from './timeText';

test.each([
  [0, '00:00:00'],
  [32400, '09:00:00'],
  [45296.7, '12:34:56'],
  [86400, '24:00:00'],
])('second %f of the day is %s', (seconds, text) => {
  expect(clockText(seconds)).toBe(text);
});

test('today is the UTC date, whatever the local zone', () => {
  expect(utcToday(new Date('2026-03-05T23:30:00-05:00'))).toBe('2026-03-06');
});
