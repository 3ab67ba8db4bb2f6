import { expect, test } from 'vitest';
import { clockText, durationText, utcToday } from './timeText';

test.each([
  [3723, '1h 2m 3s'],
  [3600, '1h 0m 0s'],
  [300, '5m 0s'],
  [60, '1m 0s'],
  [59, '59s'],
  [42.9, '42s'],
  [0, '0s'],
  [-5, '0s'],
])('%f seconds last %s', (seconds, text) => {
  expect(durationText(seconds)).toBe(text);
});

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
