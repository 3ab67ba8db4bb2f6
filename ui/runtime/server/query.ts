// Endpoint addresses with their query, built in one place. Parameters keep the
// order given and are encoded as an HTML form would (spaces as "+").

export type QueryValue = string | number | boolean | null | undefined;

/**
 * `path` followed by the parameters that have a value; undefined and null are
 * left out, so an unset filter is simply not sent.
 */
export function withQuery(path: string, params: ReadonlyArray<readonly [string, QueryValue]>): string {
  const search = new URLSearchParams();
  for (const [key, value] of params) {
    if (value !== undefined && value !== null) search.append(key, String(value));
  }
  const query = search.toString();
  return query ? `${path}?${query}` : path;
}

/** A path segment from outside text (an id, a date), encoded so it stays one segment. */
export const segment = (value: string | number): string => encodeURIComponent(String(value));
