// The pager's arithmetic: how many pages, which page numbers are shown, and the rows of a page.

/** At most this many page numbers are shown at once. */
export const pageWindowSize = 7;

export interface PagerState {
  page: number;
  pageSize: number;
}

/** A whole number of at least `min`; anything unreadable counts as `min`. */
function atLeast(value: number, min: number): number {
  return Number.isFinite(value) ? Math.max(min, Math.floor(value)) : min;
}

/** P = max(1, ceil(total / size)). */
export function pageCount(total: number, pageSize: number): number {
  return Math.max(1, Math.ceil(atLeast(total, 0) / atLeast(pageSize, 1)));
}

/** The current page, kept within 1..P. */
export function currentPage(total: number, pageSize: number, page: number): number {
  return Math.min(atLeast(page, 1), pageCount(total, pageSize));
}

/** The pager is shown only when the rows do not fit on one page. */
export function pagerShown(total: number, pageSize: number): boolean {
  return atLeast(total, 0) > atLeast(pageSize, 1);
}

/**
 * The page numbers shown: the first seven while the current page is near the start, the last
 * seven near the end, otherwise three on each side of the current page.
 */
export function pageWindow(total: number, pageSize: number, page: number): number[] {
  const pages = pageCount(total, pageSize);
  const current = currentPage(total, pageSize, page);
  const half = Math.floor(pageWindowSize / 2);
  let first: number;
  if (pages <= pageWindowSize || current <= half + 1) first = 1;
  else if (current >= pages - half) first = pages - pageWindowSize + 1;
  else first = current - half;
  const last = Math.min(pages, first + pageWindowSize - 1);
  return Array.from({ length: last - first + 1 }, (_, index) => first + index);
}

/** The 1-based positions of the first and last row on the current page. */
export function pageRange(total: number, pageSize: number, page: number): { from: number; to: number; total: number } {
  const rows = atLeast(total, 0);
  const size = atLeast(pageSize, 1);
  const current = currentPage(rows, size, page);
  return { from: Math.min((current - 1) * size + 1, rows), to: Math.min(current * size, rows), total: rows };
}
