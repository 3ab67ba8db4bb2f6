import { useMemo, useReducer } from 'react';
import { listReducer, type ListState } from './listState';

export interface ListControls<F> {
  setPage: (page: number) => void;
  setPageSize: (pageSize: number) => void;
  setSearch: (search: string) => void;
  setFilter: (change: Partial<F>) => void;
}

/** A list view's page, page size, search and filters, with the actions of `listReducer`. */
export function useListState<F>(initial: ListState<F>): [ListState<F>, ListControls<F>] {
  const [state, dispatch] = useReducer(listReducer<F>, initial);
  const controls = useMemo<ListControls<F>>(
    () => ({
      setPage: (page) => dispatch({ kind: 'page', page }),
      setPageSize: (pageSize) => dispatch({ kind: 'pageSize', pageSize }),
      setSearch: (search) => dispatch({ kind: 'search', search }),
      setFilter: (change) => dispatch({ kind: 'filter', change }),
    }),
    [],
  );
  return [state, controls];
}
