import { describe, expect, test } from 'vitest';
import { listReducer, pageRows, type ListAction, type ListState } from './listState';

type Filters = { user: string; day: string };
const onPage4: ListState<Filters> = { page: 4, pageSize: 25, search: 'x', filters: { user: 'all', day: '2026-03-05' } };

describe('listReducer', () => {
  test.each<[string, ListAction<Filters>, Partial<ListState<Filters>>]>([
    ['a page keeps the rest', { kind: 'page', page: 7 }, { page: 7 }],
    ['a page size returns to page 1', { kind: 'pageSize', pageSize: 50 }, { page: 1, pageSize: 50 }],
    ['a search returns to page 1', { kind: 'search', search: 'mail' }, { page: 1, search: 'mail' }],
    [
      'a filter returns to page 1 and keeps the others',
      { kind: 'filter', change: { day: '' } },
      { page: 1, filters: { user: 'all', day: '' } },
    ],
  ])('%s', (_, action, change) => {
    expect(listReducer(onPage4, action)).toEqual({ ...onPage4, ...change });
  });
});

describe('pageRows', () => {
  const rows = Array.from({ length: 26 }, (_, index) => index + 1);
  test.each([
    [1, 25, 1, 25],
    [2, 25, 26, 26],
    [9, 25, 26, 26],
    [1, 100, 1, 26],
  ])('page %i of %i per page runs %i to %i', (page, size, first, last) => {
    const shown = pageRows(rows, page, size);
    expect([shown[0], shown.at(-1)]).toEqual([first, last]);
  });
  test('an empty list has an empty page', () => expect(pageRows([], 3, 25)).toEqual([]));
});
