// The daily request limit: today's count in local storage, per machine.
export const usageStorageKey = 'quellis_ai_usage';
export const dailyLimit = 30;

export interface Usage {
  date: string;
  count: number;
}

/** Today's local date, "YYYY-MM-DD". */
export function localDate(now: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

/** The stored record as today's usage: another day, a count that is not a number, or garbage counts as 0. */
export function readUsage(stored: string | null, today: string): Usage {
  try {
    const record: unknown = stored === null ? null : JSON.parse(stored);
    if (record && typeof record === 'object') {
      const { date, count } = record as Record<string, unknown>;
      if (date === today && typeof count === 'number' && Number.isFinite(count)) return { date, count };
    }
  } catch {
    // An unreadable record counts as none.
  }
  return { date: today, count: 0 };
}

export interface UsageStore {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

/** Today's usage as stored now. */
export const currentUsage = (store: UsageStore, now: Date): Usage => readUsage(store.getItem(usageStorageKey), localDate(now));

/** Counts one request, or answers null when today's limit is used up. */
export function takeRequest(store: UsageStore, now: Date): Usage | null {
  const usage = currentUsage(store, now);
  if (usage.count >= dailyLimit) return null;
  const next = { date: usage.date, count: usage.count + 1 };
  store.setItem(usageStorageKey, JSON.stringify(next));
  return next;
}
