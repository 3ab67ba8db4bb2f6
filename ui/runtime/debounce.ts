// A trailing debounce: every trigger restarts the wait, the action runs once after the last.

export interface Debouncer {
  trigger(): void;
  cancel(): void;
}

export function createDebouncer(delayMs: number, action: () => void): Debouncer {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const cancel = () => {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
  };
  return {
    trigger() {
      cancel();
      timer = setTimeout(() => {
        timer = undefined;
        action();
      }, delayMs);
    },
    cancel,
  };
}
