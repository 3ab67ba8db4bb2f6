// The activity log's rules: the types it filters by, the filtering itself and the CSV table.
import type { Translate } from '../../../i18n';
import { formatLocalDateTime, todayIso } from '../../../runtime/dates';
import type { CsvTable } from '../../../runtime/exportCsv';
import { translateLogMessage, translateLogType } from '../../../runtime/logText';
import type { LogRecord } from '../../../runtime/server/logs';
import { matchesText } from '../../../runtime/text';

export const logPageSize = 25;
/** The page loads the server's latest entries once, this many. */
export const logLoadSize = 500;

/** The filter's types in order, each with the word its label translates ("error" reads as "alert"). */
export const logTypes = [
  { type: 'connect', label: 'connect' },
  { type: 'disconnect', label: 'disconnect' },
  { type: 'admin', label: 'admin' },
  { type: 'config', label: 'config' },
  { type: 'policy', label: 'policy' },
  { type: 'error', label: 'alert' },
  { type: 'sync', label: 'sync' },
] as const;

const knownTypes = new Set<string>(logTypes.map((entry) => entry.type));

/** The badge colours of a type (a CSS modifier); unknown types look like "sync". */
export const logTone = (type: string): string => (knownTypes.has(type) ? type : 'sync');

export interface LogFilters {
  /** "all" or one of `logTypes`. */
  type: string;
}

/** The entries of the chosen type whose user name or message contains the search text. */
export const filterLogs = (logs: readonly LogRecord[], type: string, search: string): LogRecord[] =>
  logs.filter((log) => (type === 'all' || log.logType === type) && matchesText([log.userName, log.message], search));

export function logsCsv(logs: readonly LogRecord[], t: Translate): CsvTable {
  return {
    fileName: `activity-log-${todayIso()}.csv`,
    header: [t('activitylog.field.time'), t('activitylog.field.type'), t('activitylog.field.user'), t('activitylog.field.message')],
    rows: logs.map((log) => [
      formatLocalDateTime(log.timestamp),
      translateLogType(log.logType, t),
      log.userName,
      translateLogMessage(log.message, t),
    ]),
  };
}
