import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createSearchQuery } from './searchQuery';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function setup(initial = '') {
  const onSearch = vi.fn();
  return { onSearch, query: createSearchQuery(onSearch, initial, 300) };
}

describe('createSearchQuery', () => {
  it('sends the trimmed text once, 300 ms after the last keystroke', () => {
    const { onSearch, query } = setup();
    for (const text of ['a', 'an', 'ann ']) {
      query.input(text);
      vi.advanceTimersByTime(200);
    }
    expect(onSearch).not.toHaveBeenCalled();
    vi.advanceTimersByTime(100);
    expect(onSearch.mock.calls).toEqual([['ann']]);
  });

  it.each([
    ['typing and clearing again', '', ['ab', '']],
    ['adding only blanks', 'ann', ['ann  ']],
    ['retyping the search in force', 'ann', ['an', 'ann']],
  ])('sends nothing after %s', (_, initial, texts) => {
    const { onSearch, query } = setup(initial);
    texts.forEach((text) => query.input(text));
    query.flush();
    vi.runAllTimers();
    expect(onSearch).not.toHaveBeenCalled();
  });

  it('sends at once on flush, and not again when the pause ends', () => {
    const { onSearch, query } = setup();
    query.input('bob');
    query.flush();
    expect(onSearch.mock.calls).toEqual([['bob']]);
    vi.runAllTimers();
    expect(onSearch).toHaveBeenCalledTimes(1);
  });

  it('sends the empty text when a search in force is cleared', () => {
    const { onSearch, query } = setup('ann');
    query.input('');
    query.flush();
    expect(onSearch.mock.calls).toEqual([['']]);
  });

  it('sends nothing once cancelled', () => {
    const { onSearch, query } = setup();
    query.input('bob');
    query.cancel();
    vi.runAllTimers();
    expect(onSearch).not.toHaveBeenCalled();
  });
});
