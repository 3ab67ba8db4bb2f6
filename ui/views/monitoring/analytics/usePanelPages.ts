// The per-user panels (attendance, breaks, screenshots) hold a row per user, which a
// large deployment counts in thousands: they show a page of rows at a time.
import { useState } from 'react';
import { currentPage, type PagerState } from '../../../runtime/controls/pagerModel';

/** Rows a per-user panel shows at once. */
export const panelPageSize = 50;

export interface PanelPage<T> {
  rows: readonly T[];
  /** The index of the first row shown in the whole list. */
  offset: number;
  pager: { total: number; page: number; pageSize: number; onChange: (next: PagerState) => void };
}

/** The page of `rows` on show; a shorter list after a reload keeps the page within range. */
export function usePanelPage<T>(rows: readonly T[]): PanelPage<T> {
  const [page, setPage] = useState(1);
  const current = currentPage(rows.length, panelPageSize, page);
  const offset = (current - 1) * panelPageSize;
  return {
    rows: rows.slice(offset, offset + panelPageSize),
    offset,
    pager: { total: rows.length, page: current, pageSize: panelPageSize, onChange: (next) => setPage(next.page) },
  };
}
