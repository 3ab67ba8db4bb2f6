// UTC date and time helpers. The server speaks UTC everywhere; day timelines
// are measured in seconds after UTC midnight.

export const DAY_SECONDS = 86400;
export const DAY_MS = DAY_SECONDS * 1000;

export function utcMidnight(ms: number): number {
  return Math.floor(ms / DAY_MS) * DAY_MS;
}

const p2 = (n: number) => String(n).padStart(2, "0");

/**
 * The server's clock: the real one, or one set to `start` at this call that runs on
 * in real time from there (a demo or a test that needs a particular hour of the day).
 */
export function startClock(start: number | null): () => number {
  if (start === null) return Date.now;
  const offset = start - Date.now();
  return () => Date.now() + offset;
}

/** YYYY-MM-DD of the UTC day containing ms. */
export function isoDate(ms: number): string {
  return new Date(ms).toISOString().slice(0, 10);
}

/** Server timestamp "YYYY-MM-DDThh:mm:ss" (UTC, no zone mark). */
export function stampT(ms: number): string {
  return new Date(ms).toISOString().slice(0, 19);
}

/** The same instant with a blank instead of "T". */
export function stampSpace(ms: number): string {
  return stampT(ms).replace("T", " ");
}

/** The same instant with milliseconds and the zone mark "Z". */
export function stampZ(ms: number): string {
  return new Date(ms).toISOString();
}

/** RFC 3339 with the offset written +00:00 and no fractions. */
export function rfc3339(ms: number): string {
  return `${stampT(ms)}+00:00`;
}

/** hh:mm:ss of seconds after midnight. */
export function hms(sec: number): string {
  const s = Math.max(0, Math.floor(sec));
  return `${p2(Math.floor(s / 3600))}:${p2(Math.floor((s % 3600) / 60))}:${p2(s % 60)}`;
}

/** hh:mm of seconds after midnight (hours modulo 24). */
export function hm(sec: number): string {
  const s = Math.max(0, Math.round(sec / 60) * 60);
  return `${p2(Math.floor(s / 3600) % 24)}:${p2(Math.floor((s % 3600) / 60))}`;
}

/** "1h 05m" or "12m". */
export function durationText(sec: number): string {
  const m = Math.max(0, Math.round(sec / 60));
  return m >= 60 ? `${Math.floor(m / 60)}h ${p2(m % 60)}m` : `${m}m`;
}

/** Midnight (UTC, ms) of an exact YYYY-MM-DD text naming a real date, else null. */
export function parseIsoDay(text: string): number | null {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (!m) return null;
  const ms = Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3]));
  return isoDate(ms) === text ? ms : null;
}

/** Monday-first weekday index (0 = Monday … 6 = Sunday) of a UTC day. */
export function weekdayIndex(dayMs: number): number {
  return (new Date(dayMs).getUTCDay() + 6) % 7;
}
