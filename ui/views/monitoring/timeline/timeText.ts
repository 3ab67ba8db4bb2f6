// Times and durations of the timeline, written the same way everywhere.
import { pad2 } from '../../../runtime/dates';

/** hh:mm:ss of a second of the day, hours counted from midnight. */
export function clockText(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds));
  return `${pad2(Math.floor(whole / 3600))}:${pad2(Math.floor((whole % 3600) / 60))}:${pad2(whole % 60)}`;
}

/** Today's date in UTC as YYYY-MM-DD: the server's days are UTC days. */
export const utcToday = (now: Date = new Date()): string => now.toISOString().slice(0, 10);
