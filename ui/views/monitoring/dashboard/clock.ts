// Locale-aware texts of the dashboard's head.

/** Weekday, month name, day and year, written out in the display locale. */
export function longDate(date: Date, locale: string): string {
  return date.toLocaleDateString(locale, { weekday: 'long', month: 'long', day: 'numeric', year: 'numeric' });
}

// One formatter per locale, made once. The clock formats every second, and a
// formatter made each time holds native memory that the page's garbage
// collector does not count, so a page at rest would grow by megabytes a minute.
const clockFormats = new Map<string, Intl.DateTimeFormat>();

/** hh:mm:ss in 24-hour form; "en-US" is written the British way so it keeps 24 hours and leading zeros. */
export function clockText(date: Date, locale: string): string {
  const formatLocale = locale === 'en-US' ? 'en-GB' : locale;
  let format = clockFormats.get(formatLocale);
  if (!format) {
    format = new Intl.DateTimeFormat(formatLocale, { hour: '2-digit', minute: '2-digit', second: '2-digit', hourCycle: 'h23' });
    clockFormats.set(formatLocale, format);
  }
  return format.format(date);
}
