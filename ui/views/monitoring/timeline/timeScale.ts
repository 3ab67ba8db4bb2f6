// The time scale above a track: tick step by the visible span, tick labels and
// the working-hours accent.
import { daySeconds } from '../../../runtime/server/monitoring';
import { clockText } from './timeText';
import type { TimeWindow } from './zoom';

export interface Tick {
  time: number;
  label: string;
  /** Within the group's working hours, both ends included. */
  working: boolean;
}

export function tickStep(span: number): number {
  if (span <= 3600) return 300;
  if (span <= 7200) return 600;
  if (span <= 14400) return 1800;
  return 3600;
}

/** hh:mm of a tick; the end of the day reads "23:59". */
export const tickLabel = (time: number): string => (time >= daySeconds ? '23:59' : clockText(time).slice(0, 5));

/**
 * Every multiple of the step from the window's start to its end, both included. Ticks
 * within the working hours are marked; hours that end where they start (a group
 * without working hours reads 0–0) mark none.
 */
export function ticks(window: TimeWindow, workStart: number, workEnd: number): Tick[] {
  const step = tickStep(window.end - window.start);
  const hasHours = workStart < workEnd;
  const result: Tick[] = [];
  for (let time = Math.ceil(window.start / step) * step; time <= window.end; time += step) {
    result.push({ time, label: tickLabel(time), working: hasHours && time >= workStart && time <= workEnd });
  }
  return result;
}

/** The working hours' part of the window and which of their ends lie inside it; null when apart. */
export function workBand(window: TimeWindow, workStart: number, workEnd: number) {
  if (!(workStart < window.end && workEnd > window.start)) return null;
  return {
    from: Math.max(workStart, window.start),
    to: Math.min(workEnd, window.end),
    startMarker: workStart >= window.start && workStart <= window.end,
    endMarker: workEnd >= window.start && workEnd <= window.end,
  };
}
