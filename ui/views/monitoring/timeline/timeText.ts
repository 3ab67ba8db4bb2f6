// Times and durations of the timeline, written the same way everywhere.
import { pad2 } from '../../../runtime/dates';

/** hh:mm:ss of a second of the day, hours counted from midnight. */
export function clockText(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds));
  return `${pad2(Math.floor(whole / 3600))}:${pad2(Math.floor((whole % 3600) / 60))}:${pad2(whole % 60)}`;
}

/** "1h 2m 3s", "5m 0s" or "42s". */
export function durationText(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds));
  const hours = Math.floor(whole / 3600);
  const minutes = Math.floor((whole % 3600) / 60);
  const rest = whole % 60;
  if (hours > 0) return `${hours}h ${minutes}m ${rest}s`;
  if (minutes > 0) return `${minutes}m ${rest}s`;
  return `${rest}s`;
}

/** Today's date in UTC as YYYY-MM-DD: the server's days are UTC days. */
export const utcToday = (now: Date = new Date()): string => now.toISOString().slice(0, 10);
