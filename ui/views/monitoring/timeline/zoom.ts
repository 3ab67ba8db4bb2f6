// The visible window of a track and every way of changing it: drag, wheel and keys.
// A window always lies within the day and is at least a minute wide.
import { daySeconds } from '../../../runtime/server/monitoring';

export interface TimeWindow {
  start: number;
  end: number;
}

export const fullDay: TimeWindow = { start: 0, end: daySeconds };
export const minSpan = 60;
/** A drag shorter than this many pixels neither zooms nor opens anything. */
export const dragThreshold = 10;

export const isZoomed = (window: TimeWindow): boolean => window.start > 0 || window.end < daySeconds;

export const sameWindow = (a: TimeWindow, b: TimeWindow): boolean => a.start === b.start && a.end === b.end;

/** The time under x pixels of a track `width` wide, x kept within the track. */
export function timeAt(window: TimeWindow, x: number, width: number): number {
  const fraction = width > 0 ? Math.min(Math.max(x / width, 0), 1) : 0;
  return window.start + fraction * (window.end - window.start);
}

/** Widens a window narrower than a minute around its middle, then moves it inside the day. */
export function fitWindow(start: number, end: number): TimeWindow {
  let span = Math.min(Math.max(end - start, minSpan), daySeconds);
  if (!Number.isFinite(span)) span = daySeconds;
  const middle = Number.isFinite(start + end) ? (start + end) / 2 : daySeconds / 2;
  const from = Math.min(Math.max(Math.round(middle - span / 2), 0), daySeconds - span);
  return { start: from, end: from + span };
}

/** The window a drag from x0 to x1 selects, or null when it is under the threshold. */
export function dragZoom(window: TimeWindow, x0: number, x1: number, width: number): TimeWindow | null {
  if (Math.abs(x1 - x0) < dragThreshold || width <= 0) return null;
  const span = window.end - window.start;
  const left = Math.min(x0, x1);
  const right = Math.max(x0, x1);
  const start = Math.max(0, Math.floor(window.start + (left / width) * span));
  const end = Math.min(daySeconds, Math.ceil(window.start + (right / width) * span));
  return fitWindow(start, end);
}

/** Scales the span by `factor` keeping `anchor` (a time) at the same place; whole seconds. */
export function zoomAround(window: TimeWindow, anchor: number, factor: number): TimeWindow {
  const span = window.end - window.start;
  const next = Math.round(Math.min(Math.max(span * factor, minSpan), daySeconds));
  const start = Math.round(anchor - ((anchor - window.start) / span) * next);
  return fitWindow(start, start + next);
}

/** Moves the window by `seconds`, stopping at either end of the day. */
export function panBy(window: TimeWindow, seconds: number): TimeWindow {
  const span = window.end - window.start;
  const start = Math.round(Math.min(Math.max(window.start + seconds, 0), daySeconds - span));
  return { start, end: start + span };
}

/** Moves the window as little as needed to show [from, to] (or its start, when wider). */
export function reveal(window: TimeWindow, from: number, to: number): TimeWindow {
  const span = window.end - window.start;
  if (from >= window.start && Math.min(to, from + span) <= window.end) return window;
  const start = from < window.start || to - from >= span ? from : to - span;
  return panBy(window, start - window.start);
}

export interface WheelInput {
  deltaX: number;
  deltaY: number;
  /** 0 pixels, 1 lines, 2 pages, as in WheelEvent. */
  deltaMode: number;
  ctrlKey: boolean;
  shiftKey: boolean;
}

const lineHeight = 16;
/** Zoom factor per pixel of wheel travel: a notch of 100 px scales by about 1.2. */
const wheelZoomRate = 0.0018;

/**
 * The window after a wheel turn at x pixels of a track `width` wide: Ctrl zooms around the
 * pointer, Shift or a sideways swipe pans. Null for a plain vertical turn, which scrolls the page.
 */
export function wheelWindow(window: TimeWindow, input: WheelInput, x: number, width: number): TimeWindow | null {
  const unit = input.deltaMode === 1 ? lineHeight : input.deltaMode === 2 ? width : 1;
  const dx = input.deltaX * unit;
  const dy = input.deltaY * unit;
  if (input.ctrlKey) return dy === 0 ? window : zoomAround(window, timeAt(window, x, width), Math.exp(dy * wheelZoomRate));
  const sideways = input.shiftKey ? dx + dy : dx;
  if (sideways === 0 || width <= 0) return null;
  return panBy(window, (sideways / width) * (window.end - window.start));
}

/** Keys that change the window while the track has the focus; null for any other key. */
export function keyWindow(window: TimeWindow, key: string, shiftKey: boolean, anchor: number): TimeWindow | null {
  const span = window.end - window.start;
  switch (key) {
    case '+':
    case '=':
      return zoomAround(window, anchor, 0.5);
    case '-':
    case '_':
      return zoomAround(window, anchor, 2);
    case '0':
      return fullDay;
    case 'ArrowLeft':
      return shiftKey ? panBy(window, -span / 10) : null;
    case 'ArrowRight':
      return shiftKey ? panBy(window, span / 10) : null;
    default:
      return null;
  }
}
