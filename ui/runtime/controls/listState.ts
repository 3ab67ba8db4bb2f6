// The state of a list view's controls: page, page size, search text and filters. Any change
// of what the list shows (search, filter, page size) goes back to page 1.
import { currentPage } from './pagerModel';

export interface ListState<F> {
  page: number;
  pageSize: number;
  search: string;
  filters: F;
}

export type ListAction<F> =
  | { kind: 'page'; page: number }
  | { kind: 'pageSize'; pageSize: number }
  | { kind: 'search'; search: string }
  | { kind: 'filter'; change: Partial<F> };

export function listReducer<F>(state: ListState<F>, action: ListAction<F>): ListState<F> {
  switch (action.kind) {
    case 'page':
      return { ...state, page: action.page };
    case 'pageSize':
      return { ...state, page: 1, pageSize: action.pageSize };
    case 'search':
      return { ...state, page: 1, search: action.search };
    case 'filter':
      return { ...state, page: 1, filters: { ...state.filters, ...action.change } };
  }
}

/** The rows of one page of a list filtered in the console, the page kept within the last page. */
export function pageRows<T>(rows: readonly T[], page: number, pageSize: number): T[] {
  const current = currentPage(rows.length, pageSize, page);
  return rows.slice((current - 1) * pageSize, current * pageSize);
}
