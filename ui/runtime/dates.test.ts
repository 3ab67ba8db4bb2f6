import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import {
  formatDisplayDate,
  formatLocalDateTime,
  formatLocalTime,
  formatServerDateTime,
  localeForLang,
  pad2,
  parseIsoDate,
  parseServerTimestamp,
  toIsoDate,
  todayIso,
} from './dates';

// A zone without daylight saving and with a half-hour offset (+05:30) shows zone handling plainly.
beforeAll(() => {
  vi.stubEnv('TZ', 'Asia/Kolkata');
});
afterAll(() => {
  vi.unstubAllEnvs();
});

const months = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

describe('pad2', () => {
  it.each([
    [0, '00'],
    [7, '07'],
    [12, '12'],
    [123, '123'],
  ])('%i → %s', (value, expected) => expect(pad2(value)).toBe(expected));
});

describe('formatServerDateTime', () => {
  it.each([
    ['2026-03-05T14:07:09', '2026-03-05 14:07:09'],
    ['2026-03-05 14:07:09', '2026-03-05 14:07:09'],
    ['2026-03-05T14:07:09.123Z', '2026-03-05 14:07:09'],
    ['2026-03-05T14:07:09+02:00', '2026-03-05 14:07:09'],
    ['', ''],
    ['yesterday', 'yesterday'],
    ['2026-03-05', '2026-03-05'],
  ])('%j → %j', (input, expected) => expect(formatServerDateTime(input)).toBe(expected));
});

describe('parseServerTimestamp', () => {
  it('reads the digits as UTC and ignores fractions and zone marks', () => {
    expect(parseServerTimestamp('2026-03-05T14:07:09.5+02:00')?.toISOString()).toBe('2026-03-05T14:07:09.000Z');
  });
  it.each(['', 'garbage', '2026-02-30T10:00:00', '2026-13-01 00:00:00', '2026-03-05T24:00:00'])('%j → null', (input) =>
    expect(parseServerTimestamp(input)).toBeNull(),
  );
});

describe('local formatting', () => {
  it.each([
    ['2026-03-05 14:07:09', '19:37', '2026-03-05 19:37:09'],
    ['2026-03-05T20:45:00Z', '02:15', '2026-03-06 02:15:00'],
    ['', '--:--', ''],
    ['2026-03-05 xx:07 bad', 'xx:07', '2026-03-05 xx:07 bad'],
    ['short', '--:--', 'short'],
  ])('%j → time %j, date-time %j', (input, time, dateTime) => {
    expect(formatLocalTime(input)).toBe(time);
    expect(formatLocalDateTime(input)).toBe(dateTime);
  });
});

describe('values that are not texts', () => {
  // A server answer may hold a number, null or a record where a timestamp belongs.
  it.each([null, undefined, 1741183629, { at: '2026-03-05' }])('%j is unreadable and never throws', (input) => {
    const value = input as unknown as string;
    expect(parseServerTimestamp(value)).toBeNull();
    expect(formatLocalTime(value)).toBe('--:--');
    expect(() => formatServerDateTime(value)).not.toThrow();
    expect(() => formatLocalDateTime(value)).not.toThrow();
  });
});

describe('ISO dates', () => {
  it.each([
    ['2026-03-05', '2026-03-05'],
    ['2024-02-29', '2024-02-29'],
    ['2026-02-29', null],
    ['2026-3-5', null],
    ['2026-03-05T00:00:00', null],
    ['', null],
  ])('parseIsoDate(%j) → %j', (input, expected) => {
    const date = parseIsoDate(input);
    expect(date && toIsoDate(date)).toBe(expected);
    if (date) expect([date.getHours(), date.getMinutes()]).toEqual([0, 0]);
  });

  it('todayIso is the local date', () => {
    expect(todayIso(new Date(Date.UTC(2026, 0, 31, 20, 0)))).toBe('2026-02-01');
  });

  it.each([
    ['2026-03-05', 'Mar 5, 2026'],
    ['2026-12-31', 'Dec 31, 2026'],
    ['', '—'],
    ['not a date', 'not a date'],
  ])('formatDisplayDate(%j) → %j', (input, expected) =>
    expect(formatDisplayDate(input, (date) => `${months[date.getMonth()]} ${date.getDate()}, ${date.getFullYear()}`)).toBe(expected),
  );
});

describe('localeForLang', () => {
  it.each([
    ['en', 'en-US'],
    ['es', 'es-ES'],
    ['uk', 'uk-UA'],
    ['de', 'en-US'],
  ])('%s → %s', (lang, locale) => expect(localeForLang(lang)).toBe(locale));
});
