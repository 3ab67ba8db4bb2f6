import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { DataTable, type Column, type DataTableProps } from './DataTable';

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
