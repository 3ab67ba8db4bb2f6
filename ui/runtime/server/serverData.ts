// The loading rules every view shares, apart from React so they can be tested
// with fake timers: the latest request's answer wins, a failed load keeps the
// data on show, live messages of chosen types reload after a quiet moment, and
// nothing happens once the view is gone.
import { errorText } from '../api';
import { createDebouncer } from '../debounce';
import { shareEqual } from './shareEqual';

export type LoadState = 'loading' | 'ready' | 'failed';

export interface ServerDataSnapshot<T> {
  data: T;
  /** "loading" until the first answer; afterwards the outcome of the latest load. */
  state: LoadState;
  /** The latest load's failure text, or null. */
  error: string | null;
  /** Loads started so far. */
  loads: number;
  /** True while the latest load has not answered yet. */
  pending: boolean;
  /** True while a live message's reload waits for its quiet moment. */
  scheduled: boolean;
}

export interface ServerDataOptions<T> {
  load: () => Promise<T>;
  initial: T;
  /** Live message types after which the data is reloaded. */
  reloadOn?: ReadonlySet<string>;
  debounceMs?: number;
  /** Failures are written to the diagnostic console with this prefix. */
  errorPrefix?: string;
  onChange: (snapshot: ServerDataSnapshot<T>) => void;
}

export interface ServerData<T> {
  snapshot(): ServerDataSnapshot<T>;
  reload(): void;
  /** Reacts to one live message type. */
  notify(type: unknown): void;
  /** Changes the data on show; loads still under way can no longer replace it. */
  update(change: (data: T) => T): void;
  start(): void;
  stop(): void;
}

export const defaultReloadDelayMs = 1000;

export function createServerData<T>(options: ServerDataOptions<T>): ServerData<T> {
  const { load, reloadOn, errorPrefix, onChange } = options;
  let current: ServerDataSnapshot<T> = { data: options.initial, state: 'loading', error: null, loads: 0, pending: false, scheduled: false };
  let generation = 0;
  let running = true;

  const publish = (next: ServerDataSnapshot<T>) => {
    current = next;
    onChange(next);
  };

  const reload = () => {
    if (!running) return;
    const mine = ++generation;
    publish({ ...current, loads: current.loads + 1, pending: true, scheduled: false });
    const isLatest = () => running && mine === generation;
    Promise.resolve()
      .then(load)
      .then(
        (data) => {
          // An answer equal to the one on show keeps its objects, so nothing redraws.
          if (isLatest()) publish({ ...current, data: shareEqual(current.data, data), state: 'ready', error: null, pending: false });
        },
        (error: unknown) => {
          if (errorPrefix) console.error(errorPrefix, error);
          if (isLatest()) publish({ ...current, state: 'failed', error: errorText(error), pending: false });
        },
      );
  };

  const debouncer = createDebouncer(options.debounceMs ?? defaultReloadDelayMs, reload);

  return {
    snapshot: () => current,
    reload,
    notify(type) {
      if (!running || typeof type !== 'string' || !reloadOn?.has(type)) return;
      debouncer.trigger();
      if (!current.scheduled) publish({ ...current, scheduled: true });
    },
    update(change) {
      generation += 1;
      publish({ ...current, data: change(current.data), pending: false });
    },
    start() {
      running = true;
    },
    stop() {
      running = false;
      debouncer.cancel();
      current = { ...current, scheduled: false };
    },
  };
}
