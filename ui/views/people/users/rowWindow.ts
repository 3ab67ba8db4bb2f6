// Which rows of a long list of fixed-height rows to draw: those the scrolling
// page shows, a few more either side so that a short scroll finds them drawn.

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
