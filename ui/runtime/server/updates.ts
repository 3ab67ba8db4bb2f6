// The monitoring server's own update state ("/api/updates/server/…").
import { apiGet, apiPost } from '../api';
import { isRecord } from '../records';
import { flagOf, textOf } from './read';

export interface ServerUpdateStatus {
  currentVersion: string;
  latestVersion: string;
  lastCheck: string;
  lastStatus: string;
  autoUpdateEnabled: boolean;
}

export interface CheckOutcome {
  outcome: string;
  detail: string;
}

export function readUpdateStatus(answer: unknown): ServerUpdateStatus {
  if (!isRecord(answer)) throw new Error('unexpected answer: no update status');
  return {
    currentVersion: textOf(answer.current_version),
    latestVersion: textOf(answer.latest_version),
    lastCheck: textOf(answer.last_check),
    lastStatus: textOf(answer.last_status),
    autoUpdateEnabled: flagOf(answer.auto_update_enabled),
  };
}

export const loadUpdateStatus = (): Promise<ServerUpdateStatus> => apiGet('/api/updates/server/status').then(readUpdateStatus);

export const setAutoUpdate = (enabled: boolean): Promise<unknown> => apiPost('/api/updates/server/set-auto', { enabled });

export const checkServerUpdate = (): Promise<CheckOutcome> =>
  apiPost('/api/updates/server/check-now', {}).then((answer) => ({
    outcome: isRecord(answer) ? textOf(answer.outcome) : '',
    detail: isRecord(answer) ? textOf(answer.detail) : '',
  }));
