// Which items of a long list of fixed-height rows to draw: those the scrolling
// page shows, a few more either side so that a short scroll finds them drawn,
// and the ones kept drawn wherever the list is scrolled (the focused, the edited).
import type { CSSProperties } from 'react';

export interface RowRange {
  /** The first row drawn. */
  first: number;
  /** One past the last row drawn. */
  end: number;
}

/**
 * The rows drawn when the list's visible part starts `top` pixels into the list
 * (negative while the list starts below the top of the view) and is `height` high.
 */
export function rowRange(top: number, height: number, rowHeight: number, rowCount: number, overscan: number): RowRange {
  const from = Math.max(0, top);
  const to = Math.max(from, top + height);
  const first = Math.min(rowCount, Math.max(0, Math.floor(from / rowHeight) - overscan));
  const end = Math.min(rowCount, Math.ceil(to / rowHeight) + overscan);
  return { first, end: Math.max(first, end) };
}

/** How many cards of at least `minWidth` fit side by side in `width` with `gap` between them. */
export const columnsFor = (width: number, minWidth: number, gap: number): number =>
  Math.max(1, Math.floor((width + gap) / (minWidth + gap)));

/** The items from..to-1, with the kept ones outside that range added, in order. */
export function drawnIndexes(from: number, to: number, kept: readonly number[]): number[] {
  const indexes = Array.from({ length: Math.max(0, to - from) }, (_, offset) => from + offset);
  for (const index of kept) if (index >= 0 && (index < from || index >= to) && !indexes.includes(index)) indexes.push(index);
  return indexes.sort((a, b) => a - b);
}

/** The place of card `index` in a grid of `columns` equal columns `gap` apart, every card `height` high. */
export function gridPlace(index: number, columns: number, height: number, gap: number): CSSProperties {
  const column = index % columns;
  const share = `(100% - ${(columns - 1) * gap}px) / ${columns}`;
  return {
    top: Math.floor(index / columns) * (height + gap),
    left: `calc(${share} * ${column} + ${column * gap}px)`,
    width: `calc(${share})`,
    height,
  };
}

/** The height of a grid of `count` cards in `columns` columns. */
export const gridHeight = (count: number, columns: number, height: number, gap: number): number =>
  Math.max(0, Math.ceil(count / columns) * (height + gap) - gap);
