// How long each bar of a ranked list is, in percent of the full track.

/**
 * Each value as a share of `full` (by default the largest value, at least 1), in percent from 0
 * to 100. Negative and unreadable values draw no bar.
 */
export function barShares(values: readonly number[], full?: number): number[] {
  const readable = values.map((value) => (Number.isFinite(value) && value > 0 ? value : 0));
  const largest = readable.reduce((max, value) => Math.max(max, value), 1);
  const scale = full !== undefined && Number.isFinite(full) && full > 0 ? full : largest;
  return readable.map((value) => Math.min(100, (value / scale) * 100));
}
