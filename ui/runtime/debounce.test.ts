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
