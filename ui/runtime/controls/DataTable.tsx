import type { KeyboardEvent, ReactNode } from 'react';
import './DataTable.css';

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

/** A table with a sticky header row; it scrolls inside its own box. */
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
  const rowProps = (row: Row) =>
    onRowClick && {
      tabIndex: 0,
      onClick: () => onRowClick(row),
      onKeyDown: (event: KeyboardEvent) => {
        // Enter on a button inside the row belongs to that button.
        if (event.key === 'Enter' && event.target === event.currentTarget) onRowClick(row);
      },
    };

  return (
    <div className={`kx-table-box ${className}`} data-testid={testId}>
      <table className={`kx-table ${onRowClick ? 'kx-table--clickable' : ''}`} aria-busy={loading || undefined}>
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
        <tbody className={loading ? 'is-loading' : undefined}>
          {rows.length === 0 ? (
            <tr className="kx-table__empty">
              <td colSpan={Math.max(1, columns.length)}>{empty}</td>
            </tr>
          ) : (
            rows.map((row, index) => (
              <tr key={rowKey(row, index)} className={['kx-table__row', rowClassName?.(row)].filter(Boolean).join(' ')} {...rowProps(row)}>
                {columns.map((column) => (
                  <td key={column.key} className={cellClass(column, 'cell')}>
                    {column.render(row)}
                  </td>
                ))}
              </tr>
            ))
          )}
        </tbody>
      </table>
    </div>
  );
}
