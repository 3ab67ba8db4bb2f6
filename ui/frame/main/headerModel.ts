// What the header keeps of the server's alerts and agents.
import { formatLocalTime } from '../../runtime/dates';
import { isTrue, readList, textOf } from '../../views/serverLists';

export type Severity = 'info' | 'warning' | 'critical';

export interface HeaderAlert {
  id: string;
  message: string;
  severity: Severity;
  /** Local hh:mm of the server's timestamp. */
  time: string;
  read: boolean;
}

export function readSeverity(value: unknown): Severity {
  return value === 'warning' || value === 'critical' ? value : 'info';
}

/** The alert list of "/api/alerts"; throws on an answer that holds no list. */
export function readHeaderAlerts(answer: unknown): HeaderAlert[] {
  return readList(answer, 'alerts').map((item) => ({
    id: textOf(item.id),
    message: textOf(item.message),
    severity: readSeverity(item.severity),
    time: formatLocalTime(textOf(item.timestamp)),
    read: isTrue(item.read),
  }));
}

export const hasUnread = (alerts: readonly HeaderAlert[]): boolean => alerts.some((alert) => !alert.read);

export const markAllRead = (alerts: readonly HeaderAlert[]): HeaderAlert[] =>
  alerts.map((alert) => (alert.read ? alert : { ...alert, read: true }));

/** Number of monitored users whose `online` is true in a "/api/users" answer. */
export function countOnline(answer: unknown): number {
  return readList(answer, 'users').filter((user) => isTrue(user.online)).length;
}
