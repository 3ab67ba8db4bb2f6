import { describe, expect, it } from 'vitest';
import { placeCalendar, placeSelectList, type Box } from './placement';

const box = (left: number, top: number, width: number, height: number): Box => ({
  left,
  top,
  width,
  right: left + width,
  bottom: top + height,
});
const view = { width: 1280, height: 720 };

describe('placeSelectList', () => {
  it.each([
    ['opens downward with room below', box(100, 100, 200, 36), { top: 140, left: 100, width: 200, maxHeight: 280 }],
    ['is at least 160 px wide', box(100, 100, 90, 36), { top: 140, left: 100, width: 160, maxHeight: 280 }],
    [
      'opens upward when the room below is short and above is larger',
      box(100, 600, 200, 36),
      { bottom: 124, left: 100, width: 200, maxHeight: 280 },
    ],
    [
      'stays downward when above is not larger',
      { ...box(100, 200, 200, 36), bottom: 450 },
      { top: 454, left: 100, width: 200, maxHeight: 258 },
    ],
    ['keeps 8 px from the right edge', box(1200, 100, 120, 36), { top: 140, left: 1112, width: 160, maxHeight: 280 }],
    ['keeps 8 px from the left edge', box(2, 100, 120, 36), { top: 140, left: 8, width: 160, maxHeight: 280 }],
  ])('%s', (_, control, expected) => expect(placeSelectList(control, view)).toEqual(expected));

  it('opens upward with a short list when both sides are tight', () => {
    const placement = placeSelectList(box(100, 200, 200, 36), { width: 800, height: 400 });
    expect(placement).toEqual({ bottom: 204, left: 100, width: 200, maxHeight: 188 });
  });
});

describe('placeCalendar', () => {
  it.each([
    ['6 px below the control', box(100, 100, 180, 36), { top: 142, left: 100 }],
    ['above the control when the bottom is too close', box(100, 500, 180, 36), { top: 164, left: 100 }],
    ['right edges aligned near the right margin', box(1100, 100, 160, 36), { top: 142, left: 1000 }],
    ['at the right margin when aligning is not enough', box(1250, 100, 40, 36), { top: 142, left: 1012 }],
  ])('%s', (_, control, expected) => expect(placeCalendar(control, view)).toEqual(expected));

  it('is pinned above the bottom when neither side fits', () => {
    expect(placeCalendar(box(100, 250, 180, 36), { width: 1280, height: 600 })).toEqual({ top: 262, left: 100 });
  });

  it('never goes above or left of 8 px in a tiny window', () => {
    expect(placeCalendar(box(0, 20, 100, 30), { width: 200, height: 300 })).toEqual({ top: 8, left: 8 });
  });
});
