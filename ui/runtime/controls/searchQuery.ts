// When a search box sends its text: trimmed, after a pause in typing, at once on Enter, and never
// twice the same, so that typing and then undoing it before the pause sends nothing.
import { createDebouncer } from '../debounce';

export const searchDelayMs = 300;

export interface SearchQuery {
  /** The box's text changed. */
  input(text: string): void;
  /** Sends the pending text now (Enter, the clear button). */
  flush(): void;
  /** Drops the pending text (the box goes away). */
  cancel(): void;
}

export function createSearchQuery(onSearch: (text: string) => void, initial = '', delayMs: number = searchDelayMs): SearchQuery {
  let pending = initial.trim();
  let sent = pending;
  const send = () => {
    debouncer.cancel();
    if (pending === sent) return;
    sent = pending;
    onSearch(sent);
  };
  const debouncer = createDebouncer(delayMs, send);
  return {
    input(text) {
      pending = text.trim();
      if (pending === sent) debouncer.cancel();
      else debouncer.trigger();
    },
    flush: send,
    cancel: debouncer.cancel,
  };
}
