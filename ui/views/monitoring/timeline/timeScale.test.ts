import { describe, expect, test } from 'vitest';
import { tickStep, ticks, workBand } from './timeScale';

describe('ticks', () => {
  test.each([
    [3600, 300],
    [3601, 600],
    [7200, 600],
    [7201, 1800],
    [14400, 1800],
    [14401, 3600],
    [86400, 3600],
  ])('a span of %i s has a step of %i s', (span, step) => {
    expect(tickStep(span)).toBe(step);
  });

  test.each([
    ['one hour zoomed: every 5 minutes', { start: 36000, end: 39600 }, 13, '10:00', '11:00'],
    ['7201 s: every 30 minutes from the first multiple', { start: 36001, end: 43202 }, 4, '10:30', '12:00'],
    ['the full day: hourly, the end reads 23:59', { start: 0, end: 86400 }, 25, '00:00', '23:59'],
  ])('%s', (_, window, count, first, last) => {
    const labels = ticks(window, 0, 0).map((tick) => tick.label);
    expect(labels).toHaveLength(count);
    expect([labels[0], labels.at(-1)]).toEqual([first, last]);
  });

  test.each([
    [
      'within the working hours, both ends included',
      32400,
      64800,
      ['09:00', '10:00', '11:00', '12:00', '13:00', '14:00', '15:00', '16:00', '17:00', '18:00'],
    ],
    ['none without working hours (0–0), not even midnight', 0, 0, []],
  ])('accented ticks: %s', (_, workStart, workEnd, labels) => {
    const working = ticks({ start: 0, end: 86400 }, workStart, workEnd).filter((tick) => tick.working);
    expect(working.map((tick) => tick.label)).toEqual(labels);
  });
});

test.each([
  ['the full day: band with both markers', { start: 0, end: 86400 }, { from: 32400, to: 64800, startMarker: true, endMarker: true }],
  [
    'ending inside the hours: clipped, start marker only',
    { start: 28800, end: 43200 },
    { from: 32400, to: 43200, startMarker: true, endMarker: false },
  ],
  ['19:00-20:00: neither band nor markers', { start: 68400, end: 72000 }, null],
  ['ending exactly at the start: apart', { start: 0, end: 32400 }, null],
])('working hours 09:00-18:00, %s', (_, window, band) => {
  expect(workBand(window, 32400, 64800)).toEqual(band);
});
