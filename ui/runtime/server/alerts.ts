// The server's alerts ("/api/alerts"): read, marked read, cleared.
import { apiDelete, apiGet, apiPost } from '../api';
import { withQuery } from './query';
import { flagOf, requireList, textOf, type Item } from './read';

/** The severities the server gives its alerts, mildest first. */
export const severities = ['info', 'warning', 'critical'] as const;
export type Severity = (typeof severities)[number];

export interface AlertRecord {
  id: string;
  message: string;
  severity: Severity;
  timestamp: string;
  read: boolean;
}

/** A severity the console knows; anything else is shown as info. */
export function readSeverity(value: unknown): Severity {
  return value === 'warning' || value === 'critical' ? value : 'info';
}

export function readAlert(item: Item): AlertRecord {
  return {
    id: textOf(item.id),
    message: textOf(item.message),
    severity: readSeverity(item.severity),
    timestamp: textOf(item.timestamp),
    read: flagOf(item.read),
  };
}

export const readAlerts = (answer: unknown): AlertRecord[] => requireList(answer, 'alerts', readAlert);

export const hasUnread = (alerts: readonly AlertRecord[]): boolean => alerts.some((alert) => !alert.read);

export const countUnread = (alerts: readonly AlertRecord[]): number => alerts.filter((alert) => !alert.read).length;

export const markAllRead = (alerts: readonly AlertRecord[]): AlertRecord[] =>
  alerts.map((alert) => (alert.read ? alert : { ...alert, read: true }));

export function loadAlerts({ perPage }: { perPage?: number } = {}): Promise<AlertRecord[]> {
  return apiGet(withQuery('/api/alerts', [['per_page', perPage]])).then(readAlerts);
}

export const markAlertsRead = (): Promise<unknown> => apiPost('/api/alerts/read');

export const clearAlerts = (): Promise<unknown> => apiDelete('/api/alerts');
