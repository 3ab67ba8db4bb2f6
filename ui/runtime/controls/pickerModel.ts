// The arithmetic of a Picker's list: which options match the typed text, which rows of
// a long list are in the document, and how far to scroll to bring a row into view.

export interface PickerOption<V> {
  value: V;
  label: string;
  /** Further words that typing finds the option by (a user's hostname, say); not shown. */
  keywords?: string;
  disabled?: boolean;
}

/** Rows of every picker list are this tall, so that a row's place follows from its index. */
export const pickerRowHeight = 34;
/** Rows drawn above and below the visible ones, so that a short scroll shows no gap. */
export const pickerOverscan = 4;

const folded = (text: string) => text.normalize('NFD').replace(/\p{M}/gu, '').toLocaleLowerCase();

/**
 * The items whose text holds every word of `query`, in their order; case and accents
 * do not count. An empty query keeps the list as it is (the same array).
 */
export function filterByText<T>(items: readonly T[], query: string, textOf: (item: T) => string): readonly T[] {
  const words = folded(query).split(/\s+/).filter(Boolean);
  if (words.length === 0) return items;
  return items.filter((item) => {
    const text = folded(textOf(item));
    return words.every((word) => text.includes(word));
  });
}

/** The options whose label or keywords match `query` (see filterByText). */
export const filterOptions = <V>(options: readonly PickerOption<V>[], query: string): readonly PickerOption<V>[] =>
  filterByText(options, query, (option) => (option.keywords ? `${option.label} ${option.keywords}` : option.label));

/**
 * The options of the list that match `query`, followed by those of a search's answer
 * that match it too and are not in the list yet. The answer is matched again, since it
 * may be for an earlier text, or from a server that did not narrow it at all.
 */
export function withFound<V>(
  options: readonly PickerOption<V>[],
  found: readonly PickerOption<V>[],
  query: string,
): readonly PickerOption<V>[] {
  const shown = filterOptions(options, query);
  if (found.length === 0) return shown;
  const listed = new Set(options.map((option) => option.value));
  const more = filterOptions(found, query).filter((option) => !listed.has(option.value));
  return more.length === 0 ? shown : [...shown, ...more];
}

export interface RowWindow {
  /** The first row in the document. */
  start: number;
  /** One past the last row in the document. */
  end: number;
}

/** The rows of a list of `count` rows to draw when it is scrolled to `scrollTop` in a box `height` tall. */
export function rowWindow(
  count: number,
  scrollTop: number,
  height: number,
  rowHeight = pickerRowHeight,
  overscan = pickerOverscan,
): RowWindow {
  const first = Math.floor(Math.max(0, scrollTop) / rowHeight);
  const last = Math.ceil((Math.max(0, scrollTop) + height) / rowHeight);
  return { start: Math.max(0, Math.min(first - overscan, count)), end: Math.min(count, last + overscan) };
}

/** The scroll offset that shows row `index` whole, moving as little as possible from `scrollTop`. */
export function scrollToRow(index: number, scrollTop: number, height: number, rowHeight = pickerRowHeight): number {
  const top = index * rowHeight;
  if (top < scrollTop) return top;
  if (top + rowHeight > scrollTop + height) return top + rowHeight - height;
  return scrollTop;
}

/**
 * The row the key moves the highlight to from `index` among `options`, skipping
 * disabled ones and stopping at the ends; null when the key is not a moving key.
 */
export function highlightTarget<V>(key: string, index: number, options: readonly PickerOption<V>[], page: number): number | null {
  const moves: Record<string, [from: number, step: 1 | -1]> = {
    ArrowDown: [index + 1, 1],
    ArrowUp: [index - 1, -1],
    PageDown: [index + page, 1],
    PageUp: [index - page, -1],
    Home: [0, 1],
    End: [options.length - 1, -1],
  };
  const move = moves[key];
  if (!move) return null;
  const [from, step] = move;
  for (let candidate = Math.max(0, Math.min(from, options.length - 1)); candidate >= 0 && candidate < options.length; candidate += step) {
    if (!options[candidate].disabled) return candidate;
  }
  return index;
}
