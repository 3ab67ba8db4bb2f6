// A trailing debounce: every trigger restarts the wait, the action runs once after the
// last. With a longest wait, triggers that never pause still run it that long after the
// first of them, so a steady stream cannot put the action off for ever.

export interface Debouncer {
  trigger(): void;
  cancel(): void;
}

export function createDebouncer(delayMs: number, action: () => void, maxWaitMs = Infinity): Debouncer {
  let timer: ReturnType<typeof setTimeout> | undefined;
  // When the first trigger since the action last ran came.
  let firstAt: number | undefined;
  const cancel = () => {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
    firstAt = undefined;
  };
  return {
    trigger() {
      const now = Date.now();
      const first = firstAt ?? now;
      cancel();
      firstAt = first;
      timer = setTimeout(
        () => {
          timer = undefined;
          firstAt = undefined;
          action();
        },
        Math.max(0, Math.min(delayMs, first + maxWaitMs - now)),
      );
    },
    cancel,
  };
}
