// Structural sharing between two answers of the same load: whatever part of
// the new answer equals the old one is the old object itself, so a view that
// reloads an unchanged answer has nothing new to draw, and memoized rows of
// a changed list redraw only where their own record changed.

const isPlainObject = (value: unknown): value is Record<string, unknown> => {
  if (value === null || typeof value !== 'object') return false;
  const prototype = Object.getPrototypeOf(value);
  return prototype === Object.prototype || prototype === null;
};

/**
 * `next`, with every part equal to the same part of `previous` replaced by the
 * latter; `previous` itself when the two are equal. Plain objects and arrays
 * are compared member by member; anything else (dates, maps, class instances)
 * only by identity.
 */
export function shareEqual<T>(previous: T, next: T): T {
  if (Object.is(previous, next)) return previous;
  if (Array.isArray(previous) && Array.isArray(next)) {
    const shared = next.map((item, index) => shareEqual(previous[index], item));
    const same = shared.length === previous.length && shared.every((item, index) => item === previous[index]);
    return (same ? previous : shared) as T;
  }
  if (isPlainObject(previous) && isPlainObject(next)) {
    const keys = Object.keys(next);
    const shared: Record<string, unknown> = {};
    let same = keys.length === Object.keys(previous).length;
    for (const key of keys) {
      shared[key] = Object.hasOwn(previous, key) ? shareEqual(previous[key], next[key]) : next[key];
      same &&= Object.hasOwn(previous, key) && shared[key] === previous[key];
    }
    return (same ? previous : shared) as T;
  }
  return next;
}
