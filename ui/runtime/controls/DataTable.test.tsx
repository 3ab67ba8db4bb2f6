// @vitest-environment jsdom
import { act } from 'react';
import { renderToStaticMarkup } from 'react-dom/server';
import { beforeEach, describe, expect, it } from 'vitest';
import { installFakeLayout, scrollElement } from '../testing/fakeLayout';
import { mountPointPerTest } from '../testing/mountPoint';
import { DataTable, drawWholeUpTo, windowedRowHeight, type Column, type DataTableProps } from './DataTable';

interface User {
  id: string;
  name: string;
  hours: number;
}

const columns: Column<User>[] = [
  { key: 'name', header: 'Name', render: (user) => user.name },
  { key: 'hours', header: 'Hours', render: (user) => user.hours, align: 'right', width: 80 },
];
const users: User[] = [
  { id: 'u1', name: 'Ann', hours: 7 },
  { id: 'u2', name: 'Bob', hours: 5 },
];

const render = (props: Partial<DataTableProps<User>>) =>
  renderToStaticMarkup(<DataTable columns={columns} rows={users} rowKey={(user) => user.id} empty="No users" {...props} />);

describe('DataTable', () => {
  it('shows the empty text in one row across every column', () => {
    const markup = render({ rows: [] });
    expect(markup).toContain('<tr class="kx-table__empty"><td colSpan="2">No users</td></tr>');
    expect(render({})).not.toContain('No users');
  });

  it('draws one row per entry with its cells in column order', () => {
    const markup = render({});
    expect(markup.match(/<tr class="kx-table__row"/g)).toHaveLength(2);
    expect(markup).toMatch(/>Ann<\/td><td class="kx-table__cell kx-table__cell--right">7</);
    expect(markup).toContain('<col style="width:80px"/>');
  });

  it('makes rows focusable only when they open something', () => {
    expect(render({ onRowClick: () => {} })).toContain('<tr class="kx-table__row" tabindex="0">');
    expect(render({})).not.toContain('tabindex');
  });

  it('dims the rows while loading', () => {
    expect(render({ loading: true })).toContain('<tbody class="is-loading">');
    expect(render({})).not.toContain('is-loading');
  });
});

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

describe('a long DataTable', () => {
  const mount = mountPointPerTest();
  /** The page scrolls below the window's head. */
  const pageTop = 100;
  const pageHeight = 500;
  /** Where the table's box starts in the page, and its header's height. */
  const boxOffset = 300;
  const headHeight = 36;
  let boxHeight: (rows: number) => number = () => 420;
  let rowCount = 10_000;
  const tableBox = () => mount.box.querySelector<HTMLElement>('.kx-table-box')!;
  installFakeLayout((element) => {
    if (element === mount.box) return { top: pageTop, height: pageHeight, width: 1000 };
    const boxTop = pageTop + boxOffset - mount.box.scrollTop;
    if (element.matches('.kx-table-box')) return { top: boxTop, height: boxHeight(rowCount), width: 1000 };
    if (element.matches('tbody')) {
      const top = boxTop + headHeight - tableBox().scrollTop;
      return { top, height: rowCount * windowedRowHeight, width: 1000 };
    }
    return { top: 0, height: 0, width: 0 };
  });
  beforeEach(() => {
    // The page scrolls, and so does the table's box, as their style sheets make them.
    mount.box.style.overflowY = 'auto';
    const style = document.head.appendChild(document.createElement('style'));
    style.textContent = '.kx-table-box { overflow-y: auto; }';
    boxHeight = () => 420;
    return () => style.remove();
  });

  const many = (count: number): User[] =>
    Array.from({ length: count }, (_, index) => ({ id: `u${index}`, name: `User ${index}`, hours: index }));
  const opened: string[] = [];
  const show = (count: number) => {
    rowCount = count;
    opened.length = 0;
    return act(() =>
      mount.root.render(
        <DataTable
          columns={columns}
          rows={many(count)}
          rowKey={(user) => user.id}
          empty="No users"
          onRowClick={(user) => opened.push(user.id)}
        />,
      ),
    );
  };
  const drawn = () => [...mount.box.querySelectorAll<HTMLElement>('.kx-table__row')].map((row) => row.dataset.rowKey ?? row.textContent);
  /** Every row of the body, drawn or stood in for by a spacer, in rows. */
  const bodyRows = () =>
    [...mount.box.querySelectorAll<HTMLElement>('tbody > tr')].reduce(
      (sum, row) => sum + (row.classList.contains('kx-table__spacer') ? parseFloat(row.style.height) / windowedRowHeight : 1),
      0,
    );

  // `seen`: the height of the rows in view, the box's or the page's.
  const layouts = [
    { layout: 'in a box of its own', scroll: () => tableBox(), grows: false, seen: 420 },
    { layout: 'in a box as tall as its rows, the page scrolling', scroll: () => mount.box, grows: true, seen: pageHeight },
  ];
  describe.each(layouts)('$layout', ({ scroll, grows, seen }) => {
    /** The rows in view, one cut at either end, and two more either side. */
    const most = Math.ceil(seen / windowedRowHeight) + 1 + 4;
    beforeEach(() => {
      if (grows) boxHeight = (rows) => headHeight + rows * windowedRowHeight;
    });

    it('draws the rows in view of 10,000, the others held by spacers in their place', async () => {
      await show(10_000);
      const rows = drawn();
      expect(rows[0]).toBe('u0');
      expect(rows.length).toBeLessThanOrEqual(most);
      expect(mount.box.getElementsByTagName('*').length).toBeLessThanOrEqual(150);
      expect(bodyRows()).toBe(10_000);

      await act(() => scrollElement(scroll(), (grows ? boxOffset + headHeight : 0) + 5_000 * windowedRowHeight));
      const later = drawn();
      expect(later).toContain('u5000');
      expect(later).not.toContain('u0');
      expect(later.length).toBeLessThanOrEqual(most);
      expect(bodyRows()).toBe(10_000);
      const row = mount.box.querySelector<HTMLElement>('[data-row-key="u5000"]')!;
      expect(row.getAttribute('aria-rowindex')).toBe('5002');
      expect(row.querySelector('td')!.title).toBe('User 5000');
    });

    it('keeps the focused row drawn, and opening it by Enter, through a long scroll', async () => {
      await show(10_000);
      const row = mount.box.querySelector<HTMLElement>('[data-row-key="u3"]')!;
      await act(() => row.focus());
      await act(() => scrollElement(scroll(), (grows ? boxOffset + headHeight : 0) + 8_000 * windowedRowHeight));
      expect(drawn()).toEqual(expect.arrayContaining(['u3', 'u8000']));
      expect(document.activeElement).toBe(row);
      expect(bodyRows()).toBe(10_000);
      await act(() => row.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true })));
      expect(opened).toEqual(['u3']);

      await act(() => row.blur());
      expect(drawn()).not.toContain('u3');
    });
  });

  it.each([
    [drawWholeUpTo, drawWholeUpTo, false],
    [drawWholeUpTo + 1, 20, true],
  ])('a table of %i rows draws at most %i of them (windowed: %s)', async (count, most, windowed) => {
    await show(count);
    expect(drawn().length).toBeLessThanOrEqual(most);
    expect(mount.box.querySelector('.kx-table--windowed') !== null).toBe(windowed);
    expect(mount.box.querySelector('.kx-table__spacer') !== null).toBe(windowed);
  });
});
