// Short notices (toasts): a store that keeps the latest few and lets each expire on its own.

export type NoticeKind = 'success' | 'error' | 'info';

export interface Notice {
  id: number;
  kind: NoticeKind;
  text: string;
}

export const noticeLimits = {
  /** Older notices give way beyond this many. */
  shown: 4,
  /** Longer texts (a server's error body, say) are cut. */
  textLength: 300,
  lifetimeMs: 5000,
} as const;

export interface NoticeStore {
  /** Shows a notice for `lifetimeMs`, or the store's default lifetime. */
  notify(notice: { kind: NoticeKind; text: string; lifetimeMs?: number }): number;
  dismiss(id: number): void;
  snapshot(): readonly Notice[];
  subscribe(listener: () => void): () => void;
}

function bounded(text: string): string {
  return text.length > noticeLimits.textLength ? `${text.slice(0, noticeLimits.textLength - 1)}…` : text;
}

export function createNoticeStore(lifetimeMs: number = noticeLimits.lifetimeMs): NoticeStore {
  let notices: readonly Notice[] = [];
  let nextId = 1;
  const timers = new Map<number, ReturnType<typeof setTimeout>>();
  const listeners = new Set<() => void>();

  const dismiss = (id: number) => {
    clearTimeout(timers.get(id));
    timers.delete(id);
    const rest = notices.filter((notice) => notice.id !== id);
    if (rest.length === notices.length) return;
    notices = rest;
    listeners.forEach((listener) => listener());
  };

  return {
    notify({ kind, text, lifetimeMs: shownFor = lifetimeMs }) {
      const id = nextId++;
      notices.slice(0, Math.max(0, notices.length - noticeLimits.shown + 1)).forEach((old) => dismiss(old.id));
      notices = [...notices, { id, kind, text: bounded(String(text)) }];
      timers.set(
        id,
        setTimeout(() => dismiss(id), shownFor),
      );
      listeners.forEach((listener) => listener());
      return id;
    },
    dismiss,
    snapshot: () => notices,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/** The console's one notice stack, drawn by NoticeHost. */
export const notices = createNoticeStore();

/** Shows a notice in the bottom-right corner for a few seconds. */
export const notify = notices.notify;
