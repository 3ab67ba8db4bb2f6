// Small text rules shared by the list views.

/** The text cut to `max` characters followed by "..." when it is longer. */
export const cutText = (text: string, max: number): string => (text.length > max ? `${text.slice(0, max)}...` : text);

/** True when `query` is blank or one of `fields` contains it, ignoring case. */
export function matchesText(fields: readonly string[], query: string): boolean {
  if (query.trim() === '') return true;
  const needle = query.toLowerCase();
  return fields.some((field) => field.toLowerCase().includes(needle));
}
