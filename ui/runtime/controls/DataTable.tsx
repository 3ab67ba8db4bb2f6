import type { KeyboardEvent, ReactNode } from 'react';
import { usePageWindow } from './usePageWindow';
import './DataTable.css';

/** Tables up to this long (the longest page a paged table shows) are drawn whole, rows as tall as their text. */
export const drawWholeUpTo = 50;
/** The height of every row of a longer table, which draws only the rows in view. */
export const windowedRowHeight = 44;

export interface Column<Row> {
  key: string;
  header: ReactNode;
  render: (row: Row) => ReactNode;
  /** Any CSS width, for example 120 or "20%". */
  width?: number | string;
  align?: 'left' | 'center' | 'right';
  className?: string;
}

export interface DataTableProps<Row> {
  columns: readonly Column<Row>[];
  rows: readonly Row[];
  rowKey: (row: Row, index: number) => string | number;
  /** Shown in one full-width row when there are no rows. */
  empty: ReactNode;
  /** Makes the rows focusable and clickable; Enter opens the focused row too. */
  onRowClick?: (row: Row) => void;
  /** An extra class for one row (a state such as blocked or unread). */
  rowClassName?: (row: Row) => string | undefined;
  /** Dims the rows while newer ones load. */
  loading?: boolean;
  className?: string;
  testId?: string;
}

function cellClass<Row>(column: Column<Row>, part: 'head' | 'cell'): string {
  return [`kx-table__${part}`, `kx-table__${part}--${column.align ?? 'left'}`, column.className].filter(Boolean).join(' ');
}

/**
 * A table with a sticky header row; it scrolls inside its own box. A long table
 * draws only the rows that its box and the page show, each one line high (a text
 * cut short has the whole text as its tooltip), with empty rows standing in for
 * the rest; the row holding the keyboard focus stays drawn.
 */
export function DataTable<Row>({
  columns,
  rows,
  rowKey,
  empty,
  onRowClick,
  rowClassName,
  loading = false,
  className = '',
  testId,
}: DataTableProps<Row>) {
  const windowed = rows.length > drawWholeUpTo;
  const shown = usePageWindow({
    count: rows.length,
    pitch: windowedRowHeight,
    drawWholeUpTo,
    keyOf: (index) => String(rowKey(rows[index], index)),
    keyAttribute: 'data-row-key',
  });
  const rowProps = (row: Row) =>
    onRowClick && {
      tabIndex: 0,
      onClick: () => onRowClick(row),
      onKeyDown: (event: KeyboardEvent) => {
        // Enter on a button inside the row belongs to that button.
        if (event.key === 'Enter' && event.target === event.currentTarget) onRowClick(row);
      },
    };
  const drawRow = (index: number) => {
    const row = rows[index];
    const key = rowKey(row, index);
    return (
      <tr
        key={key}
        className={['kx-table__row', rowClassName?.(row)].filter(Boolean).join(' ')}
        {...rowProps(row)}
        {...(windowed && { 'data-row-key': key, 'aria-rowindex': index + 2, style: { height: windowedRowHeight } })}
      >
        {columns.map((column) => {
          const content = column.render(row);
          const text = typeof content === 'string' || typeof content === 'number' ? String(content) : '';
          return (
            <td key={column.key} className={cellClass(column, 'cell')} title={windowed && text !== '' ? text : undefined}>
              {content}
            </td>
          );
        })}
      </tr>
    );
  };
  /** An empty row as tall as `count` rows, standing in for rows not drawn. */
  const spacer = (key: string, count: number) =>
    count > 0 && (
      <tr key={key} className="kx-table__spacer" aria-hidden style={{ height: count * windowedRowHeight }}>
        <td colSpan={Math.max(1, columns.length)} />
      </tr>
    );
  const windowRows = () => {
    const drawn: ReactNode[] = [];
    let next = 0;
    for (const index of shown.indexes) {
      drawn.push(spacer(`gap-${index}`, index - next), drawRow(index));
      next = index + 1;
    }
    return [...drawn, spacer('end', rows.length - next)];
  };

  return (
    <div className={`kx-table-box ${className}`} data-testid={testId}>
      <table
        className={['kx-table', onRowClick && 'kx-table--clickable', windowed && 'kx-table--windowed'].filter(Boolean).join(' ')}
        aria-busy={loading || undefined}
        aria-rowcount={windowed ? rows.length + 1 : undefined}
      >
        <colgroup>
          {columns.map((column) => (
            <col key={column.key} style={column.width === undefined ? undefined : { width: column.width }} />
          ))}
        </colgroup>
        <thead>
          <tr>
            {columns.map((column) => (
              <th key={column.key} scope="col" className={cellClass(column, 'head')}>
                {column.header}
              </th>
            ))}
          </tr>
        </thead>
        <tbody className={loading ? 'is-loading' : undefined} {...(windowed && { ref: shown.listRef, ...shown.focusEvents })}>
          {rows.length === 0 ? (
            <tr className="kx-table__empty">
              <td colSpan={Math.max(1, columns.length)}>{empty}</td>
            </tr>
          ) : windowed ? (
            windowRows()
          ) : (
            rows.map((_, index) => drawRow(index))
          )}
        </tbody>
      </table>
    </div>
  );
}
