// The keystroke log's rules: its user filter options and its CSV table.
import type { Translate } from '../../../i18n';
import { formatServerDateTime, todayIso } from '../../../runtime/dates';
import type { CsvTable } from '../../../runtime/exportCsv';
import type { KeylogRecord } from '../../../runtime/server/keylogs';

export const keylogPageSize = 25;

export interface KeylogFilters {
  userId: string;
  /** YYYY-MM-DD, or empty for every day. */
  day: string;
}

/** The distinct users among the rows on screen, in their order of first appearance. */
export function userOptions(rows: readonly KeylogRecord[]): { value: string; label: string }[] {
  const seen = new Map<string, string>();
  for (const row of rows) if (!seen.has(row.userId)) seen.set(row.userId, row.userName);
  return [...seen].map(([value, label]) => ({ value, label }));
}

export function keylogCsv(rows: readonly KeylogRecord[], t: Translate): CsvTable {
  return {
    fileName: `keylog-${todayIso()}.csv`,
    header: [
      t('keylogger.field.user'),
      t('keylogger.field.process'),
      t('keylogger.field.window'),
      t('keylogger.field.timestamp'),
      t('keylogger.capturedText'),
    ],
    rows: rows.map((row) => [row.userName, row.appName, row.windowTitle, formatServerDateTime(row.timestamp), row.text]),
  };
}
