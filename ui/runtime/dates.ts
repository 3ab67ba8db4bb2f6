// Date and time helpers shared by the views. Server timestamps are UTC texts
// "YYYY-MM-DDThh:mm:ss" (or with a blank for the T); anything after the first
// 19 characters (fractions, zone mark) is ignored. Server answers may carry
// anything in these fields, so a value that is not a text counts as unreadable.

const serverStamp = /^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2}):(\d{2})$/;
const isoDate = /^(\d{4})-(\d{2})-(\d{2})$/;

export function pad2(value: number): string {
  return String(value).padStart(2, '0');
}

function stampParts(text: string): number[] | null {
  if (typeof text !== 'string') return null;
  const match = serverStamp.exec(text.slice(0, 19));
  return match ? match.slice(1).map(Number) : null;
}

/** YYYY-MM-DD hh:mm:ss from the digits as written, without zone conversion. */
export function formatServerDateTime(text: string): string {
  if (!text) return '';
  const parts = stampParts(text);
  if (!parts) return text;
  const [year, month, day, hour, minute, second] = parts.map(pad2);
  return `${year}-${month}-${day} ${hour}:${minute}:${second}`;
}

/** The instant a server timestamp names, read as UTC; null when it cannot be read. */
export function parseServerTimestamp(text: string): Date | null {
  const parts = stampParts(text);
  if (!parts) return null;
  const [year, month, day, hour, minute, second] = parts;
  const date = new Date(Date.UTC(year, month - 1, day, hour, minute, second));
  const exact =
    date.getUTCFullYear() === year &&
    date.getUTCMonth() === month - 1 &&
    date.getUTCDate() === day &&
    date.getUTCHours() === hour &&
    date.getUTCMinutes() === minute &&
    date.getUTCSeconds() === second;
  return exact ? date : null;
}

/** Local YYYY-MM-DD hh:mm:ss of a UTC server timestamp. */
export function formatLocalDateTime(text: string): string {
  if (!text) return '';
  const date = parseServerTimestamp(text);
  if (!date) return text;
  return `${toIsoDate(date)} ${pad2(date.getHours())}:${pad2(date.getMinutes())}:${pad2(date.getSeconds())}`;
}

/** Local hh:mm (24-hour) of a UTC server timestamp. */
export function formatLocalTime(text: string): string {
  if (!text) return '--:--';
  const date = parseServerTimestamp(text);
  if (date) return `${pad2(date.getHours())}:${pad2(date.getMinutes())}`;
  return (typeof text === 'string' && text.slice(11, 16)) || '--:--';
}

/** A local date as YYYY-MM-DD. */
export function toIsoDate(date: Date): string {
  return `${date.getFullYear()}-${pad2(date.getMonth() + 1)}-${pad2(date.getDate())}`;
}

export function todayIso(now: Date = new Date()): string {
  return toIsoDate(now);
}

/** Exactly YYYY-MM-DD → that local date at midnight; anything else or an impossible date → null. */
export function parseIsoDate(text: string): Date | null {
  const match = isoDate.exec(text ?? '');
  if (!match) return null;
  const [year, month, day] = match.slice(1).map(Number);
  const date = new Date(year, month - 1, day);
  date.setFullYear(year); // years below 100 would otherwise map to 19xx
  return date.getFullYear() === year && date.getMonth() === month - 1 && date.getDate() === day ? date : null;
}

/**
 * A YYYY-MM-DD text for display, in the words `format` gives its date (each language
 * orders day, month and year its own way); "—" for none, the text itself when it is no date.
 */
export function formatDisplayDate(text: string, format: (date: Date) => string): string {
  if (!text) return '—';
  const date = parseIsoDate(text);
  return date ? format(date) : text;
}

const locales: Record<string, string> = { en: 'en-US', es: 'es-ES', uk: 'uk-UA' };

export function localeForLang(lang: string): string {
  return locales[lang] ?? 'en-US';
}
