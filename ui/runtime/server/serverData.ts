// The loading rules every view shares, apart from React so they can be tested
// with fake timers: the latest request's answer wins, a failed load keeps the
// data on show, an answer that may predate a change the view is sending is set
// aside until the change is through, live messages of chosen types reload after
// a quiet moment (or at the latest a few seconds after the first of them), and
// nothing happens once the view is gone.
import { errorText, serverWords } from '../api';
import { createDebouncer } from '../debounce';
import { shareEqual } from './shareEqual';

export type LoadState = 'loading' | 'ready' | 'failed';

export interface ServerDataSnapshot<T> {
  data: T;
  /** "loading" until the first answer; afterwards the outcome of the latest load. */
  state: LoadState;
  /** The latest load's failure in the server's own words (see serverWords), or null. */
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
  /**
   * Sends a change the view made. A load that overlaps it may answer from before the
   * change, so its answer is set aside and the data loads again once no change is under way.
   */
  send<R>(call: () => Promise<R>): Promise<R>;
  start(): void;
  stop(): void;
}

export const defaultReloadDelayMs = 1000;
/**
 * The longest a live message's reload waits: a large deployment's messages may never
 * pause for the quiet moment, and the view still reloads this often while they go on.
 */
export const liveReloadMaxWaitMs = 5000;

/**
 * A load that failed in part: `data` is what did arrive (with the previous data where
 * a piece is missing); it is shown, and `failure` is reported as the load's failure.
 */
export class PartialLoadError<T> extends Error {
  constructor(
    readonly data: T,
    readonly failure: unknown,
  ) {
    super(errorText(failure));
  }
}

export function createServerData<T>(options: ServerDataOptions<T>): ServerData<T> {
  const { load, reloadOn, errorPrefix, onChange } = options;
  let current: ServerDataSnapshot<T> = { data: options.initial, state: 'loading', error: null, loads: 0, pending: false, scheduled: false };
  let generation = 0;
  let running = true;
  let sending = 0;
  let reloadWhenSent = false;
  // The latest load started and whether its answer is still to come (a local change
  // may have superseded it, but it is still under way).
  let latestLoad = 0;
  let loadUnderWay = false;

  const publish = (next: ServerDataSnapshot<T>) => {
    current = next;
    onChange(next);
  };

  const reload = () => {
    if (!running) return;
    const mine = ++generation;
    latestLoad = mine;
    loadUnderWay = true;
    const startedWhileSending = sending > 0;
    publish({ ...current, loads: current.loads + 1, pending: true, scheduled: false });
    const isLatest = () => running && mine === generation;
    const answered = () => {
      if (mine === latestLoad) loadUnderWay = false;
    };
    Promise.resolve()
      .then(load)
      .then(
        (data) => {
          answered();
          if (!isLatest()) return;
          if (startedWhileSending || sending > 0) {
            if (sending > 0) reloadWhenSent = true;
            else reload();
            return;
          }
          // An answer equal to the one on show keeps its objects, so nothing redraws.
          publish({ ...current, data: shareEqual(current.data, data), state: 'ready', error: null, pending: false });
        },
        (error: unknown) => {
          answered();
          const partial = error instanceof PartialLoadError ? (error as PartialLoadError<T>) : null;
          if (errorPrefix) console.error(errorPrefix, partial ? partial.failure : error);
          if (!isLatest()) return;
          // What did arrive is shown, unless it may predate a change being sent.
          const data = partial && !startedWhileSending && sending === 0 ? shareEqual(current.data, partial.data) : current.data;
          publish({ ...current, data, state: 'failed', error: serverWords(partial ? partial.failure : error), pending: false });
        },
      );
  };

  const debouncer = createDebouncer(options.debounceMs ?? defaultReloadDelayMs, reload, liveReloadMaxWaitMs);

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
    send(call) {
      // A load under way answers from before the change: it is made again afterwards.
      if (loadUnderWay) reloadWhenSent = true;
      generation += 1;
      sending += 1;
      return Promise.resolve()
        .then(call)
        .finally(() => {
          sending -= 1;
          if (sending === 0 && reloadWhenSent) {
            reloadWhenSent = false;
            reload();
          }
        });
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
