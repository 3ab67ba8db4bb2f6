// Locale-aware texts of the dashboard's head.

/** Weekday, month name, day and year, written out in the display locale. */
export function longDate(date: Date, locale: string): string {
  return date.toLocaleDateString(locale, { weekday: 'long', month: 'long', day: 'numeric', year: 'numeric' });
}

/** hh:mm:ss in 24-hour form; "en-US" is written the British way so it keeps 24 hours and leading zeros. */
export function clockText(date: Date, locale: string): string {
  return date.toLocaleTimeString(locale === 'en-US' ? 'en-GB' : locale, {
    hour: '2-digit',
    minute: '2-digit',
    second: '2-digit',
    hourCycle: 'h23',
  });
}
