import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { createDebouncer } from './debounce';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

test('ten triggers within half a second run the action once, one second after the last', () => {
  const action = vi.fn();
  const debouncer = createDebouncer(1000, action);
  for (let i = 0; i < 10; i++) {
    debouncer.trigger();
    vi.advanceTimersByTime(50);
  }
  vi.advanceTimersByTime(949);
  expect(action).not.toHaveBeenCalled();
  vi.advanceTimersByTime(1);
  expect(action).toHaveBeenCalledTimes(1);
  vi.advanceTimersByTime(5000);
  expect(action).toHaveBeenCalledTimes(1);
});

test('triggers further apart than the wait run the action each time', () => {
  const action = vi.fn();
  const debouncer = createDebouncer(1000, action);
  debouncer.trigger();
  vi.advanceTimersByTime(1000);
  debouncer.trigger();
  vi.advanceTimersByTime(1000);
  expect(action).toHaveBeenCalledTimes(2);
});

test('a cancelled wait never runs', () => {
  const action = vi.fn();
  const debouncer = createDebouncer(1000, action);
  debouncer.trigger();
  debouncer.cancel();
  vi.advanceTimersByTime(5000);
  expect(action).not.toHaveBeenCalled();
});

test.each([
  ['without a longest wait, a steady stream puts the action off to its end', Infinity, 1],
  ['with a longest wait of 5 s, a 12 s stream runs it every 5 s and once after the end', 5000, 3],
])('%s', (_, maxWaitMs, runs) => {
  const action = vi.fn();
  const debouncer = createDebouncer(1000, action, maxWaitMs);
  // A trigger every half second for 12 seconds: never a pause of a whole second.
  const seen: number[] = [];
  for (let elapsed = 0; elapsed < 12_000; elapsed += 500) {
    debouncer.trigger();
    vi.advanceTimersByTime(500);
    seen.push(action.mock.calls.length);
  }
  vi.advanceTimersByTime(1000);
  expect(action).toHaveBeenCalledTimes(runs);
  if (maxWaitMs === 5000) expect(seen.indexOf(1)).toBe(9);
});

test('the longest wait counts from the first trigger after the action ran', () => {
  const action = vi.fn();
  const debouncer = createDebouncer(1000, action, 3000);
  debouncer.trigger();
  vi.advanceTimersByTime(1000);
  expect(action).toHaveBeenCalledTimes(1);
  vi.advanceTimersByTime(10_000);
  for (let i = 0; i < 5; i++) {
    debouncer.trigger();
    vi.advanceTimersByTime(600);
  }
  expect(action).toHaveBeenCalledTimes(2);
});
