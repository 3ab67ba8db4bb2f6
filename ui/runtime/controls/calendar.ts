// The month grid of the DatePicker.
import { parseIsoDate, toIsoDate } from '../dates';

export interface CalendarDay {
  iso: string;
  day: number;
  inMonth: boolean;
}

/** Always 42 days (six weeks), starting with the Monday on or before the month's first day. */
export function monthGrid(year: number, month: number): CalendarDay[] {
  const first = new Date(year, month, 1);
  const mondayOffset = (first.getDay() + 6) % 7;
  return Array.from({ length: 42 }, (_, index) => {
    const date = new Date(year, month, 1 - mondayOffset + index);
    return { iso: toIsoDate(date), day: date.getDate(), inMonth: date.getMonth() === month };
  });
}

/** The month a step away, carrying the year over December and January. */
export function shiftMonth(year: number, month: number, delta: number): { year: number; month: number } {
  const index = year * 12 + month + delta;
  return { year: Math.floor(index / 12), month: ((index % 12) + 12) % 12 };
}

/** A day outside [minDate, maxDate] (each bound only if given) cannot be chosen. */
export function isDayAllowed(iso: string, minDate?: string, maxDate?: string): boolean {
  // YYYY-MM-DD texts compare in date order.
  return !(minDate && iso < minDate) && !(maxDate && iso > maxDate);
}

/** The month that an opening shows: the value's, or today's when there is none. */
export function monthShown(value: string, today: Date): { year: number; month: number } {
  const date = parseIsoDate(value) ?? today;
  return { year: date.getFullYear(), month: date.getMonth() };
}
