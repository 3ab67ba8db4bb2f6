import { describe, expect, test } from 'vitest';
import { dragZoom, fitWindow, keyWindow, panBy, reveal, timeAt, wheelWindow, zoomAround, type TimeWindow } from './zoom';

const day: TimeWindow = { start: 0, end: 86400 };
const noon: TimeWindow = { start: 39600, end: 46800 };

describe('drag zoom on a track 1000 px wide', () => {
  test.each<[string, TimeWindow, number, number, TimeWindow | null]>([
    ['9 px: nothing', day, 100, 109, null],
    ['10 px: zooms', day, 100, 110, { start: 8640, end: 9504 }],
    ['right to left: the same window', day, 110, 100, { start: 8640, end: 9504 }],
    ['start rounds down, end rounds up', day, 100.5, 200.5, { start: 8683, end: 17324 }],
    ['inside a zoomed window', noon, 0, 500, { start: 39600, end: 43200 }],
    ['to the right edge stays within the day', { start: 86000, end: 86400 }, 500, 1000, { start: 86200, end: 86400 }],
    ['narrower than a minute widens around its middle', { start: 1000, end: 1300 }, 0, 100, { start: 985, end: 1045 }],
    ['a minute at the end of the day stays inside it', { start: 86300, end: 86400 }, 900, 1000, { start: 86340, end: 86400 }],
  ])('%s', (_, window, x0, x1, expected) => {
    expect(dragZoom(window, x0, x1, 1000)).toEqual(expected);
  });
});

test.each<[string, number, number, TimeWindow]>([
  ['a negative width becomes a minute', 500, 400, { start: 420, end: 480 }],
  ['before midnight moves inside', -100, 20, { start: 0, end: 120 }],
  ['past the day moves inside', 86390, 86500, { start: 86290, end: 86400 }],
  ['wider than the day is the day', -10, 90000, day],
  ['not a number is the day', Number.NaN, 5, day],
])('fitting: %s', (_, start, end, expected) => {
  expect(fitWindow(start, end)).toEqual(expected);
});

describe('wheel on a track 1000 px wide', () => {
  const wheel = (deltaX: number, deltaY: number, keys: { ctrlKey?: boolean; shiftKey?: boolean } = {}, deltaMode = 0) => ({
    deltaX,
    deltaY,
    deltaMode,
    ctrlKey: keys.ctrlKey ?? false,
    shiftKey: keys.shiftKey ?? false,
  });

  test('Ctrl zooms in around the time under the pointer', () => {
    const next = wheelWindow(day, wheel(0, -400, { ctrlKey: true }), 250, 1000)!;
    expect(next.end - next.start).toBeLessThan(86400);
    // The pointer's time stays under the pointer, within a second of rounding.
    expect(Math.abs(timeAt(next, 250, 1000) - 21600)).toBeLessThanOrEqual(1);
  });

  test.each<[string, TimeWindow, ReturnType<typeof wheel>, TimeWindow | null]>([
    ['Ctrl out of the full day stays the day', day, wheel(0, 400, { ctrlKey: true }), day],
    ['Ctrl in stops at a minute', { start: 100, end: 200 }, wheel(0, -5000, { ctrlKey: true }), { start: 120, end: 180 }],
    ['Shift pans by the travel', noon, wheel(0, 100, { shiftKey: true }), { start: 40320, end: 47520 }],
    ['a sideways swipe pans', noon, wheel(-100, 0), { start: 38880, end: 46080 }],
    ['lines count 16 px each', noon, wheel(0, 5, { shiftKey: true }, 1), { start: 40176, end: 47376 }],
    ['panning stops at midnight', noon, wheel(-1e6, 0), { start: 0, end: 7200 }],
    ['panning stops at the end of the day', noon, wheel(1e6, 0), { start: 79200, end: 86400 }],
    ['a plain turn is the page scroll', noon, wheel(0, 100), null],
  ])('%s', (_, window, input, expected) => {
    expect(wheelWindow(window, input, 500, 1000)).toEqual(expected);
  });
});

test.each<[string, string, boolean, TimeWindow | null]>([
  ['+ halves around the anchor', '+', false, { start: 41400, end: 45000 }],
  ['- doubles around the anchor', '-', false, { start: 36000, end: 50400 }],
  ['0 resets', '0', false, day],
  ['Shift+→ pans a tenth', 'ArrowRight', true, { start: 40320, end: 47520 }],
  ['Shift+← pans a tenth back', 'ArrowLeft', true, { start: 38880, end: 46080 }],
  ['a plain arrow belongs to the blocks', 'ArrowRight', false, null],
  ['other keys do nothing', 'a', false, null],
])('keys: %s', (_, key, shift, expected) => {
  expect(keyWindow(noon, key, shift, 43200)).toEqual(expected);
});

test.each<[string, number, number, TimeWindow]>([
  ['a visible block keeps the window', 40000, 41000, noon],
  ['a block to the left brings its start in', 30000, 31000, { start: 30000, end: 37200 }],
  ['a block to the right brings its end in', 50000, 51000, { start: 43800, end: 51000 }],
  ['a block wider than the window shows its start', 30000, 60000, { start: 30000, end: 37200 }],
])('reveal: %s', (_, from, to, expected) => {
  expect(reveal(noon, from, to)).toEqual(expected);
});

test('panning and zooming keep whole seconds inside the day', () => {
  expect(panBy({ start: 10, end: 70 }, -0.4)).toEqual({ start: 10, end: 70 });
  expect(zoomAround(day, 0, 0.5)).toEqual({ start: 0, end: 43200 });
});
