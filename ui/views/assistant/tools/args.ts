// Reading the arguments that the model sent with a function call: anything of
// the wrong type counts as not sent.
export type ToolArgs = Record<string, unknown>;

/** A non-empty text argument, else undefined. */
export function textArg(args: ToolArgs, key: string): string | undefined {
  const value = args[key];
  return typeof value === 'string' && value.trim() !== '' ? value.trim() : undefined;
}

/** A positive whole limit: the default when not sent, never above `max`. */
export function limitArg(args: ToolArgs, key: string, fallback: number, max: number): number {
  const value = args[key];
  const limit = typeof value === 'number' && Number.isFinite(value) && value >= 1 ? Math.floor(value) : fallback;
  return Math.min(limit, max);
}

/** Hours and minutes of a count of seconds after midnight, "HH:MM", hours modulo 24. */
export function clockOf(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds));
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${pad(Math.floor(whole / 3600) % 24)}:${pad(Math.floor((whole % 3600) / 60))}`;
}

/** Adds one to `key`'s count. */
export function countInto(counts: Record<string, number>, key: string): void {
  counts[key] = (counts[key] ?? 0) + 1;
}
